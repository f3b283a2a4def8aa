#include "gui/FramePreview.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>

#include "base/Format.h"
#include "base/Prompts.h"
#include "gui/Guarded.h"
#include "gui/NaviImages.h"
#include "gui/PositionTrackBar.h"
#include "gui/PreviewTime.h"
#include "gui/SoundRenderer.h"
#include "gui/VideoWidgetRenderer.h"
#include "gui/VideoWindow.h"
#include "preview/AVPlayer.h"
#include "preview/MediaGraph.h"

namespace vc::gui {

namespace {

using TState = preview::TMediaGraph::TState;

// How long a mark waits for the picture of a position just sought (a seek past the last picture
// has none).
constexpr std::chrono::milliseconds kPictureWait{1000};

const QString kStartCaption = QStringLiteral("Start[00:00:00]");
const QString kEndCaption = QStringLiteral("End[00:00:00]");

// The caption of a mark at a time in milliseconds, in whole seconds.
QString markCaption(const char* name, int64_t milliseconds) {
  return QString::fromStdString(base::Format("%s[%s]", name, base::TimeText(RoundedSeconds(milliseconds)).c_str()));
}

int64_t milliseconds(int64_t units) { return units / preview::UnitsPerMillisecond; }
int64_t units(int64_t milliseconds) { return milliseconds * preview::UnitsPerMillisecond; }

QLabel* namedLabel(const QString& text, const char* name) {
  auto* label = new QLabel(text);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

// A mark's caption with its exact time under it, as wide as the widest caption, so that what
// follows in the tool bar stays in place whatever the captions say.
QWidget* markCaptions(QLabel* caption, QLabel* exact, const QString& widest) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(2, 0, 2, 0);
  layout->setSpacing(0);
  layout->addWidget(caption);
  layout->addWidget(exact);
  box->setFixedWidth(caption->fontMetrics().horizontalAdvance(widest) + 8);
  return box;
}

}  // namespace

struct TFramePreview::TImpl {
  preview::TMediaGraph Graph;  // declared first: the player leaves it before it goes
  preview::TAVPlayer Player;
  std::shared_ptr<TVideoWidgetRenderer> VideoRenderer = std::make_shared<TVideoWidgetRenderer>();
  std::shared_ptr<preview::TBaseRenderer> SoundRenderer = MakeSoundRenderer();
  TPositionTrackBar* TrackBar = nullptr;
  QTimer* Timer = nullptr;
  bool ShowingPosition = false;  // the timer moves the slider: not a seek
  int ExactAt = -1;  // slider position (s) of the last exact seek; -1 after a key-frame seek
  int64_t SelStart = 0;  // ms
  int64_t SelEnd = 0;    // ms
  QIcon PlayImage;   // drawn for the panel's palette
  QIcon PauseImage;
};

TFramePreview::TFramePreview(QWidget* parent) : QWidget(parent), FImpl(std::make_unique<TImpl>()) {
  setObjectName(QStringLiteral("FramePreview"));

  tlbTop = new QToolBar;
  tlbTop->setObjectName(QStringLiteral("tlbTop"));
  auto* lbl1 = new QLabel(QStringLiteral("Time Settings"));
  lbl1->setObjectName(QStringLiteral("lbl1"));
  tlbTop->addWidget(lbl1);

  VideoWindow = new TVideoWindow;

  FImpl->TrackBar = new TPositionTrackBar;
  tbTime = FImpl->TrackBar;
  tbTime->setObjectName(QStringLiteral("tbTime"));
  tbTime->setRange(0, 0);
  tbTime->setPageStep(10);
  tbTime->setTickPosition(QSlider::TicksBelow);
  tbTime->setTickInterval(60);
  pnlTime = new QWidget;
  pnlTime->setObjectName(QStringLiteral("pnlTime"));
  auto* time = new QVBoxLayout(pnlTime);
  time->setContentsMargins(4, 2, 4, 2);
  time->addWidget(tbTime);

  actPlay = new QAction(QStringLiteral("Play"), this);
  actPlay->setObjectName(QStringLiteral("actPlay"));
  actPlay->setToolTip(QStringLiteral("Play"));
  actSetStart = new QAction(QStringLiteral("Set Start"), this);
  actSetStart->setObjectName(QStringLiteral("actSetStart"));
  actSetEnd = new QAction(QStringLiteral("Set End"), this);
  actSetEnd->setObjectName(QStringLiteral("actSetEnd"));
  connect(actPlay, &QAction::triggered, this, [this] { Guarded([this] { actPlayExecute(); }); });
  connect(actSetStart, &QAction::triggered, this, [this] { Guarded([this] { actSetStartExecute(); }); });
  connect(actSetEnd, &QAction::triggered, this, [this] { Guarded([this] { actSetEndExecute(); }); });

  lblStart = namedLabel(kStartCaption, "lblStart");
  lblEnd = namedLabel(kEndCaption, "lblEnd");
  lblStartTime = namedLabel(QString(), "lblStartTime");
  lblEndTime = namedLabel(QString(), "lblEndTime");
  tlbNavi = new QToolBar;
  tlbNavi->setObjectName(QStringLiteral("tlbNavi"));
  tlbNavi->setIconSize(QSize(20, 20));
  tlbNavi->addAction(actPlay);
  tlbNavi->addSeparator();
  tlbNavi->addAction(actSetStart);
  tlbNavi->addWidget(markCaptions(lblStart, lblStartTime, kStartCaption));
  tlbNavi->addAction(actSetEnd);
  tlbNavi->addWidget(markCaptions(lblEnd, lblEndTime, kEndCaption));

  StatusBar = new QStatusBar;
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(false);
  pnlStatus = new QLabel;
  pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
  pnlStatus->setMinimumWidth(240);  // wider where the locale's time texts need it
  StatusBar->addWidget(pnlStatus);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tlbTop);
  layout->addWidget(VideoWindow, 1);
  layout->addWidget(pnlTime);
  layout->addWidget(tlbNavi);
  layout->addWidget(StatusBar);

