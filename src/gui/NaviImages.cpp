#include "gui/NaviImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vc::gui {

namespace {

constexpr int kSize = 32;  // drawn large, scaled down by the tool bar
const QColor kInk(0x30, 0x30, 0x30);
const QColor kMark(0x1e, 0x6f, 0xd0);

QPainterPath triangle(qreal left, qreal top, qreal right, qreal bottom) {
  QPainterPath path;
  path.moveTo(left, top);
  path.lineTo(right, (top + bottom) / 2);
  path.lineTo(left, bottom);
  path.closeSubpath();
  return path;
}

// A bracket that opens towards the marked part, with a small triangle inside it.
void drawMark(QPainter& painter, bool start) {
  QPen pen(kMark, 3.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  painter.setPen(pen);
  const qreal x = start ? 7 : 25, inner = start ? 12 : 20;
  painter.drawPolyline(QPolygonF({{inner, 5}, {x, 5}, {x, 27}, {inner, 27}}));
  painter.setPen(Qt::NoPen);
  painter.setBrush(kInk);
  if (start)
    painter.drawPath(triangle(13, 10, 25, 22));
  else
    painter.drawPath(triangle(7, 10, 19, 22));
}

QPixmap draw(TNaviImage index) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kInk);
  switch (index) {
    case niPlay:
      painter.drawPath(triangle(9, 5, 27, 27));
      break;
    case niPause:
      painter.drawRect(QRectF(8, 6, 6, 20));
      painter.drawRect(QRectF(18, 6, 6, 20));
      break;
    case niSetStart:
      drawMark(painter, true);
      break;
    case niSetEnd:
      drawMark(painter, false);
      break;
  }
  return pixmap;
}

}  // namespace

QIcon NaviImage(TNaviImage index) { return QIcon(draw(index)); }

}  // namespace vc::gui
