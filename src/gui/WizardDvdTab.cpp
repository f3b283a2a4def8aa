/*
 * Lets the user choose a DVD source, either a listed drive or a folder or image opened through a
 * dialog, then scans its titles and offers the title, angle and chapter range to convert. FSources
 * holds the sources in the same order as the drive box's items, and FDvdIndex marks the one
 * scanned last. A scan fills the title box and empties the three number boxes. Choosing a title
 * refills those boxes and reports OnTitleChange. User changes to angle or chapters go through
 * partChange, which keeps the chapter range in order and reports OnPartChange. Signals are blocked
 * around programmatic refills, so only the intended handlers run.
 */
#include "gui/WizardDvdTab.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>

#include "base/Errors.h"
#include "base/Format.h"
#include "gui/Guarded.h"

namespace vc::gui {

namespace {

// A cancelled dialog gives an empty path, which openSourceFromDialog treats as no choice.
std::string chooseDvdSource(QWidget* parent, bool isoImage) {
  const QString path = isoImage ? QFileDialog::getOpenFileName(parent, QStringLiteral("Open DVD Image"), QString(),
                                                               QStringLiteral("ISO Images (*.iso);;All Files (*)"))
                                : QFileDialog::getExistingDirectory(parent, QStringLiteral("Open DVD Folder"));
  return path.toStdString();
}

// While a source is scanned the tab takes no input and the busy cursor shows; both come back
// however the scan ends.
class TBusyTab final {
 public:
  explicit TBusyTab(QWidget& tab) : FTab(tab) {
    FTab.setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~TBusyTab() {
    QApplication::restoreOverrideCursor();
    FTab.setEnabled(true);
  }
  TBusyTab(const TBusyTab&) = delete;
  TBusyTab& operator=(const TBusyTab&) = delete;

 private:
  QWidget& FTab;
};

// Sets a flag for its own lifetime; titleChange uses it on FScanning so the index changes it makes
// do not run partChange.
class TFlagScope final {
 public:
  explicit TFlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
};

QComboBox* numberBox(const char* name, bool enabled) {
  auto* box = new QComboBox;
  box->setObjectName(QString::fromUtf8(name));
  box->setEnabled(enabled);
  return box;
}

// Items are numbered 1 to count and filled with signals blocked, so refilling runs no
// currentIndexChanged handler; a count of 0 leaves the box empty and disabled.
void fillNumbers(QComboBox& box, int count) {
  const QSignalBlocker blocker(box);
  box.clear();
  for (int i = 1; i <= count; ++i) box.addItem(QString::number(i));
  box.setEnabled(count > 0);
}

// Reads the shown number, not the index; an empty box has no number to parse, so fallback is
// returned.
int32_t shownNumber(const QComboBox& box, int32_t fallback) {
  bool ok = false;
  const int value = box.currentText().toInt(&ok);
  return ok ? value : fallback;
}

}  // namespace

// DvdSourceDialog starts as the real file dialogs; because it is a replaceable function member,
// another chooser can take its place.
TWizardDvdTab::TWizardDvdTab(QWidget* parent) : QWidget(parent), DvdSourceDialog(chooseDvdSource) {
  setObjectName(QStringLiteral("tsDvd"));
  FCbbDvd = new QComboBox;
  FCbbDvd->setObjectName(QStringLiteral("cbbDvd"));
  FCbbDvd->setPlaceholderText(QStringLiteral("Choose a DVD"));
  btnOpenDvd = new QToolButton;
  btnOpenDvd->setObjectName(QStringLiteral("btnOpenDvd"));
  btnOpenDvd->setText(QStringLiteral("..."));
  btnOpenDvd->setToolTip(QStringLiteral("Open a DVD folder or image"));
  // With InstantPopup, clicking the button opens the menu directly.
  btnOpenDvd->setPopupMode(QToolButton::InstantPopup);
  auto* openMenu = new QMenu(btnOpenDvd);
  QAction* openFolder = openMenu->addAction(QStringLiteral("Open VIDEO_TS Folder..."));
  openFolder->setObjectName(QStringLiteral("actOpenDvdFolder"));
  QAction* openImage = openMenu->addAction(QStringLiteral("Open ISO Image..."));
  openImage->setObjectName(QStringLiteral("actOpenDvdImage"));
  btnOpenDvd->setMenu(openMenu);
  // Both actions run through Guarded, since OpenSource and ScanDvd throw on failure.
  connect(openFolder, &QAction::triggered, this, [this] { Guarded([this] { openSourceFromDialog(false); }); });
  connect(openImage, &QAction::triggered, this, [this] { Guarded([this] { openSourceFromDialog(true); }); });

  cbbTitle = numberBox("cbbTitle", true);
  // Offered once a title fills them: a title converts from its first chapter through its last in
  // its first angle unless the user picks another part.
  cbbAngle = numberBox("cbbAngle", false);
  cbbChapter = numberBox("cbbChapter", false);
  cbbThrough = numberBox("cbbThrough", false);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Driver:")), 0, 0);
  auto* driveRow = new QHBoxLayout;
  driveRow->addWidget(FCbbDvd, 1);
  driveRow->addWidget(btnOpenDvd);
  grid->addLayout(driveRow, 0, 1, 1, 5);
  grid->addWidget(new QLabel(QStringLiteral("Title:")), 1, 0);
  grid->addWidget(cbbTitle, 1, 1, 1, 5);
  grid->addWidget(new QLabel(QStringLiteral("Angle:")), 2, 0);
  grid->addWidget(cbbAngle, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Chapter:")), 2, 2);
  grid->addWidget(cbbChapter, 2, 3);
  grid->addWidget(new QLabel(QStringLiteral("Through:")), 2, 4);
  grid->addWidget(cbbThrough, 2, 5);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  grid->setColumnStretch(5, 1);
  grid->setRowStretch(3, 1);

  for (const media::TDvdSource& source : media::ListDvdDrives()) addSource(source);
  // No item is current after the drives are listed, so nothing is scanned until the user picks a
  // source.
  FCbbDvd->setCurrentIndex(-1);  // nothing scanned yet
  // activated is emitted only for a user's choice, so setDriveSelection never starts a scan.
  connect(FCbbDvd, &QComboBox::activated, this, [this](int index) { Guarded([this, index] { ScanDvd(index); }); });
  connect(cbbTitle, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { titleChange(); }); });
  // The angle handler passes no box, so it only reports OnPartChange and leaves the chapter range
  // alone.
  connect(cbbAngle, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { partChange(nullptr); }); });
  connect(cbbChapter, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { partChange(cbbChapter); }); });
  connect(cbbThrough, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { partChange(cbbThrough); }); });
}