  FImpl->VideoRenderer->SetWindow(VideoWindow);
  FImpl->Graph.SetVideoRenderer(FImpl->VideoRenderer);
  FImpl->Graph.SetSoundRenderer(FImpl->SoundRenderer);
  FImpl->Player.SetFilterGraph(&FImpl->Graph);
  FImpl->Player.SetDisableAudio(false);

  connect(tbTime, &QSlider::valueChanged, this, [this](int value) { Guarded([&] { tbTimeChange(value); }); });
  connect(tbTime, &QSlider::sliderReleased, this, [this] { Guarded([this] { tbTimeReleased(); }); });
  FImpl->Timer = new QTimer(this);
  FImpl->Timer->setInterval(PreviewTimerInterval);
  connect(FImpl->Timer, &QTimer::timeout, this, [this] { Guarded([this] { tbTimeTimer(); }); });
  FImpl->Timer->start();
  drawImages();
}

void TFramePreview::drawImages() {
  const QPalette& colours = palette();
  FImpl->PlayImage = NaviImage(niPlay, colours);
  FImpl->PauseImage = NaviImage(niPause, colours);
  actSetStart->setIcon(NaviImage(niSetStart, colours));
  actSetEnd->setIcon(NaviImage(niSetEnd, colours));
  UpdateActions();
}

void TFramePreview::changeEvent(QEvent* event) {
  // A light or dark palette chosen while the panel shows: the images follow it.
  if (event->type() == QEvent::PaletteChange) drawImages();
  QWidget::changeEvent(event);
}

TFramePreview::~TFramePreview() {
  Close();
  // No delivery thread runs any more; the window goes with this widget.
  FImpl->VideoRenderer->SetWindow(nullptr);
}

bool TFramePreview::OpenFile(const std::string& value) {
  try {
    const bool opened = openFile(value);
    UpdateActions();
    return opened;
  } catch (...) {
    UpdateActions();
    throw;
  }
}

