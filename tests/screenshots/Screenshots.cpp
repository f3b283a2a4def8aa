// velocast-screenshots: shows the desktop's windows in the states a user meets them and saves a
// PNG of each, for looking at the layout on a display without a desktop (scripts/screenshots.sh
// runs it under Xvfb). It works in a private configuration folder with its own task database and
// converts a clip it makes with the ffmpeg program.
#include <unistd.h>

#include <optional>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QItemSelectionModel>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "gui/AVDesktopAlert.h"
#include "gui/CategoryTreeModel.h"
#include "gui/Desktop.h"
#include "gui/FormAbout.h"
#include "gui/FormCategory.h"
#include "gui/FormDelete.h"
#include "gui/FormEditProfile.h"
#include "gui/FormLogoFilter.h"
#include "gui/FormMain.h"
#include "gui/FormNewConversion.h"
#include "gui/FormOptions.h"
#include "gui/FormStdFilter.h"
#include "gui/FormSubtitleFilter.h"
#include "gui/FormTextFilter.h"
#include "gui/FrameExplorer.h"
#include "gui/FrameList.h"
#include "gui/FramePreview.h"
#include "gui/FrameVideoInfo.h"
#include "gui/QtPrompts.h"
#include "gui/TaskListModel.h"
#include "gui/VideoWindow.h"
#include "gui/WizardFilterPage.h"
#include "gui/WizardDvdTab.h"
#include "gui/dmGlobal.h"
#include "profiles/AVCustomAudioProfile.h"
#include "profiles/FilterDialogs.h"
#include "profiles/LogoFilter.h"
#include "profiles/OverlayTextFilter.h"
#include "profiles/SubtitleFilter.h"
#include "profiles/VideoStdFilter.h"
#include "tasks/AVConfiguration.h"
#include "tasks/ConversionSettings.h"
#include "tasks/ConvertingNode.h"
#include "tasks/ConvertingTask.h"
#include "tasks/TaskDatabase.h"

namespace {

using namespace vc;

// Runs a nested event loop for the given time, so timers, repaints and queued events are handled
// before the caller goes on.
void pump(int milliseconds = 50) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// Polls done every 10 ms while pumping events. After one minute it gives up and returns false; no
// caller checks this, so the shot then shows whatever state was reached.
bool pumpUntil(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    pump(10);
  }
  return true;
}

// True only when the shell returns status 0. The command text goes to the shell as it is, which is
// why callers put paths in single quotes.
bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

class TShots {
 public:
  // Creates the output folder, with its parents, up front.
  explicit TShots(QString folder) : FFolder(std::move(folder)) { QDir().mkpath(FFolder); }
  // Grabs window 0, the whole screen, so separate top-level windows such as alerts are in the
  // picture too.
  void Screen(const char* name) { save(name, QGuiApplication::primaryScreen()->grabWindow(0)); }
  // Shows and raises the window, then pumps 150 ms so it is laid out and painted before grab()
  // renders it.
  void Window(const char* name, QWidget& window) {
    window.show();
    window.raise();
    pump(150);
    save(name, window.grab());
  }

 private:
  // Prints each written file's path on standard output. A failed save only prints a message on
  // standard error and does not stop the run.
  void save(const char* name, const QPixmap& picture) {
    const QString file = FFolder + "/" + name + ".png";
    if (picture.save(file))
      std::printf("%s\n", qPrintable(file));
    else
      std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
  }
  QString FFolder;
};

// Errors of a conversion made to fail, written to standard error instead of a box nobody closes.
class TQuietPrompts final : public base::IPrompts {
 public:
  void ShowError(const std::string& text) override { std::fprintf(stderr, "(expected) %s\n", text.c_str()); }
  // Every yes/no question is answered no.
  bool AskYesNo(const std::string&, base::TAnswer) override { return false; }
};

// The standard filter's dialog as a user answers it for a vertical flip.
class TFlipDialogs final : public profiles::IFilterDialogs {
 public:
  bool ShowStdFilterDialog(profiles::TVideoStdFilter& filter, profiles::TFilterDialogMode) override {
    filter.VerticalFilp = true;
    return true;
  }
  bool ShowTextFilterDialog(profiles::TOverlayTextFilter&, profiles::TFilterDialogMode) override { return false; }
  bool ShowLogoFilterDialog(profiles::TLogoFilter&, profiles::TFilterDialogMode) override { return false; }
  bool ShowSubtitleFilterDialog(profiles::TSubtitleFilter&, profiles::TFilterDialogMode) override { return false; }
};