TWizardDvdTab::~TWizardDvdTab() = default;

void TWizardDvdTab::addSource(const media::TDvdSource& source) {
  // FSources and the box's items grow together, so index i of both names the same source.
  FSources.push_back(source);
  const QSignalBlocker blocker(FCbbDvd);
  FCbbDvd->addItem(QString::fromStdString(media::DvdSourceCaption(source)));
}

void TWizardDvdTab::setDriveSelection(int index) {
  const QSignalBlocker blocker(FCbbDvd);
  FCbbDvd->setCurrentIndex(index);
}

void TWizardDvdTab::openSourceFromDialog(bool isoImage) {
  const std::string path = DvdSourceDialog(this, isoImage);
  if (!path.empty()) OpenSource(path);
}

void TWizardDvdTab::OpenSource(const std::string& path) {
  const std::optional<media::TDvdSource> source = media::DvdSourceFromPath(path);
  if (!source)
    throw base::EVelocastError(
        base::Format("%s holds no DVD-Video (a VIDEO_TS folder or an ISO image).", path.c_str()));
  // A source already listed is selected again rather than added twice; the match uses the Path
  // returned by DvdSourceFromPath, not the given path text.
  auto known = std::find_if(FSources.begin(), FSources.end(),
                            [&](const media::TDvdSource& s) { return s.Path == source->Path; });
  if (known == FSources.end()) {
    addSource(*source);
    // push_back may reallocate, so the iterator is taken again from the grown vector.
    known = FSources.end() - 1;
  }
  const int index = static_cast<int>(known - FSources.begin());
  setDriveSelection(index);
  ScanDvd(index);
}