bool TFramePreview::openFile(const std::string& value) {
  preview::TMediaGraph& graph = FImpl->Graph;
  graph.SetActive(false);
  graph.ClearGraph();
  pnlStatus->clear();
  VideoWindow->Clear();
  resetMarks();
  if (!FImpl->Player.OpenFile(value)) {
    base::Prompts().ShowError(base::Format("can not open the file %s!", value.c_str()));
    return false;
  }
  FImpl->TrackBar->SetSelStart(0);
  FImpl->TrackBar->SetSelEnd(0);
  FImpl->SelStart = FImpl->SelEnd = 0;
  FImpl->ExactAt = 0;
  graph.SetActive(true);
  FImpl->ShowingPosition = true;
  // A source without a known length reports an endless one: nothing to slide over then.
  const int64_t steps = milliseconds(graph.Duration()) / PreviewTimerInterval;
  tbTime->setRange(0, steps <= std::numeric_limits<int>::max() ? static_cast<int>(steps) : 0);
  tbTime->setValue(0);
  FImpl->ShowingPosition = false;
  graph.Pause();  // the first picture shows as the still picture
  tbTimeTimer();
  return true;
}

void TFramePreview::Close() {
  preview::TMediaGraph& graph = FImpl->Graph;
  if (graph.Active()) {
    graph.Stop();
    graph.SetActive(false);
    graph.ClearGraph();
  }
  VideoWindow->Clear();
  pnlStatus->clear();
  FImpl->ShowingPosition = true;
  tbTime->setRange(0, 0);
  FImpl->ShowingPosition = false;
  UpdateActions();
}

int TFramePreview::SelStart() const { return static_cast<int>(RoundedSeconds(FImpl->SelStart)); }
int TFramePreview::SelEnd() const { return static_cast<int>(RoundedSeconds(FImpl->SelEnd)); }
int64_t TFramePreview::SelStartTime() const { return FImpl->SelStart; }
int64_t TFramePreview::SelEndTime() const { return FImpl->SelEnd; }

void TFramePreview::SetSelection(int startSeconds, int endSeconds) {
  SetSelectionTime(int64_t{startSeconds} * 1000, int64_t{endSeconds} * 1000);
}

void TFramePreview::SetSelectionTime(int64_t startMilliseconds, int64_t endMilliseconds) {
  markStart(startMilliseconds);
  markEnd(endMilliseconds);
}

void TFramePreview::markStart(int64_t milliseconds) {
  FImpl->SelStart = milliseconds;
  FImpl->TrackBar->SetSelStart(static_cast<int>(RoundedSeconds(milliseconds)));
  lblStart->setText(markCaption("Start", milliseconds));
  lblStartTime->setText(TenthsText(milliseconds));
}

void TFramePreview::markEnd(int64_t milliseconds) {
  FImpl->SelEnd = milliseconds;
  FImpl->TrackBar->SetSelEnd(static_cast<int>(RoundedSeconds(milliseconds)));
  lblEnd->setText(markCaption("End", milliseconds));
  lblEndTime->setText(TenthsText(milliseconds));
}

// A new source starts unmarked: the captions say so again.
void TFramePreview::resetMarks() {
  FImpl->SelStart = FImpl->SelEnd = 0;
  lblStart->setText(kStartCaption);
  lblEnd->setText(kEndCaption);
  lblStartTime->clear();
  lblEndTime->clear();
}

int64_t TFramePreview::ShownTime() {
  // Right after a seek the picture there is on its way: a mark waits for it rather than take the
  // position, which may lie inside it, so a mark does not depend on how quickly it came.
  TVideoWidgetRenderer& video = *FImpl->VideoRenderer;
  const std::optional<int64_t> presented =
      video.IsConnected() ? video.WaitPresentedTime(kPictureWait) : video.PresentedTime();
  if (presented) return milliseconds(std::max<int64_t>(*presented, 0));
  return milliseconds(FImpl->Graph.CurrentPosition());
}

