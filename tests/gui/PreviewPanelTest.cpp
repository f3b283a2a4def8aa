// The preview panel on a real graph over the test clip: the still picture of an opened file, play,
// the marks and their captions, the enable rules, opening anew and failing to open; the video
// window's letterboxing; the profile facts panel.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMediaDevices>
#include <QSlider>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolBar>
#include <cstdlib>
#include <memory>

#include "GuiTestSupport.h"
#include "base/Errors.h"
#include "gui/FramePreview.h"
#include "gui/PositionTrackBar.h"
#include "gui/FrameVideoInfo.h"
#include "gui/PreviewTime.h"
#include "gui/SilentSoundRenderer.h"
#include "gui/SoundRenderer.h"
#include "gui/VideoWindow.h"
#include "preview/AVPlayer.h"
#include "preview/FFPushSource.h"
#include "preview/MediaGraph.h"
#include "support/Decode.h"
#include "support/Fixtures.h"

namespace vc::test {
namespace {

using TState = preview::TMediaGraph::TState;

// The clip's first picture as the ffmpeg program decodes it, BGRA rows top first.
std::string referenceFirstPicture() { return DecodeRaw(SmallClip(), "-frames:v 1 -f rawvideo -pix_fmt bgra"); }

// Mean absolute difference per channel between a picture and BGRA bytes of the same size.
double meanDifference(const QImage& picture, const std::string& bgra) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const uint8_t*>(image.constScanLine(y));
    for (int x = 0; x < image.width() * 4; ++x) {
      if (x % 4 == 3) continue;  // alpha
      sum += std::abs(int(row[x]) - int(uint8_t(bgra[size_t(y) * image.width() * 4 + x])));
      ++count;
    }
  }
  return count ? sum / count : 255;
}

bool isBlack(QRgb pixel) { return qRed(pixel) < 8 && qGreen(pixel) < 8 && qBlue(pixel) < 8; }

class PreviewPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    Frame = std::make_unique<gui::TFramePreview>();
    Frame->resize(480, 400);
    Frame->show();
  }
  // Opens the clip and waits for its still picture.
  void OpenClip() {
    ASSERT_TRUE(Frame->OpenFile(SmallClip()));
    ASSERT_TRUE(PumpUntil([&] { return !Frame->VideoWindow->Picture().isNull(); }));
  }
  preview::TMediaGraph& Graph() { return Frame->FilterGraph(); }

  TGuiEnvironment Env;
  std::unique_ptr<gui::TFramePreview> Frame;
};

TEST_F(PreviewPanel, OpenShowsTheFirstPictureWhilePaused) {
  const std::string reference = referenceFirstPicture();
  ASSERT_EQ(reference.size(), 160u * 120 * 4);
  OpenClip();
  EXPECT_EQ(Graph().State(), TState::Paused);
  const QImage picture = Frame->VideoWindow->Picture();
  ASSERT_EQ(picture.size(), QSize(160, 120));
  // Row order, channel order and stride as the decoder made them (only scaler rounding differs).
  EXPECT_LT(meanDifference(picture, reference), 6.0);
  EXPECT_EQ(Frame->tbTime->maximum(), 3);
  EXPECT_EQ(Frame->tbTime->tickInterval(), 60);
  EXPECT_EQ(Frame->SelStart(), 0);
  EXPECT_EQ(Frame->SelEnd(), 0);
  const QString status = Frame->pnlStatus->text();
  EXPECT_TRUE(status.startsWith("Position: " + gui::LongTimeText(0) + " Duration: ")) << status.toStdString();
  EXPECT_TRUE(Env.Prompts.Errors.empty());
}

