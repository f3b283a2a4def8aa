// From the wizard to the converted file through the main window and the real engine: a clip
// and a DVD title, flipped on the filter page, whole or in the part marked in the preview.
// Checked with ffprobe and with decoded pictures against ffmpeg's own flip of the source.
#include <QAction>
#include <QTabWidget>
#include <QTreeView>
#include <cmath>
#include <optional>

#include "DesktopFixture.h"
#include "WizardTestSupport.h"
#include "gui/FramePreview.h"
#include "gui/FrameExplorer.h"
#include "gui/VirtualTreeEdit.h"
#include "preview/MediaGraph.h"
#include "support/DvdFixture.h"
#include "support/Decode.h"
#include "support/Fixtures.h"
#include "support/Probe.h"

namespace vc::test {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int64_t kSecond = 10000000;  // the preview graph's 100 ns units

// An 8 s test picture with a tone, made once per build folder.
const std::string& longClip() {
  static const std::string clip =
      FfmpegFixture("gui", "clip8.mkv",
                    "-f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 "
                    "-t 8 -c:v mpeg4 -q:v 2 -c:a mp2");
  return clip;
}

// The grey picture of the frame at index (counted from 0) that ffmpeg decodes from file, through
// filter, at the test size.
std::string greyFrame(const std::string& file, int index, const std::string& filter) {
  const std::string chain = "select=eq(n\\," + std::to_string(index) + ")," + (filter.empty() ? "" : filter + ",") +
                            "scale=" + std::to_string(kWidth) + ":" + std::to_string(kHeight);
  return DecodeRaw(file, "-vf " + ShellQuoted(chain) + " -vsync 0 -frames:v 1 -f rawvideo -pix_fmt gray");
}

double meanDifference(const std::string& a, const std::string& b) {
  if (a.empty() || a.size() != b.size()) return 1e9;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i)
    sum += std::abs(static_cast<int>(static_cast<unsigned char>(a[i])) - static_cast<unsigned char>(b[i]));
  return sum / static_cast<double>(a.size());
}

class WizardEndToEnd : public DesktopTest {
 protected:
  void SetUp() override {
    OutputFolder = Env.File("out");
    tasks::Configuration().OutputFolder = OutputFolder;
  }
  // The desktop, with the filter dialogs answering as the user does in place of its own.
  void StartDesktop() {
    Start();
    FilterDialogs.emplace();
  }

  // Opens the wizard from the main window on source; drive runs on it while it shows. Returns
  // once the conversion it admitted has left the queue.
  void Convert(const std::string& source, std::function<void(gui::TFormNewConversion&)> drive) {
    bool driven = false;
    OnNextModal([&](QWidget* dialog) {
      auto* wizard = dynamic_cast<gui::TFormNewConversion*>(dialog);
      ASSERT_TRUE(wizard);
      drive(*wizard);
      driven = true;
      if (wizard->isVisible()) wizard->btnCancel->click();  // a failed step leaves no wizard behind
    });
    Form().NewConversion(source);
    ASSERT_TRUE(driven);
    ASSERT_EQ(Form().ConvertingNode()->Tasks().size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return QueueEmpty(); }));
    EXPECT_TRUE(Env.Prompts.Errors.empty()) << Env.Prompts.Errors.front();
  }

  // The profile that keeps the picture's size: H.264 in Matroska.
  static void chooseMatroska(gui::TFormNewConversion& w) {
    w.cbbCategory->setCurrentIndex(w.cbbCategory->findText("Video"));
    w.cbbProfile->setCurrentIndex(w.cbbProfile->findText("Matroska Video"));
  }
  static void clickWhenReady(QPushButton* button) {
    ASSERT_TRUE(PumpUntil([&] { return button->isEnabled(); }));
    button->click();
  }
  // Page 2: a vertical flip, then finish.
  static void flipAndFinish(gui::TFormNewConversion& w) {
    clickWhenReady(w.btnNext);
    w.FilterPage->actNewStdFilter->trigger();
    ASSERT_EQ(w.FilterPage->FilterCount(), 1);
    clickWhenReady(w.btnFinish);
  }
  // As the user marks it: the slider is dragged to a time (which seeks the preview) and the
  // button pressed.
  static void markInPreview(gui::TFormNewConversion& w, int startSeconds, int endSeconds) {
    gui::TFramePreview& preview = *w.FramePreview;
    ASSERT_TRUE(PumpUntil([&] { return preview.actSetStart->isEnabled(); }));
    preview.tbTime->setValue(startSeconds);
    Pump();
    preview.actSetStart->trigger();
    preview.tbTime->setValue(endSeconds);
    Pump();
    preview.actSetEnd->trigger();
    ASSERT_EQ(preview.SelStart(), startSeconds);
    ASSERT_EQ(preview.SelEnd(), endSeconds);
  }

  // The output's frame at index is the source's at sourceIndex upside down.
  void expectFlipped(const std::string& output, int index, const std::string& source, int sourceIndex) {
    const std::string converted = greyFrame(output, index, "");
    const std::string flipped = greyFrame(source, sourceIndex, "vflip");
    const std::string upright = greyFrame(source, sourceIndex, "");
    ASSERT_FALSE(converted.empty());
    EXPECT_LT(meanDifference(converted, flipped), 12.0);
    EXPECT_GT(meanDifference(converted, upright), 2 * meanDifference(converted, flipped) + 10);
  }

  std::optional<TUserFilterDialogs> FilterDialogs;
  std::string OutputFolder;
};

