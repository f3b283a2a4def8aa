/*
 * Builds and runs the completion alert window. The constructor lays out the icon, bold header,
 * message and two buttons at fixed positions and adds the window to a static list. Execute places
 * the window, fades its opacity from 0 to 1 and starts a single-shot display timer; when that
 * fires, fadeOut fades it back to 0 and closes it. The destructor removes the window from the
 * list, which NextPosition reads to stack new alerts above visible ones. The mouse handlers let
 * the window be dragged, and treat a press and release on the message as the folder action.
 * TDesktopAlerts::Show creates each alert and, when no application window is active, also posts a
 * system notification.
 */
#include "gui/AVDesktopAlert.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "gui/Guarded.h"
#include "gui/SystemNotifications.h"
#include "gui/dmGlobal.h"

namespace vc::gui {

namespace {

using Layout = tasks::TCompletionAlertLayout;
constexpr int FadeTime = 400;  // ms, each of fading in and fading out
constexpr int Margin = 10;     // px around the contents
// The buttons' top edge, chosen so that their bottom sits Margin above the window's bottom edge.
constexpr int ButtonTop = Layout::Height - Layout::ButtonHeight - Margin;

// A function-local static list, filled by the constructor and emptied by the destructor, so it
// holds every alert that has been constructed and not yet destroyed, whether visible or not.
std::vector<TAVDesktopAlert*>& shownAlerts() {
  static std::vector<TAVDesktopAlert*> alerts;
  return alerts;
}

}  // namespace

TAVDesktopAlert::TAVDesktopAlert(const QPixmap& image, const std::string& targetFile, tasks::TRunOutcome outcome)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), FTargetFile(targetFile) {
  setObjectName(QStringLiteral("AVDesktopAlert"));
  // Closing the window, by the Close button or at the end of the fade, deletes it, so its
  // destructor takes its pointer out of the list.
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(Layout::Width, Layout::Height);

  auto* picture = new QLabel(this);
  picture->setPixmap(image);
  picture->setGeometry(Margin, Margin, 32, 32);
  // The labels let mouse presses through to the window's own handlers, which do the dragging and
  // the message click.
  picture->setAttribute(Qt::WA_TransparentForMouseEvents);

  lblHeader = new QLabel(QString::fromLatin1(tasks::CompletionAlertHeader), this);
  lblHeader->setObjectName(QStringLiteral("lblHeader"));
  QFont bold = lblHeader->font();
  bold.setBold(true);
  lblHeader->setFont(bold);
  // The header starts right of the 32 px picture plus an 8 px gap, which is where the 40
  // subtracted from its width comes from.
  lblHeader->setGeometry(Margin + 32 + 8, Margin, Layout::Width - 2 * Margin - 40, 32);
  lblHeader->setAttribute(Qt::WA_TransparentForMouseEvents);

  lblMessage = new QLabel(QString::fromStdString(tasks::CompletionAlertMessage(targetFile, outcome)), this);
  lblMessage->setObjectName(QStringLiteral("lblMessage"));
  lblMessage->setWordWrap(true);
  lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblMessage->setCursor(Qt::PointingHandCursor);
  lblMessage->setStyleSheet(QStringLiteral("color: palette(link); text-decoration: underline;"));
  // The message starts below the header (32 + 8 = 40), and its height ends 4 px above the buttons:
  // Margin + 40 + (ButtonTop - Margin - 44) = ButtonTop - 4.
  lblMessage->setGeometry(Margin, Margin + 40, Layout::Width - 2 * Margin, ButtonTop - Margin - 44);
  lblMessage->setAttribute(Qt::WA_TransparentForMouseEvents);

  btnFolder = new QPushButton(QString::fromLatin1(tasks::CompletionAlertFolderButton), this);
  btnFolder->setObjectName(QStringLiteral("btnFolder"));
  btnFolder->setGeometry(Layout::FolderButtonLeft, ButtonTop, Layout::ButtonWidth, Layout::ButtonHeight);
  connect(btnFolder, &QPushButton::clicked, this, &TAVDesktopAlert::folderClick);
  btnClose = new QPushButton(QString::fromLatin1(tasks::CompletionAlertCloseButton), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setGeometry(Layout::CloseButtonLeft, ButtonTop, Layout::ButtonWidth, Layout::ButtonHeight);
  connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

  FDisplayTimer.setSingleShot(true);
  FDisplayTimer.setInterval(Layout::DisplayTime);
  connect(&FDisplayTimer, &QTimer::timeout, this, &TAVDesktopAlert::fadeOut);
  shownAlerts().push_back(this);
}

TAVDesktopAlert::~TAVDesktopAlert() { std::erase(shownAlerts(), this); }

const std::vector<TAVDesktopAlert*>& TAVDesktopAlert::Shown() { return shownAlerts(); }

QPoint TAVDesktopAlert::NextPosition() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // QRect::right() and bottom() are one pixel inside the edge, hence the +1. With the 1024x768
  // fallback, right() is 1023, so the corner's x is 1024 - Width.
  const QPoint corner(area.right() + 1 - Layout::Width, area.bottom() + 1 - Layout::Height);
  // Each alert still at the corner's column pushes the next one up by its height; at the top the
  // column starts again at the corner.
  int top = corner.y();
  // Only a visible alert at exactly this spot counts as taken, so an alert dragged away frees its
  // slot. If the stack would go past the top, the corner itself is returned and the new alert
  // overlaps.
  for (int tries = 0; tries < 64; ++tries) {
    const bool taken = std::any_of(shownAlerts().begin(), shownAlerts().end(), [&](TAVDesktopAlert* alert) {
      return alert->isVisible() && alert->pos() == QPoint(corner.x(), top);
    });
    if (!taken) break;
    top -= Layout::Height;
    if (top < area.top()) return corner;
  }
  return {corner.x(), top};
}

