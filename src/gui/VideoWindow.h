#pragma once
// TVideoWindow: the black area the preview's pictures are shown in. The picture keeps its aspect
// ratio, centred, with black bars where it does not fill the window. Pictures may be posted from
// any thread: the latest one is kept under a lock and the window repaints on the UI thread, so a
// slow UI skips pictures instead of queueing them.
#include <QImage>
#include <QWidget>
#include <mutex>

namespace vc::gui {

class TVideoWindow final : public QWidget {
 public:
  explicit TVideoWindow(QWidget* parent = nullptr);

  // Any thread: replaces the picture waiting to be shown and schedules one repaint. shape: the
  // display shape of a picture whose pixels are not square (a 720x576 16:9 DVD picture is 16x9);
  // empty for square pixels.
  void PostPicture(QImage picture, QSize shape = {});
  // UI thread: shows black again (no picture).
  void Clear();
  // UI thread: the picture shown now (null while black).
  QImage Picture() const { return FPicture; }

  // Where a picture of pictureSize is drawn inside area: as large as fits, centred.
  static QRect PictureRect(const QSize& pictureSize, const QRect& area);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void takePosted();

  QImage FPicture;  // UI thread only
  QSize FShape;     // UI thread only: FPicture's display shape, empty for its own size

  std::mutex FLock;  // guards the three below
  QImage FPosted;
  QSize FPostedShape;
  bool FTakePending = false;
};

}  // namespace vc::gui
