#pragma once
// TPositionTrackBar: a horizontal slider that also shows a selection, the part between a start and
// an end value, as a band over its groove (the marked range of the preview).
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

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void paintSelection(QPainter& painter, const QStyleOptionSlider& option);

  int FSelStart = 0;
  int FSelEnd = 0;
};

}  // namespace vc::gui
