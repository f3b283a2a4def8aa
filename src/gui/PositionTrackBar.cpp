#include "gui/PositionTrackBar.h"

#include <QMouseEvent>
#include <QStyleOptionSlider>
#include <QStylePainter>
#include <algorithm>

#include "gui/Guarded.h"

namespace vc::gui {

TPositionTrackBar::TPositionTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void TPositionTrackBar::SetSelStart(int value) {
  FSelStart = value;
  update();
}

void TPositionTrackBar::SetSelEnd(int value) {
  FSelEnd = value;
  update();
}

int TPositionTrackBar::ValueAt(int x) const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  const int span = groove.width() - handle.width();
  return QStyle::sliderValueFromPosition(minimum(), maximum(), x - groove.x() - handle.width() / 2, span,
                                         option.upsideDown);
}

void TPositionTrackBar::mousePressEvent(QMouseEvent* event) {
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::LeftButton && isEnabled() && !handle.contains(at)) setValue(ValueAt(at.x()));
  // The handle is under the pointer now: the press goes on as a drag of it.
  QSlider::mousePressEvent(event);
}

// Groove and ticks, then the selection band, then the handle on top of it.
void TPositionTrackBar::paintEvent(QPaintEvent*) {
  Guarded([&] {
    QStylePainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderGroove;
    if (tickPosition() != NoTicks) option.subControls |= QStyle::SC_SliderTickmarks;
    painter.drawComplexControl(QStyle::CC_Slider, option);
    paintSelection(painter, option);
    option.subControls = QStyle::SC_SliderHandle;
    painter.drawComplexControl(QStyle::CC_Slider, option);
  });
}

void TPositionTrackBar::paintSelection(QPainter& painter, const QStyleOptionSlider& option) {
  if (FSelStart == FSelEnd || maximum() <= minimum()) return;
  const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  // Positions where the style puts the handle's centre for a value.
  const int span = groove.width() - handle.width();
  auto xOf = [&](int value) {
    const int clamped = std::clamp(value, minimum(), maximum());
    return groove.x() + handle.width() / 2 +
           QStyle::sliderPositionFromValue(minimum(), maximum(), clamped, span, option.upsideDown);
  };
  const int left = xOf(std::min(FSelStart, FSelEnd));
  const int right = xOf(std::max(FSelStart, FSelEnd));
  // A band a little taller than the groove, lighter than the groove's filled part, with the
  // two ends marked.
  const QColor highlight = palette().color(QPalette::Highlight);
  const int middle = groove.center().y();
  painter.setPen(highlight.darker(150));
  painter.setBrush(highlight.lighter(160));
  painter.drawRect(QRect(left, middle - 4, std::max(right - left, 1), 8));
  painter.drawLine(left, middle - 7, left, middle + 7);
  painter.drawLine(right, middle - 7, right, middle + 7);
}

}  // namespace vc::gui
