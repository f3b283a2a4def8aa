#pragma once
// TPositionTrackBar: a horizontal slider that also shows a selection, the part between a start and
// an end value, as a band over its groove (the marked range of the preview). A click on the
// groove puts the handle there (and under the pointer, ready to drag) instead of stepping a page.
#include <QSlider>

class QPainter;
class QStyleOptionSlider;

namespace vc::gui {

class TPositionTrackBar final : public QSlider {
 public:
  explicit TPositionTrackBar(QWidget* parent = nullptr);

  int SelStart() const { return FSelStart; }
  int SelEnd() const { return FSelEnd; }
  void SetSelStart(int value);
  void SetSelEnd(int value);
  // The value whose handle centre lies at x (pixels in the widget).
  int ValueAt(int x) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void paintSelection(QPainter& painter, const QStyleOptionSlider& option);

  int FSelStart = 0;
  int FSelEnd = 0;
};

}  // namespace vc::gui