void TFramePreview::SetVideoFilters(const std::string& text) {
  preview::TAVPlayer& player = FImpl->Player;
  if (player.VideoFilters() == text) return;
  player.SetVideoFilters(text);
  // The still picture was made through the old filters: the one at the same place is made anew.
  preview::TMediaGraph& graph = FImpl->Graph;
  if (graph.Active() && graph.State() == TState::Paused) graph.Seek(graph.CurrentPosition());
}

preview::TAVPlayer& TFramePreview::Player() { return FImpl->Player; }
preview::TMediaGraph& TFramePreview::FilterGraph() { return FImpl->Graph; }

void TFramePreview::UpdateActions() {
  const preview::TMediaGraph& graph = FImpl->Graph;
  const bool active = graph.Active();
  const TState state = graph.State();
  const bool showing = state == TState::Paused || state == TState::Running;
  pnlTime->setEnabled(showing);
  // At the end of the source the button plays it again.
  const bool offersPlay = state == TState::Stopped || state == TState::Paused || atEnd();
  actPlay->setIcon(offersPlay ? FImpl->PlayImage : FImpl->PauseImage);
  actPlay->setToolTip(offersPlay ? QStringLiteral("Play") : QStringLiteral("Pause"));
  actPlay->setEnabled(active);
  actSetStart->setEnabled(active && showing);
  actSetEnd->setEnabled(active && showing);
}

bool TFramePreview::atEnd() const {
  preview::TMediaGraph& graph = FImpl->Graph;
  return graph.Active() && graph.State() == TState::Running && graph.WaitForCompletion(std::chrono::milliseconds(0));
}

void TFramePreview::actPlayExecute() {
  preview::TMediaGraph& graph = FImpl->Graph;
  const TState state = graph.State();
  if (atEnd()) {
    // Again from the marked start, or from the beginning when nothing is marked.
    graph.Seek(units(FImpl->SelStart));
    FImpl->ExactAt = -1;
  } else if (state == TState::Stopped || state == TState::Paused) {
    graph.Play();
  } else {
    graph.Pause();
  }
  UpdateActions();
}

void TFramePreview::actSetStartExecute() { markStart(ShownTime()); }

void TFramePreview::actSetEndExecute() { markEnd(ShownTime()); }

// Follows the graph: the slider to the position, the status panel to position and duration.
void TFramePreview::tbTimeTimer() {
  preview::TMediaGraph& graph = FImpl->Graph;
  UpdateActions();
  if (!graph.Active()) return;
  const int64_t position = milliseconds(graph.CurrentPosition());
  const int64_t duration = milliseconds(graph.Duration());
  pnlStatus->setText(QStringLiteral("Position: %1 Duration: %2").arg(LongTimeText(position), LongTimeText(duration)));
  if (tbTime->isSliderDown()) return;
  FImpl->ShowingPosition = true;
  tbTime->setValue(static_cast<int>(position / PreviewTimerInterval));
  FImpl->ShowingPosition = false;
}

// The user moved the slider: the graph goes there. While the slider is dragged the key frame
// before the position shows at once; the exact picture follows when the drag ends.
void TFramePreview::tbTimeChange(int value) {
  if (FImpl->ShowingPosition || !FImpl->Graph.Active()) return;
  if (!tbTime->isSliderDown()) {
    seekExactly(value);
    return;
  }
  FImpl->Graph.SeekToKeyFrame(units(int64_t{value} * PreviewTimerInterval));
  FImpl->ExactAt = -1;
}

void TFramePreview::tbTimeReleased() {
  if (!FImpl->Graph.Active() || FImpl->ExactAt == tbTime->value()) return;
  seekExactly(tbTime->value());
}

void TFramePreview::seekExactly(int value) {
  FImpl->Graph.Seek(units(int64_t{value} * PreviewTimerInterval));
  FImpl->ExactAt = value;
}

}  // namespace vc::gui