TEST_F(PreviewPanel, PlayAdvancesThePositionAndPauseHoldsIt) {
  OpenClip();
  const QImage first = Frame->VideoWindow->Picture();
  EXPECT_EQ(Frame->actPlay->toolTip(), "Play");
  Frame->actPlay->trigger();
  EXPECT_EQ(Graph().State(), TState::Running);
  EXPECT_EQ(Frame->actPlay->toolTip(), "Pause");
  // The slider follows the graph once a second.
  ASSERT_TRUE(PumpUntil([&] { return Frame->tbTime->value() >= 1; }));
  EXPECT_NE(Frame->VideoWindow->Picture(), first);
  EXPECT_GE(Graph().CurrentPosition(), preview::UnitsPerSecond);
  Frame->actPlay->trigger();
  EXPECT_EQ(Graph().State(), TState::Paused);
  EXPECT_EQ(Frame->actPlay->toolTip(), "Play");
  const int64_t held = Graph().CurrentPosition();
  Pump();
  EXPECT_EQ(Graph().CurrentPosition(), held);
  // Going away while playing stops the delivery before the window goes.
  Frame->actPlay->trigger();
  ASSERT_EQ(Graph().State(), TState::Running);
  Frame.reset();
  Pump();
}

// With a sound output the sound renderer's clock paces the graph; without one (as on a build
// machine) a silent renderer takes the sound and the steady clock does. Either way the clip plays
// to its end.
TEST_F(PreviewPanel, PlaysToTheEndWithOrWithoutASoundOutput) {
  preview::TBaseRenderer* sound = Graph().SoundRenderer();
  const bool hasOutput = !QMediaDevices::defaultAudioOutput().isNull();
  if (hasOutput)
    ASSERT_NE(dynamic_cast<gui::TSoundRenderer*>(sound), nullptr);
  else
    ASSERT_NE(dynamic_cast<gui::TSilentSoundRenderer*>(sound), nullptr);
  OpenClip();
  ASSERT_TRUE(sound->IsConnected());
  if (hasOutput) {
    EXPECT_EQ(&Graph().Clock(), sound->ProvidedClock());
  }
  Frame->actPlay->trigger();
  ASSERT_TRUE(PumpUntil([&] { return Graph().WaitForCompletion(std::chrono::milliseconds(0)); }));
  for (const preview::TGraphEvent& event : Graph().Events())
    EXPECT_EQ(event.Code, preview::TGraphEvent::TCode::Complete);
  EXPECT_GE(Graph().CurrentPosition(), Graph().Duration() - preview::UnitsPerSecond / 10);
}

TEST_F(PreviewPanel, MarksTakeTheSliderPositionInSeconds) {
  OpenClip();
  Frame->tbTime->setValue(2);  // a drag to 2 s seeks the graph
  EXPECT_EQ(Graph().CurrentPosition(), 2 * preview::UnitsPerSecond);
  Frame->actSetStart->trigger();
  Frame->tbTime->setValue(3);
  Frame->actSetEnd->trigger();
  EXPECT_EQ(Frame->SelStart(), 2);
  EXPECT_EQ(Frame->SelEnd(), 3);
  EXPECT_EQ(Frame->lblStart->text(), "Start[0:0:2]");
  EXPECT_EQ(Frame->lblEnd->text(), "End[0:0:3]");

  // Beside each caption the mark to a tenth of a second; the mark is where the picture showing at
  // 2 s begins (the clip's pictures begin 11 ms into each 40 ms).
  EXPECT_EQ(Frame->SelStartTime(), 1971);
  EXPECT_EQ(Frame->lblStartTime->text(), "0:02.0");
  EXPECT_EQ(Frame->lblEndTime->text(), "0:03.0");

  // Beyond an hour, hours, minutes and seconds without leading zeros; the buttons stay where
  // they were however long the captions get.
  QWidget* endButton = Frame->tlbNavi->widgetForAction(Frame->actSetEnd);
  const int endButtonAt = endButton->x();
  Frame->SetSelection(3725, 7322);
  EXPECT_EQ(Frame->SelStart(), 3725);
  EXPECT_EQ(Frame->lblStart->text(), "Start[1:2:5]");
  EXPECT_EQ(Frame->lblEnd->text(), "End[2:2:2]");
  Frame->SetSelectionTime(3'725'480, 7'322'049);
  EXPECT_EQ(Frame->SelStart(), 3725);
  EXPECT_EQ(Frame->lblStartTime->text(), "1:02:05.5");
  EXPECT_EQ(Frame->lblEndTime->text(), "2:02:02.0");
  Pump();
  EXPECT_EQ(endButton->x(), endButtonAt);
}