void TAVDesktopAlert::Execute(const QPoint& position) {
  move(position);
  setWindowOpacity(0.0);
  show();
  FFade = new QPropertyAnimation(this, "windowOpacity", this);
  FFade->setDuration(FadeTime);
  FFade->setStartValue(0.0);
  FFade->setEndValue(1.0);
  FFade->start();
  FDisplayTimer.start();
}

void TAVDesktopAlert::fadeOut() {
  // The animation is reused and starts at the current opacity. The close connection is made only
  // here, so the end of the fade-in does not close the window. FFade is set, because the timer is
  // started only in Execute.
  FFade->stop();
  FFade->setStartValue(windowOpacity());
  FFade->setEndValue(0.0);
  connect(FFade, &QPropertyAnimation::finished, this, &QWidget::close);
  FFade->start();
}

void TAVDesktopAlert::folderClick() {
  Guarded([this] { tasks::CompletionAlertFolderClick(FTargetFile); });
}

void TAVDesktopAlert::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  FPressed = true;
  FDragged = false;
  FPressGlobal = event->globalPosition().toPoint();
  // The offset is taken from the frame's top-left, so that move(global - offset) in mouseMoveEvent
  // keeps the grabbed point under the cursor.
  FPressOffset = FPressGlobal - frameGeometry().topLeft();
  FPressOnMessage = lblMessage->geometry().contains(event->position().toPoint());
}

void TAVDesktopAlert::mouseMoveEvent(QMouseEvent* event) {
  if (!FPressed || !(event->buttons() & Qt::LeftButton)) return;
  const QPoint global = event->globalPosition().toPoint();
  // Until the cursor has moved startDragDistance (Manhattan distance) from the press, the window
  // stays put, so a small jitter still counts as a click.
  if (!FDragged && (global - FPressGlobal).manhattanLength() < QApplication::startDragDistance()) return;
  FDragged = true;
  move(global - FPressOffset);
}

void TAVDesktopAlert::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !FPressed) return QWidget::mouseReleaseEvent(event);
  FPressed = false;
  // It counts as a click only if the window was not dragged and both the press and the release
  // fell on the message.
  const bool click = !FDragged && FPressOnMessage && lblMessage->geometry().contains(event->position().toPoint());
  if (click) folderClick();
}

void TAVDesktopAlert::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& colours = palette();
  painter.fillRect(rect(), colours.color(QPalette::ToolTipBase));
  painter.setPen(colours.color(QPalette::Mid));
  // The rectangle is shrunk by one pixel so that the right and bottom border lines fall inside the
  // widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TDesktopAlerts::Show(const std::string& targetFile, tasks::TRunOutcome outcome) {
  auto* alert = new TAVDesktopAlert(TdmGlobal::AlertImage(), targetFile, outcome);
  alert->Execute(TAVDesktopAlert::NextPosition());
  // A user working in another program hears of it through the desktop's notifications too, with
  // the alert's two actions.
  if (QApplication::activeWindow()) return;
  // The notification's callback can run after the alert has closed and been deleted; the QPointer
  // is null by then, so close is called only on a live alert.
  QPointer<TAVDesktopAlert> shown(alert);
  SystemNotifications().Notify(tasks::CompletionAlertHeader, tasks::CompletionAlertMessage(targetFile, outcome),
                               {{"folder", tasks::CompletionAlertFolderButton},
                                {"close", tasks::CompletionAlertCloseButton}},
                               [shown, targetFile](const std::string& key) {
                                 // The folder action uses its own copy of targetFile, so it still
                                 // works after the alert is gone.
                                 if (key == "folder") tasks::CompletionAlertFolderClick(targetFile);
                                 if (key == "close" && shown) shown->close();
                               });
}

}  // namespace vc::gui