TEST_F(WizardEndToEnd, AClipFlippedOnTheFilterPageConvertsWhole) {
  StartDesktop();
  Convert(longClip(), [&](gui::TFormNewConversion& w) {
    chooseMatroska(w);
    flipAndFinish(w);
  });
  const std::string output = OutputFolder + "/clip8.mkv";
  EXPECT_NEAR(ProbeDuration(output), 8.0, 0.3);
  EXPECT_EQ(CountVideoFrames(output), 200);
  expectFlipped(output, 75, longClip(), 75);
}

TEST_F(WizardEndToEnd, ADvdTitleFromChapterTwoThroughThreeConverts) {
  StartDesktop();
  Convert({}, [&](gui::TFormNewConversion& w) {
    w.tabSource->setCurrentWidget(w.tsDvd);
    w.tsDvd->DvdSourceDialog = [](QWidget*, bool) { return DvdFixture().Folder; };
    w.tsDvd->findChild<QAction*>("actOpenDvdFolder")->trigger();
    ASSERT_EQ(w.tsDvd->cbbTitle->currentIndex(), 0);
    chooseMatroska(w);
    w.tsDvd->cbbChapter->setCurrentIndex(1);
    w.tsDvd->cbbThrough->setCurrentIndex(2);
    flipAndFinish(w);
  });
  const std::string output = OutputFolder + "/DVD_1.mkv";
  // Chapters 2 and 3 of title 1 are its frames 100 to 249 (4 s to 10 s at 25 frames/s).
  EXPECT_EQ(CountVideoFrames(output), 150);
  expectFlipped(output, 25, DvdFixture().Title1Source, 125);
}

// These need the real preview panel: the range is marked by moving its graph and pressing its
// start and end buttons.
using WizardWithPreview = WizardEndToEnd;

TEST_F(WizardWithPreview, TheRangeMarkedInThePreviewBecomesStartAndRecordingTime) {
  StartDesktop();
  Convert(longClip(), [&](gui::TFormNewConversion& w) {
    chooseMatroska(w);
    w.FramePreview->SetSelection(10, 25);
    auto settings = w.GetConversionSettings();
    EXPECT_EQ(settings->ConvertOptions.StartTime, 10000000);
    EXPECT_EQ(settings->ConvertOptions.RecordingTime, 15000000);
    // A part that ends where it starts is refused, and the wizard stays.
    w.FramePreview->SetSelection(5, 5);
    w.tmrUpdateTimer();
    w.btnFinish->click();
    EXPECT_EQ(Env.Prompts.Errors, std::vector<std::string>{"The end of the marked part must lie after its start"});
    EXPECT_TRUE(w.isVisible());
    Env.Prompts.Errors.clear();
    w.FramePreview->SetSelection(0, 0);
    settings = w.GetConversionSettings();
    EXPECT_EQ(settings->ConvertOptions.StartTime, 0);
    EXPECT_EQ(settings->ConvertOptions.RecordingTime, INT64_MAX);
    // Marked from 2 s to 6 s, flipped.
    w.UpdatePreview();  // the settings above stopped the preview: open it again
    markInPreview(w, 2, 6);
    flipAndFinish(w);
  });
  const std::string output = OutputFolder + "/clip8.mkv";
  EXPECT_NEAR(ProbeDuration(output), 4.0, 0.3);
  EXPECT_EQ(CountVideoFrames(output), 100);
  expectFlipped(output, 25, longClip(), 75);
}