// A mark is the time of the picture shown, which begins before a position between two pictures.
TEST_F(PreviewPanel, MarksTakeTheExactTimeOfThePictureShown) {
  OpenClip();
  // The clip's pictures begin 11 ms into each 40 ms: 2.50 s shows the one from 2.491 s.
  Graph().Seek(preview::UnitsPerSecond * 250 / 100);
  ASSERT_TRUE(PumpUntil([&] { return Frame->ShownTime() == 2491; }));
  Frame->actSetStart->trigger();
  EXPECT_EQ(Frame->SelStartTime(), 2491);
  EXPECT_EQ(Frame->SelStart(), 2);
  EXPECT_EQ(Frame->lblStart->text(), "Start[0:0:2]");
  EXPECT_EQ(Frame->lblStartTime->text(), "0:02.5");
}

// A click on the groove puts the handle under the pointer (and seeks there) instead of stepping
// ten seconds; a press on the handle itself moves nothing.
TEST_F(PreviewPanel, AClickOnTheGrooveGoesToThatPoint) {
  Frame->resize(600, 400);
  ASSERT_TRUE(Frame->OpenFile(GuiLongClip()));  // 120 s
  auto* bar = static_cast<gui::TPositionTrackBar*>(Frame->tbTime);
  ASSERT_EQ(bar->maximum(), 120);
  const auto press = [&](int x) {
    const QPointF at(x, bar->height() / 2);
    QMouseEvent down(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &up);
  };
  const struct {
    double Fraction;  // of the slider's width
    int Least, Most;  // s
  } cases[] = {{0.75, 85, 95}, {0.25, 25, 35}, {0.999, 118, 120}, {0.001, 0, 2}};
  for (const auto& c : cases) {
    press(static_cast<int>(bar->width() * c.Fraction));
    EXPECT_GE(bar->value(), c.Least) << c.Fraction;
    EXPECT_LE(bar->value(), c.Most) << c.Fraction;
    EXPECT_EQ(Graph().CurrentPosition(), bar->value() * preview::UnitsPerSecond) << c.Fraction;
    EXPECT_FALSE(bar->isSliderDown());
  }
  // On the handle: the press grabs it and leaves the value.
  bar->setValue(60);
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = option.sliderValue = bar->value();
  option.orientation = Qt::Horizontal;
  const QRect handle = bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar);
  press(handle.center().x());
  EXPECT_EQ(bar->value(), 60);
}

// At the end of the source the button offers to play, and plays again from the marked start.
TEST_F(PreviewPanel, AtTheEndPlayPlaysAgainFromTheMarkedStart) {
  OpenClip();
  Frame->SetSelection(2, 0);
  Frame->actPlay->trigger();
  ASSERT_TRUE(PumpUntil([&] { return Graph().WaitForCompletion(std::chrono::milliseconds(0)); }));
  Frame->UpdateActions();
  EXPECT_EQ(Graph().State(), TState::Running);
  EXPECT_EQ(Frame->actPlay->toolTip(), "Play");
  Frame->actPlay->trigger();
  EXPECT_EQ(Graph().State(), TState::Running);
  EXPECT_EQ(Frame->actPlay->toolTip(), "Pause");
  EXPECT_FALSE(Graph().WaitForCompletion(std::chrono::milliseconds(0)));
  EXPECT_GE(Graph().CurrentPosition(), 2 * preview::UnitsPerSecond);
  EXPECT_LT(Graph().CurrentPosition(), Graph().Duration() - preview::UnitsPerSecond / 2);
  // And it plays to the end again.
  ASSERT_TRUE(PumpUntil([&] { return Graph().WaitForCompletion(std::chrono::milliseconds(0)); }));
}