// Settings for an AVI conversion with MPEG-4 video and MP2 audio. Profile holds only the name; the
// encoders are set directly in the options.
std::unique_ptr<tasks::TConversionSettings> clipSettings(const std::string& source, const std::string& target) {
  auto settings = std::make_unique<tasks::TConversionSettings>();
  settings->SourceFile = source;
  settings->TargetFile = target;
  settings->Profile = "AVI MPEG-4";
  settings->ConvertOptions.OutputFormat = "avi";
  settings->ConvertOptions.VideoOptions.EncoderVideoCodecName = "mpeg4";
  settings->ConvertOptions.AudioOptions.EncoderAudioCodecName = "mp2";
  return settings;
}

// Makes the node the current and only selected entry of the explorer tree, through the index the
// model gives for it.
void selectEntry(gui::TFormMain& form, const tasks::TNodeObject* node) {
  QTreeView& view = *form.FrameExplorer()->vstExplorer;
  auto* model = static_cast<gui::TCategoryTreeModel*>(view.model());
  view.selectionModel()->setCurrentIndex(model->IndexOf(node), QItemSelectionModel::ClearAndSelect);
}

// Uses the first profile whose description matches. If none matches, no shot is taken.
void shotProfileEditor(TShots& shots, profiles::TAVProfileList& list, const char* description, const char* name) {
  for (int i = 0; i < list.Count(); ++i)
    if (list.Items(i).Description == description) {
      gui::TFormEditProfile editor(list);
      editor.SetCurrentProfile(dynamic_cast<profiles::TAVCustomAudioProfile*>(&list.Items(i)));
      shots.Window(name, editor);
      return;
    }
}

// The four filter dialogs as their edit operation shows them, with files that exist.
void shotFilterDialogs(TShots& shots, const std::string& files) {
  const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const std::string logo = files + "/logo.png";
  const std::string subtitles = files + "/holiday.srt";
  // Makes a 32x32 red PNG and a one-cue SRT, so the dialogs show paths that exist.
  run("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i color=red:size=32x32 -frames:v 1 '" + logo + "'");
  run("printf '1\\n00:00:01,000 --> 00:00:04,000\\nHello\\n' > '" + subtitles + "'");

  profiles::TLogoFilter logoFilter;
  logoFilter.X = 10;
  logoFilter.Y = 10;
  logoFilter.LogoFile = logo;
  gui::TFormLogoFilter logoForm;
  // Each form loads its filter, refreshes its controls from it, and is shot, then hidden before
  // the next one is shown.
  logoForm.LoadFrom(logoFilter);
  logoForm.UpdateControls();
  shots.Window("filter-logo", logoForm);
  logoForm.hide();

  profiles::TOverlayTextFilter textFilter;
  textFilter.Text = "Holiday\r\n2024\r\n";
  textFilter.FontFile = font;
  textFilter.FontColor = 0x00FFFF;
  textFilter.BgColor = 0xFF0000;
  textFilter.X = 20;
  textFilter.Y = 30;
  textFilter.FontSize = 32;
  gui::TFormTextFilter textForm;
  textForm.LoadFrom(textFilter);
  textForm.UpdateControls();
  shots.Window("filter-text", textForm);
  textForm.hide();

  profiles::TSubtitleFilter subtitleFilter;
  subtitleFilter.SubtitleFile = subtitles;
  subtitleFilter.FontFile = font;
  subtitleFilter.FontColor = 0xFFFFFF;
  subtitleFilter.CodePage = "UTF-8";
  gui::TFormSubtitleFilter subtitleForm;
  subtitleForm.LoadFrom(subtitleFilter);
  subtitleForm.UpdateControls();
  shots.Window("filter-subtitle", subtitleForm);
  subtitleForm.hide();

  profiles::TVideoStdFilter stdFilter;
  stdFilter.VerticalFilp = true;
  stdFilter.DrawBox = true;
  stdFilter.BX = 10;
  stdFilter.BY = 10;
  stdFilter.BWidth = 100;
  stdFilter.BHeight = 50;
  stdFilter.BColor = "Red";
  gui::TFormStdFilter stdForm;
  stdForm.LoadFrom(stdFilter);
  stdForm.UpdateControls();
  shots.Window("filter-standard", stdForm);
  stdForm.hide();
}

}  // namespace