void TWizardDvdTab::ScanDvd(int index) {
  // Rescanning the source scanned last is skipped, so picking the same drive again keeps the
  // chosen title and parts; an out-of-range index also does nothing.
  if (index < 0 || index >= static_cast<int>(FSources.size()) || index == FDvdIndex) return;
  // OnScanStart runs before the scan, even when the scan then fails.
  if (OnScanStart) OnScanStart();
  std::vector<media::TDvdTitle> titles;
  {
    const TBusyTab busy(*this);
    try {
      titles = media::ListDvdTitles(FSources[index].Path);
    } catch (...) {
      // The titles shown stay those of the source scanned last, and so does the selection.
      setDriveSelection(FDvdIndex);
      // The error is rethrown after the drive box is restored; TBusyTab's destructor still
      // re-enables the tab and restores the cursor as the exception leaves the block.
      throw;
    }
    // These are updated only after ListDvdTitles succeeds, so a failed scan leaves the earlier
    // source's state whole.
    FDvdIndex = index;
    FScannedSource = FSources[index];
    FTitleList = std::move(titles);
    {
      const QSignalBlocker blocker(cbbTitle);
      cbbTitle->clear();
      for (const media::TDvdTitle& title : FTitleList)
        cbbTitle->addItem(QString::fromStdString(media::DvdTitleCaption(title)));
      // No title is current while the list fills, and the blocker keeps titleChange from running
      // partway through.
      cbbTitle->setCurrentIndex(-1);
    }
    // The number boxes stay empty until a title is chosen, so Angle and FirstChapter fall back to
    // 1 in the meantime.
    fillNumbers(*cbbAngle, 0);
    fillNumbers(*cbbChapter, 0);
    fillNumbers(*cbbThrough, 0);
  }
  // The tab takes input again before the title change, which may open the preview.
  if (cbbTitle->count() > 0) cbbTitle->setCurrentIndex(0);  // runs the title change
}

bool TWizardDvdTab::HasTitle() const {
  const int index = cbbTitle->currentIndex();
  // The index is also checked against FTitleList, so -1 or any index past the list counts as no
  // title.
  return index >= 0 && index < static_cast<int>(FTitleList.size());
}

const media::TDvdTitle& TWizardDvdTab::SelectedTitle() const {
  // Callers must check HasTitle first.
  VC_ASSERT(HasTitle());
  return FTitleList[cbbTitle->currentIndex()];
}

int32_t TWizardDvdTab::Angle() const { return shownNumber(*cbbAngle, 1); }
int32_t TWizardDvdTab::FirstChapter() const { return shownNumber(*cbbChapter, 1); }
int32_t TWizardDvdTab::LastChapter() const {
  // Without a shown end chapter, the last chapter of the title is used: a 12-chapter title with an
  // empty Through box gives 12.
  return shownNumber(*cbbThrough, HasTitle() ? static_cast<int32_t>(SelectedTitle().Chapters.size()) : 1);
}

void TWizardDvdTab::titleChange() {
  if (!HasTitle()) return;
  // FScanning is true only while the boxes are set below, so partChange ignores the index changes
  // made here.
  const TFlagScope scanning(FScanning);
  const media::TDvdTitle& title = SelectedTitle();
  fillNumbers(*cbbAngle, title.AngleCount);
  // An empty box takes index -1, meaning no current item.
  cbbAngle->setCurrentIndex(cbbAngle->count() > 0 ? 0 : -1);
  const int chapters = static_cast<int>(title.Chapters.size());
  fillNumbers(*cbbChapter, chapters);
  cbbChapter->setCurrentIndex(chapters > 0 ? 0 : -1);
  fillNumbers(*cbbThrough, chapters);
  // Selects the last chapter: 12 chapters selects index 11, shown as 12. A title without chapters
  // gets -1, meaning none.
  cbbThrough->setCurrentIndex(chapters - 1);
  // OnTitleChange is reported once, after all three boxes are set.
  if (OnTitleChange) OnTitleChange();
}

// The range stays in order: the chapter box the user did not touch follows the one they did.
void TWizardDvdTab::partChange(QComboBox* changed) {
  // Index changes made by titleChange, or made while no title is chosen, are ignored.
  if (FScanning || !HasTitle()) return;
  // Example: with Chapter 2 through 5, setting Chapter to 7 moves Through to 7, and setting
  // Through to 1 moves Chapter to 1.
  if (changed && cbbChapter->currentIndex() > cbbThrough->currentIndex()) {
    QComboBox* other = changed == cbbChapter ? cbbThrough : cbbChapter;
    // The blocker keeps the follow-up change from running partChange again, so OnPartChange fires
    // once.
    const QSignalBlocker blocker(other);
    other->setCurrentIndex(changed->currentIndex());
  }
  if (OnPartChange) OnPartChange();
}

}  // namespace vc::gui