// Pressed on the pictures at 2.48 s and 5.52 s (reached by positions inside them), the marks give
// the 3.04 s from the first of those pictures up to the second, though the only key frames lie at
// 0 s and 5 s.
TEST_F(WizardWithPreview, MarksOnTwoPicturesConvertExactlyThePartBetweenThem) {
  StartDesktop();
  const std::string source = Env.File("sparse.mkv");
  fs::copy_file(SparseKeyFrameClip(), source);
  Convert(source, [&](gui::TFormNewConversion& w) {
    chooseMatroska(w);
    gui::TFramePreview& preview = *w.FramePreview;
    ASSERT_TRUE(PumpUntil([&] { return preview.actSetStart->isEnabled(); }));
    const struct {
      int64_t Position, Picture;  // ms
      QAction* Mark;
    } marks[] = {{2500, 2480, preview.actSetStart}, {5530, 5520, preview.actSetEnd}};
    for (const auto& m : marks) {
      preview.FilterGraph().Seek(m.Position * kSecond / 1000);
      ASSERT_TRUE(PumpUntil([&] { return preview.ShownTime() == m.Picture; }));
      m.Mark->trigger();
    }
    EXPECT_EQ(preview.SelStartTime(), 2480);
    EXPECT_EQ(preview.SelEndTime(), 5520);
    clickWhenReady(w.btnFinish);
  });
  const std::string output = OutputFolder + "/sparse.mkv";
  EXPECT_NEAR(ProbeDuration(output), 3.04, 0.04);
  EXPECT_EQ(CountVideoFrames(output), 76);
  // Its first picture is the source's 62nd (2.48 s), not one beside it.
  const std::string first = greyFrame(output, 0, "");
  const double same = meanDifference(first, greyFrame(source, 62, ""));
  EXPECT_LT(same, 1.0);
  EXPECT_LT(same * 2, meanDifference(first, greyFrame(source, 61, "")));
  EXPECT_LT(same * 2, meanDifference(first, greyFrame(source, 63, "")));
}

// The history category chosen in the wizard gets the file in its folder and the row; the next
// wizard proposes that category and the profile chosen, at the size this one was left at.
TEST_F(WizardEndToEnd, TheCategoryChosenInTheWizardFilesTheConversionAndIsProposedNextTime) {
  const std::string holidays = Env.File("holidays");
  fs::create_directories(holidays);
  Env.Query("insert into Categories(ID, Category, Path, Parent) values(7, 'Holidays', '" + holidays + "', 1)");
  StartDesktop();
  Convert(SmallClip(), [&](gui::TFormNewConversion& w) {
    EXPECT_TRUE(w.vteCategory->isVisible());
    EXPECT_EQ(w.vteCategory->currentText(), "Converted");  // nothing chosen yet: the root
    chooseMatroska(w);
    EXPECT_EQ(fs::path(w.edtSavePath->text().toStdString()).parent_path(), OutputFolder);
    // The user opens the picker and clicks the category.
    w.vteCategory->showPopup();
    QTreeView& tree = *w.vteCategory->Popup()->FrameExplorer()->vstExplorer;
    const QModelIndex root = tree.model()->index(0, 0);
    ASSERT_EQ(tree.model()->rowCount(root), 1);
    tree.selectionModel()->setCurrentIndex(tree.model()->index(0, 0, root), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(w.vteCategory->currentText(), "Holidays");
    EXPECT_EQ(w.edtSavePath->text().toStdString(), holidays + "/clip.mkv");
    w.resize(1100, 700);
    clickWhenReady(w.btnFinish);
  });
  EXPECT_TRUE(fs::exists(holidays + "/clip.mkv"));
  EXPECT_EQ(Env.Query("select CategoryId from Conversions"), "7\n");

  profiles::TAVProfileList profiles;
  profiles::BuildCatalogue(profiles);
  gui::TFormNewConversion next(profiles);
  next.SetSourceFile(SmallClip());
  EXPECT_EQ(next.vteCategory->currentText(), "Holidays");
  EXPECT_EQ(next.vteCategory->CategoryId(), 7);
  EXPECT_EQ(next.cbbCategory->currentText(), "Video");
  EXPECT_EQ(next.cbbProfile->currentText(), "Matroska Video");
  EXPECT_EQ(next.edtSavePath->text().toStdString(), holidays + "/clip (2).mkv");
  EXPECT_EQ(next.size(), QSize(1100, 700));
}

TEST_F(WizardWithPreview, ADvdTitlePartMarkedInThePreviewConverts) {
  StartDesktop();
  Convert({}, [&](gui::TFormNewConversion& w) {
    w.tabSource->setCurrentWidget(w.tsDvd);
    w.tsDvd->DvdSourceDialog = [](QWidget*, bool) { return DvdFixture().Folder; };
    w.tsDvd->findChild<QAction*>("actOpenDvdFolder")->trigger();
    chooseMatroska(w);
    w.tsDvd->cbbChapter->setCurrentIndex(1);
    w.tsDvd->cbbThrough->setCurrentIndex(2);
    markInPreview(w, 2, 6);
    flipAndFinish(w);
  });
  const std::string output = OutputFolder + "/DVD_1.mkv";
  // From 2 s into chapter 2 (6 s of the title) for 4 s.
  EXPECT_EQ(CountVideoFrames(output), 100);
  expectFlipped(output, 25, DvdFixture().Title1Source, 175);
}

}  // namespace
}  // namespace vc::test