int main(int argc, char** argv) {
  // Both folders are required. Exit code 2 marks a usage error, and 1 a failure to prepare.
  if (argc < 3) {
    std::fprintf(stderr, "Usage: velocast-screenshots OUTPUT-FOLDER SOURCE-FOLDER\n");
    return 2;
  }
  const QString output = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  const std::string sourceFolder = argv[2];
  // mkdtemp replaces the XXXXXX in place, so work must be a writable array.
  char work[] = "/tmp/velocast-shots-XXXXXX";
  if (!mkdtemp(work)) return 1;
  const std::string root = work;
  // Set before DefaultFile and the configuration load further down, so any path they derive from
  // XDG_CONFIG_HOME falls inside the temporary folder.
  setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  const std::string files = root + "/files";
  std::filesystem::create_directories(files);
  const std::string database = tasks::TTaskDatabase::DefaultFile();
  std::filesystem::create_directories(std::filesystem::path(database).parent_path());
  const std::string clip = files + "/holiday.mkv";
  // Builds the database from the source tree's av.sql, adds two categories under parent 1 with
  // folders inside files, and encodes a 20 s MPEG-4/MP2 test clip. The || chain stops at the first
  // step that fails.
  if (!run("sqlite3 '" + database + "' < '" + sourceFolder + "/data/av.sql'") ||
      !run("sqlite3 '" + database + "' \"insert into Categories(Category, Path, Parent) values('Films', '" + files +
           "/films', 1), ('Phone', '" + files + "/phone', 1)\"") ||
      !run("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i "
           "sine=frequency=440 -t 20 -c:v mpeg4 -c:a mp2 '" + clip + "'")) {
    std::fprintf(stderr, "could not prepare the database or the clip\n");
    return 1;
  }

  tasks::Configuration().Load();
  QApplication application(argc, argv);
  QApplication::setApplicationName("Velocast");
  gui::TQtPrompts prompts;
  // Held in an optional so reset() can remove the installation at the end, after the desktop's
  // block has closed.
  std::optional<base::TScopedService<base::IPrompts>> promptsInstalled(std::in_place, base::PromptsService(), prompts);
  TShots shots(output);
  {
    gui::TDesktop desktop;
    gui::TFormMain& form = desktop.FormMain();
    form.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    form.show();
    pump(300);
    shots.Window("main-queue-empty", form);

    // One conversion finished into the history, one paused in the queue.
    tasks::TConvertingNode& queue = *form.ConvertingNode();
    queue.NewConversion(clipSettings(clip, files + "/holiday-short.avi"));
    // Waits until the first conversion has left the queue.
    pumpUntil([&] { return queue.Tasks().empty(); });
    tasks::TConvertingTask& paused = queue.NewConversion(clipSettings(clip, files + "/holiday.avi"));
    paused.Pause();  // before its worker's first report reaches this thread
    pump(200);
    auto& list = *form.FrameList();
    // Selects the paused task's row in the task list, then updates the window's actions for that
    // selection.
    list.vstTaskList->selectionModel()->setCurrentIndex(list.Model().index(list.Model().RowOf(&paused), 0),
                                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    form.UpdateActions();
    pump(300);
    // A whole-screen grab, so any alert shown for the finished conversion is included. Each shown
    // alert is also saved on its own.
    shots.Screen("main-queue-alert");
    for (auto* alert : gui::TAVDesktopAlert::Shown()) shots.Window("alert", *alert);
    // A second conversion paused part-way, for its progress bar beside the first one's.
    tasks::TConvertingTask& partWay = queue.NewConversion(clipSettings(clip, files + "/holiday-part.avi"));
    // Reads a task's progress from column 6 of the task list through the model's progress role.
    const auto percentOf = [&](const tasks::TConvertingTask& task) {
      return list.Model().index(list.Model().RowOf(&task), 6).data(gui::TTaskListModel::ProgressRole).toInt();
    };
    // Stops waiting once the progress reaches 40 or the task is no longer running.
    pumpUntil([&] { return percentOf(partWay) >= 40 || partWay.Status != tasks::TAVTaskStatus::stRunning; });
    partWay.Pause();
    pump(200);
    shots.Window("main-queue-progress", form);
    // The history with a finished, a stopped and a failed row: the part-way one is stopped, and
    // a conversion of a file that is no media fails.
    partWay.Stop();
    // Waits until the stopped task has left the queue and only the paused one remains.
    pumpUntil([&] { return queue.Tasks().size() == 1; });
    {
      // For this block only, the quiet prompts are the installed service, so the failing
      // conversion's error goes to standard error.
      TQuietPrompts quiet;
      const base::TScopedService<base::IPrompts> quietInstalled(base::PromptsService(), quiet);
      const std::string broken = files + "/broken.mkv";
      // 100000 random bytes make a file that is no media, so its conversion fails.
      run("head -c 100000 /dev/urandom > '" + broken + "'");
      queue.NewConversion(clipSettings(broken, files + "/broken.avi"));
      // Waits until the failed task has left the queue, leaving only the paused one.
      pumpUntil([&] { return queue.Tasks().size() == 1; });
    }
    // The root category is selected before the history shot.
    selectEntry(form, form.FrameExplorer()->Tree().RootCategory());
    form.UpdateActions();
    pump(200);
    shots.Window("main-history", form);

    gui::TFormOptions options;
    options.LoadOptions();
    shots.Window("options-general", options);
    // The shot after this is named for the performance page, which is the options tree's second
    // top-level item.
    options.tvOptions->setCurrentItem(options.tvOptions->topLevelItem(1));
    shots.Window("options-performance", options);
    options.hide();
    gui::TFormCategory category(false);
    category.edtName->setText("Films");
    shots.Window("category", category);
    category.hide();
    gui::TFormDelete confirm;
    shots.Window("delete", confirm);
    confirm.hide();
    gui::TFormAbout about;
    shots.Window("about", about);
    about.hide();
    shotProfileEditor(shots, desktop.DataModule().ProfileList(), "MP3 Audio", "profile-editor-audio");
    shotProfileEditor(shots, desktop.DataModule().ProfileList(), "Apple TV H264 Video(320x240)",
                      "profile-editor-video");
    shotFilterDialogs(shots, files);

    // ---- Preview panel (playing, with a marked range) and the profile facts panel ----
    {
      gui::TFramePreview preview;
      preview.resize(560, 480);
      preview.show();
      if (preview.OpenFile(clip)) {
        preview.actPlay->trigger();
        // Plays until the time slider reaches 3 and marks the start there, then sets the
        // selection's end to 14000 while keeping its start.
        pumpUntil([&] { return preview.tbTime->value() >= 3; });
        preview.actSetStart->trigger();
        preview.SetSelectionTime(preview.SelStartTime(), 14000);
        shots.Window("preview-playing", preview);
      }
      // Closed and hidden whether or not the file opened.
      preview.Close();
      preview.hide();
      gui::TFrameVideoInfo facts;
      facts.resize(520, 150);
      facts.ShowVideoInfo("libx264", 640, 768, 25, 480);
      facts.ShowAudioInfo("aac", 44100, 128, true);
      shots.Window("video-info", facts);
      facts.hide();
    }
    // ---- end of the preview panel ----

    // ---- New-conversion wizard: page 1 on a file and on a DVD folder, then the filter page ----
    {
      gui::TFormNewConversion wizard(desktop.DataModule().ProfileList());
      wizard.SetSourceFile(clip);
      shots.Window("wizard-file", wizard);
      const std::string dvd = files + "/dvd";
      // The DVD page is shot only if the fixture script succeeds; its output is discarded.
      if (run("sh '" + sourceFolder + "/tests/support/make-dvd-fixture.sh' '" + dvd + "' >/dev/null 2>&1")) {
        wizard.tabSource->setCurrentWidget(wizard.tsDvd);
        wizard.tsDvd->OpenSource(dvd + "/DVD");
        shots.Window("wizard-dvd", wizard);
      } else {
        std::fprintf(stderr, "could not make the DVD folder\n");
      }
      // Made larger, as on today's screens: the preview grows with it.
      wizard.tabSource->setCurrentWidget(wizard.tsVideoFile);
      wizard.resize(1180, 720);
      // Waits for the preview to show a picture, then moves the slider to 6 and marks the start
      // there.
      pumpUntil([&] { return !wizard.FramePreview->VideoWindow->Picture().isNull(); });
      wizard.FramePreview->tbTime->setValue(6);
      wizard.FramePreview->actSetStart->trigger();
      pump(1200);  // the status line follows once a second
      shots.Window("wizard-resized", wizard);
      // The filter page previews a vertical flip.
      TFlipDialogs flip;
      // Installed for this block, so the new standard filter comes back with a vertical flip for
      // the filter page to preview.
      const base::TScopedService<profiles::IFilterDialogs> flipInstalled(profiles::FilterDialogsService(), flip);
      wizard.tmrUpdateTimer();
      wizard.btnNext->click();
      wizard.FilterPage->actNewStdFilter->trigger();
      // Gives the filter page time to redraw before the shot.
      pump(800);
      shots.Window("wizard-filters", wizard);
      wizard.hide();
    }
    // ---- end of the new-conversion wizard ----
    paused.Stop();
    pumpUntil([&] { return queue.Tasks().empty(); });
  }
  // The prompts installation ends after the desktop is gone and before the temporary folder is
  // deleted.
  promptsInstalled.reset();
  // Deletes the whole temporary folder: configuration, database, clip and converted files. The
  // screenshots are in the separate output folder and stay.
  std::filesystem::remove_all(root);
  return 0;
}
