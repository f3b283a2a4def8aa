/*
 * Shows preview pictures that may arrive from any thread. PostPicture stores the newest picture
 * under FLock and queues at most one takePosted call on the UI thread. takePosted moves that
 * picture into the UI-only FPicture and asks for a repaint. paintEvent fills black and draws
 * FPicture letterboxed, using FShape for its proportions when one is set.
 */
#include "gui/VideoWindow.h"

#include <QPainter>

#include "gui/Guarded.h"

namespace vc::gui {

TVideoWindow::TVideoWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("VideoWindow"));
  setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is painted, black or picture
  setMinimumSize(160, 120);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TVideoWindow::PostPicture(QImage picture, QSize shape) {
  std::lock_guard lock(FLock);
  FPosted = std::move(picture);
  FPostedShape = shape;
  // Only one takePosted is queued at a time: ten posts before it runs just replace FPosted and
  // yield one repaint with the last picture.
  if (FTakePending) return;
  FTakePending = true;
  QMetaObject::invokeMethod(this, &TVideoWindow::takePosted, Qt::QueuedConnection);
}

void TVideoWindow::takePosted() {
  {
    std::lock_guard lock(FLock);
    FTakePending = false;
    // A Clear between the post and this call leaves FPosted null, so the cleared window stays
    // black.
    if (FPosted.isNull()) return;
    FPicture = std::move(FPosted);
    FShape = FPostedShape;
    FPosted = QImage();
  }
  update();
}

void TVideoWindow::Clear() {
  {
    std::lock_guard lock(FLock);
    FPosted = QImage();
  }
  FPicture = QImage();
  update();
}

QRect TVideoWindow::PictureRect(const QSize& pictureSize, const QRect& area) {
  if (pictureSize.isEmpty() || area.isEmpty()) return {};
  // Example: a 16x9 shape in a 640x480 area scales to 640x360 and is placed 60 pixels down.
  const QSize size = pictureSize.scaled(area.size(), Qt::KeepAspectRatio);
  return QRect(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
               size.width(), size.height());
}

void TVideoWindow::paintEvent(QPaintEvent*) {
  Guarded([&] {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (FPicture.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A set FShape changes only the target rectangle's proportions; the image's pixels are
    // stretched into that rectangle.
    painter.drawImage(PictureRect(FShape.isEmpty() ? FPicture.size() : FShape, rect()), FPicture);
  });
}

}  // namespace vc::gui