// While the slider is held the preview shows the key frame before its position at once (here the
// one at 0 s, four seconds of pictures before 4 s); the exact picture comes when it is let go.
TEST_F(PreviewPanel, ADraggedSliderShowsTheKeyFrameAndTheExactPictureWhenReleased) {
  const std::string clip = SparseKeyFrameClip();
  const std::string keyFrame = DecodeRaw(clip, "-frames:v 1 -f rawvideo -pix_fmt bgra");
  const std::string atFour = DecodeRaw(clip, "-vf " + ShellQuoted("select=eq(n\\,100)") + " -vsync 0 -frames:v 1 -f rawvideo -pix_fmt bgra");
  ASSERT_FALSE(atFour.empty());
  ASSERT_TRUE(Frame->OpenFile(clip));
  Frame->tbTime->setValue(2);  // away from the key frame first, exactly
  ASSERT_TRUE(PumpUntil([&] { return Frame->ShownTime() == 2000 && Frame->VideoWindow->Picture().size() == QSize(160, 120); }));

  Frame->tbTime->setSliderDown(true);
  Frame->tbTime->setValue(4);
  EXPECT_EQ(Graph().CurrentPosition(), 4 * preview::UnitsPerSecond);
  ASSERT_TRUE(PumpUntil([&] { return Frame->ShownTime() == 0; }));
  ASSERT_TRUE(PumpUntil([&] { return meanDifference(Frame->VideoWindow->Picture(), keyFrame) < 6.0; }));

  Frame->tbTime->setSliderDown(false);  // the drag ends where it stopped
  ASSERT_TRUE(PumpUntil([&] { return Frame->ShownTime() == 4000; }));
  ASSERT_TRUE(PumpUntil([&] { return meanDifference(Frame->VideoWindow->Picture(), atFour) < 6.0; }));
  EXPECT_GT(meanDifference(Frame->VideoWindow->Picture(), keyFrame), 10.0);
  // Playing goes on from the exact position.
  Frame->actPlay->trigger();
  ASSERT_TRUE(PumpUntil([&] { return Frame->ShownTime() > 4000; }));
}

// The navigation images are drawn in the palette's ink: dark on a light palette, light on a dark
// one, and drawn again when the palette changes.
TEST_F(PreviewPanel, TheImagesFollowThePalette) {
  // Lightness at a point inside the play and pause images and the marks' triangles.
  const auto ink = [&](QAction* action) {
    const QImage image = action->icon().pixmap(QSize(32, 32)).toImage();
    const int x = action == Frame->actSetStart ? 16 : 11;
    const QRgb pixel = image.pixel(x, 16);
    return qAlpha(pixel) > 200 ? QColor(pixel).lightness() : -1;  // -1: nothing drawn there
  };
  QPalette light = Frame->palette();
  light.setColor(QPalette::ButtonText, Qt::black);
  Frame->setPalette(light);
  for (QAction* action : {Frame->actPlay, Frame->actSetStart, Frame->actSetEnd}) {
    EXPECT_GE(ink(action), 0);
    EXPECT_LT(ink(action), 60);
  }
  QPalette dark = light;
  dark.setColor(QPalette::ButtonText, Qt::white);
  Frame->setPalette(dark);
  EXPECT_GT(ink(Frame->actPlay), 200);
  EXPECT_GT(ink(Frame->actSetEnd), 200);
  // Doubled pixels for a doubled screen.
  EXPECT_EQ(Frame->actPlay->icon().availableSizes().back(), QSize(64, 64));
}

