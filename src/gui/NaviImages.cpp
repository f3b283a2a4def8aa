/*
 * Paints the preview panel's play, pause and mark icons with QPainter on a 32-unit grid, once at
 * 1x and once at 2x, each in a normal and a disabled form. NaviImage takes the colours from the
 * palette, and draw chooses the shape by the image index. The two marks share drawMark, mirrored
 * by its start flag.
 */
#include "gui/NaviImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vc::gui {

namespace {

constexpr int kSize = 32;  // pixels at 1x; drawn large, scaled down by the tool bar

// A triangle pointing right: its tip sits at the right edge, halfway between top and bottom.
QPainterPath triangle(qreal left, qreal top, qreal right, qreal bottom) {
  QPainterPath path;
  path.moveTo(left, top);
  path.lineTo(right, (top + bottom) / 2);
  path.lineTo(left, bottom);
  path.closeSubpath();
  return path;
}

// A bracket that opens towards the marked part, with a small triangle inside it.
void drawMark(QPainter& painter, bool start, const QColor& ink, const QColor& mark) {
  QPen pen(mark, 3.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  painter.setPen(pen);
  // The start mark has its bracket at x 7 opening to the right; the end mark mirrors it, with the
  // bracket at x 25 opening to the left.
  const qreal x = start ? 7 : 25, inner = start ? 12 : 20;
  painter.drawPolyline(QPolygonF({{inner, 5}, {x, 5}, {x, 27}, {inner, 27}}));
  painter.setPen(Qt::NoPen);
  painter.setBrush(ink);
  if (start)
    painter.drawPath(triangle(13, 10, 25, 22));
  else
    painter.drawPath(triangle(7, 10, 19, 22));
}

// The image at scale times kSize pixels.
QPixmap draw(TNaviImage index, const QColor& ink, const QColor& mark, int scale) {
  QPixmap pixmap(kSize * scale, kSize * scale);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Drawing coordinates stay on the 32-unit grid at any scale, so scale 2 gives a 64-pixel image
  // of the same drawing.
  painter.scale(scale, scale);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ink);
  switch (index) {
    case niPlay:
      painter.drawPath(triangle(9, 5, 27, 27));
      break;
    case niPause:
      painter.drawRect(QRectF(8, 6, 6, 20));
      painter.drawRect(QRectF(18, 6, 6, 20));
      break;
    case niSetStart:
      drawMark(painter, true, ink, mark);
      break;
    case niSetEnd:
      drawMark(painter, false, ink, mark);
      break;
  }
  return pixmap;
}

}  // namespace

QIcon NaviImage(TNaviImage index, const QPalette& palette) {
  QIcon icon;
  for (int scale : {1, 2}) {
    icon.addPixmap(draw(index, palette.color(QPalette::Active, QPalette::ButtonText),
                        palette.color(QPalette::Active, QPalette::Highlight), scale),
                   QIcon::Normal);
    // The disabled form also draws the brackets in the disabled text colour, so it shows no
    // highlight.
    icon.addPixmap(draw(index, palette.color(QPalette::Disabled, QPalette::ButtonText),
                        palette.color(QPalette::Disabled, QPalette::ButtonText), scale),
                   QIcon::Disabled);
  }
  return icon;
}

}  // namespace vc::gui
