#pragma once
// TFramePreview: the wizard's preview panel. A video window over a preview media graph, a
// position slider whose selection is the part to convert, play/pause, and the two buttons that
// mark the start and the end ("Start[%s]"/"End[%s]" in the time-text rule, beside the mark to a
// tenth of a second). The slider counts whole seconds (its timer interval is 1000 ms); a mark is
// the exact time of the picture shown, in milliseconds. While the slider is dragged the preview
// shows the key frame at or before its position at once, and the exact picture when it stops.
#include <QWidget>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QSlider;
class QStatusBar;
class QToolBar;

namespace vc::preview {
class TAVPlayer;
class TMediaGraph;
}  // namespace vc::preview

namespace vc::gui {

class TVideoWindow;

// The slider moves in steps of this many milliseconds: one step is one second.
inline constexpr int PreviewTimerInterval = 1000;

class TFramePreview final : public QWidget {
 public:
  explicit TFramePreview(QWidget* parent = nullptr);
  ~TFramePreview() override;  // stops and clears the graph before the widgets go

  // Stops and clears the current graph, then opens value (a file name or a "stream:" URL) in a
  // new source, resets the selection to 0..0 and activates the graph (paused on the first
  // picture). A source that cannot be opened shows the error box "can not open the file %s!"
  // and gives false; the graph then stays inactive. Errors of the player's settings (the video
  // filter text, the loop count) and of rendering are raised, the graph left inactive.
  bool OpenFile(const std::string& value);
  // Stops, deactivates and clears the graph when it is active.
  void Close();

  // The marked range in whole seconds (to the nearest); 0..0 when nothing is marked.
  int SelStart() const;
  int SelEnd() const;
  // The marked range in milliseconds; 0..0 when nothing is marked.
  int64_t SelStartTime() const;
  int64_t SelEndTime() const;
  // Marks the range as the two buttons would (also updates their labels).
  void SetSelection(int startSeconds, int endSeconds);
  void SetSelectionTime(int64_t startMilliseconds, int64_t endMilliseconds);
  // Where the picture shown begins, in milliseconds; before the first picture after a seek has
  // come, the position the graph was sought to.
  int64_t ShownTime();
  // Plays the source through this filter text from now on; a still picture is made anew.
  void SetVideoFilters(const std::string& text);

  preview::TAVPlayer& Player();
  preview::TMediaGraph& FilterGraph();

  // Evaluates the enable rules, images and hints of the actions and of the slider's panel from
  // the graph's state. Runs after every operation of the panel and with the slider's timer.
  void UpdateActions();

  // The panel's actions and controls, reachable by the wizard and the tests.
  QAction* actPlay = nullptr;
  QAction* actSetStart = nullptr;
  QAction* actSetEnd = nullptr;
  QSlider* tbTime = nullptr;
  QLabel* lblStart = nullptr;
  QLabel* lblEnd = nullptr;
  QLabel* lblStartTime = nullptr;  // the start mark to a tenth of a second
  QLabel* lblEndTime = nullptr;
  QStatusBar* StatusBar = nullptr;
  QLabel* pnlStatus = nullptr;  // the status bar's one panel
  QWidget* pnlTime = nullptr;   // holds tbTime
  QToolBar* tlbTop = nullptr;
  QToolBar* tlbNavi = nullptr;
  TVideoWindow* VideoWindow = nullptr;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // The navigation images in the panel's palette.
  void drawImages();
  bool openFile(const std::string& value);
  void actPlayExecute();
  void actSetStartExecute();
  void actSetEndExecute();
  void markStart(int64_t milliseconds);  // the selection start and its captions
  void markEnd(int64_t milliseconds);
  void tbTimeTimer();
  void tbTimeChange(int value);
  void tbTimeReleased();
  void seekExactly(int value);  // to a slider position (s)
  // The graph has presented the end of the source while running.
  bool atEnd() const;
  void resetMarks();

  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace vc::gui