TEST(PreviewTime, MillisecondsRoundToTheNearestSecondHalvesToEven) {
  const std::pair<int64_t, int64_t> cases[] = {{3'725'000, 3725}, {2'500, 2}, {3'500, 4}, {1'499, 1},
                                               {1'501, 2},        {0, 0},     {500, 0},   {-1'500, -2}};
  for (const auto& [ms, seconds] : cases) EXPECT_EQ(gui::RoundedSeconds(ms), seconds) << ms;
  // A time of day: whole days drop out, no time zone is named.
  EnsureApplication();
  const QString text = gui::LongTimeText(3'725'000);
  EXPECT_TRUE(text.contains("02:05")) << text.toStdString();
  EXPECT_EQ(gui::LongTimeText(3'725'000 + 86'400'000), text);
  EXPECT_FALSE(text.contains("UTC")) << text.toStdString();
}

TEST_F(PreviewPanel, NothingCanBeMarkedOrPlayedWithoutAShowingGraph) {
  // Nothing open.
  EXPECT_FALSE(Frame->actPlay->isEnabled());
  EXPECT_FALSE(Frame->actSetStart->isEnabled());
  EXPECT_FALSE(Frame->actSetEnd->isEnabled());
  EXPECT_FALSE(Frame->pnlTime->isEnabled());
  EXPECT_EQ(Frame->lblStart->text(), "Start[00:00:00]");
  EXPECT_EQ(Frame->lblEnd->text(), "End[00:00:00]");

  OpenClip();
  EXPECT_TRUE(Frame->actPlay->isEnabled());
  EXPECT_TRUE(Frame->actSetStart->isEnabled());
  EXPECT_TRUE(Frame->pnlTime->isEnabled());

  // Stopped: play stays possible, marking is not.
  Frame->tbTime->setValue(1);
  Graph().Stop();
  Frame->UpdateActions();
  EXPECT_TRUE(Frame->actPlay->isEnabled());
  EXPECT_EQ(Frame->actPlay->toolTip(), "Play");
  EXPECT_FALSE(Frame->actSetStart->isEnabled());
  EXPECT_FALSE(Frame->actSetEnd->isEnabled());
  EXPECT_FALSE(Frame->pnlTime->isEnabled());
  Frame->actSetStart->trigger();
  Frame->actSetEnd->trigger();
  EXPECT_EQ(Frame->SelStart(), 0);
  EXPECT_EQ(Frame->SelEnd(), 0);
  EXPECT_EQ(Frame->lblStart->text(), "Start[00:00:00]");

  Frame->Close();
  EXPECT_FALSE(Graph().Active());
  EXPECT_FALSE(Frame->actPlay->isEnabled());
  EXPECT_TRUE(Frame->VideoWindow->Picture().isNull());
}

TEST_F(PreviewPanel, OpeningAgainStopsAndReleasesTheFirstSourceAndClearsTheMarks) {
  OpenClip();
  Frame->actPlay->trigger();
  Frame->SetSelection(1, 2);
  std::shared_ptr<preview::TFFPushSource> first = Frame->Player().Source();
  ASSERT_TRUE(first);

  ASSERT_TRUE(Frame->OpenFile(SmallClip()));
  EXPECT_EQ(first->State(), preview::TFilterState::Stopped);
  EXPECT_FALSE(first->VideoPin().IsConnected());
  EXPECT_FALSE(first->AudioPin().IsConnected());
  EXPECT_EQ(first.use_count(), 1);  // neither the graph nor the player holds it
  EXPECT_NE(Frame->Player().Source(), first);
  EXPECT_EQ(Graph().State(), TState::Paused);
  EXPECT_EQ(Frame->SelStart(), 0);
  EXPECT_EQ(Frame->SelEnd(), 0);
  EXPECT_EQ(Frame->lblStart->text(), "Start[00:00:00]");
  EXPECT_EQ(Frame->lblEnd->text(), "End[00:00:00]");
  EXPECT_TRUE(PumpUntil([&] { return !Frame->VideoWindow->Picture().isNull(); }));
}

TEST_F(PreviewPanel, OpenFailuresGiveTheErrorAndLeaveTheGraphInactive) {
  OpenClip();
  const std::string junk = Env.File("junk.mkv");
  WriteFile(junk, "not a media file at all");
  for (const std::string& name : {junk, Env.File("missing.mkv")}) {
    Env.Prompts.Errors.clear();
    EXPECT_FALSE(Frame->OpenFile(name));
    EXPECT_EQ(Env.Prompts.Errors, std::vector<std::string>{"can not open the file " + name + "!"});
    EXPECT_FALSE(Graph().Active());
    EXPECT_EQ(Graph().Source(), nullptr);
    EXPECT_FALSE(Frame->actPlay->isEnabled());
    EXPECT_FALSE(Frame->actSetStart->isEnabled());
    EXPECT_TRUE(Frame->VideoWindow->Picture().isNull());
  }
  // A filter text the filter graph cannot take is raised, nothing left playing.
  Env.Prompts.Errors.clear();
  Frame->Player().SetVideoFilters("nosuchfilter=1");
  try {
    Frame->OpenFile(SmallClip());
    ADD_FAILURE() << "no error raised";
  } catch (const base::EVelocastError& e) {
    EXPECT_STREQ(e.what(), "Parse Graph Failed");
  }
  EXPECT_FALSE(Graph().Active());
  EXPECT_FALSE(Frame->actPlay->isEnabled());
  EXPECT_TRUE(Env.Prompts.Errors.empty());
  // The panel still works afterwards.
  Frame->Player().SetVideoFilters("");
  OpenClip();
  EXPECT_EQ(Graph().State(), TState::Paused);
}

TEST_F(PreviewPanel, TheVideoWindowKeepsTheAspectRatioWithBlackBars) {
  OpenClip();
  gui::TVideoWindow& window = *Frame->VideoWindow;
  window.setFixedSize(400, 150);  // wider than 4:3: bars left and right
  Pump();
  QImage shot = window.grab().toImage();
  ASSERT_EQ(shot.size(), QSize(400, 150));
  const QRect inner = gui::TVideoWindow::PictureRect(QSize(160, 120), QRect(0, 0, 400, 150));
  EXPECT_EQ(inner, QRect(100, 0, 200, 150));
  for (int y : {0, 75, 149}) {
    EXPECT_TRUE(isBlack(shot.pixel(5, y)));
    EXPECT_TRUE(isBlack(shot.pixel(95, y)));
    EXPECT_TRUE(isBlack(shot.pixel(305, y)));
    EXPECT_TRUE(isBlack(shot.pixel(395, y)));
  }
  // The picture fills the middle: scaled, its colours are the decoded ones.
  const QImage picture = Frame->VideoWindow->Picture();
  int notBlack = 0;
  for (int x = 110; x < 290; x += 10) notBlack += isBlack(shot.pixel(x, 75)) ? 0 : 1;
  EXPECT_GT(notBlack, 12);
  const QRgb expected = picture.pixel(80, 60);
  const QRgb shown = shot.pixel(200, 75);
  EXPECT_NEAR(qRed(shown), qRed(expected), 40);
  EXPECT_NEAR(qGreen(shown), qGreen(expected), 40);
  EXPECT_NEAR(qBlue(shown), qBlue(expected), 40);

  window.setFixedSize(200, 300);  // taller: bars above and below
  Pump();
  shot = window.grab().toImage();
  EXPECT_EQ(gui::TVideoWindow::PictureRect(QSize(160, 120), QRect(0, 0, 200, 300)), QRect(0, 75, 200, 150));
  EXPECT_TRUE(isBlack(shot.pixel(100, 10)));
  EXPECT_TRUE(isBlack(shot.pixel(100, 290)));
}

// Pixels wider than tall, as on anamorphic DVD titles: the picture is shown in its display shape,
// not its bitmap's. A 160x120 red picture with 2:1 pixels shows as 320x120.
TEST_F(PreviewPanel, PicturesWithWidePixelsAreShownInTheirDisplayShape) {
  const std::string clip = Env.File("wide-pixels.mkv");
  ASSERT_EQ(RunCommand("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i color=c=red:size=160x120:rate=25 "
                       "-t 1 -vf setsar=2 -c:v mpeg4 '" + clip + "'"),
            0);
  ASSERT_TRUE(Frame->OpenFile(clip));
  ASSERT_TRUE(PumpUntil([&] { return !Frame->VideoWindow->Picture().isNull(); }));
  gui::TVideoWindow& window = *Frame->VideoWindow;
  window.setFixedSize(320, 240);
  Pump();
  const QImage shot = window.grab().toImage();
  EXPECT_TRUE(isBlack(shot.pixel(160, 30)));    // a bar above (rows 0 to 59)
  EXPECT_TRUE(isBlack(shot.pixel(160, 210)));   // and one below
  EXPECT_FALSE(isBlack(shot.pixel(160, 70)));   // the picture in rows 60 to 179
  EXPECT_FALSE(isBlack(shot.pixel(3, 120)));    // reaching both sides
  EXPECT_FALSE(isBlack(shot.pixel(316, 120)));
}

TEST(FrameVideoInfo, ShowsAndClearsTheProfileFacts) {
  EnsureApplication();
  gui::TFrameVideoInfo frame;
  QStringList titles;
  for (auto* box : frame.findChildren<QGroupBox*>()) titles << box->title();
  EXPECT_EQ(titles, QStringList({"Video Information", "Audio Information"}));
  QStringList captions;
  for (auto* label : frame.findChildren<QLabel*>())
    if (label->objectName().isEmpty()) captions << label->text();
  EXPECT_EQ(captions, QStringList({"Video Encoder", "Frame Rate", "Frame Size", "Bitrate(kbps)", "Audio Encoder",
                                   "Channels", "Sample Rate", "Bitrate(kbps)"}));
  EXPECT_TRUE(frame.lblVEncoder->text().isEmpty());
  EXPECT_TRUE(frame.lblChannels->text().isEmpty());

  frame.ShowVideoInfo("mpeg4", 320, 768, 29.97, 240);
  EXPECT_EQ(frame.lblVEncoder->text(), "mpeg4");
  EXPECT_EQ(frame.lblFrameSize->text(), "320x240");
  EXPECT_EQ(frame.lblFrameRate->text(), "29.97");
  EXPECT_EQ(frame.lblVideoBitrate->text(), "768");
  // A profile keeping the source's size and rate stores 0x0 and 0 for them.
  frame.ShowVideoInfo("libx264", 0, 1500, 0, 0);
  EXPECT_EQ(frame.lblFrameSize->text(), "Source");
  EXPECT_EQ(frame.lblFrameRate->text(), "Source");
  frame.ShowAudioInfo("aac", 44100, 12.2, false);
  EXPECT_EQ(frame.lblAudioEncoder->text(), "aac");
  EXPECT_EQ(frame.lblChannels->text(), "mono");
  EXPECT_EQ(frame.lblSampleRate->text(), "44100");
  EXPECT_EQ(frame.lblAudioBitrate->text(), "12.2");
  frame.ShowAudioInfo("mp2", 48000, 128, true);
  EXPECT_EQ(frame.lblChannels->text(), "stereo");
  EXPECT_EQ(frame.lblAudioBitrate->text(), "128");

  frame.ClearVideoInfo();
  for (QLabel* label : {frame.lblVEncoder, frame.lblFrameRate, frame.lblFrameSize, frame.lblVideoBitrate})
    EXPECT_TRUE(label->text().isEmpty());
  EXPECT_EQ(frame.lblChannels->text(), "stereo");  // the other side stays
  frame.ClearAudioInfo();
  for (QLabel* label : {frame.lblAudioEncoder, frame.lblChannels, frame.lblSampleRate, frame.lblAudioBitrate})
    EXPECT_TRUE(label->text().isEmpty());
}

}  // namespace
}  // namespace vc::test
