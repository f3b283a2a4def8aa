// The wizard's controls and pages.
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/FormNewConversion.h"
#include "gui/FramePreview.h"
#include "gui/FrameVideoInfo.h"
#include "gui/Guarded.h"
#include "gui/VirtualTreeEdit.h"
#include "gui/WizardBatchList.h"
#include "gui/WizardDvdTab.h"
#include "gui/WizardFilterPage.h"
#include "gui/WizardModernChoice.h"
#include "gui/WizardTrackChoice.h"

namespace vc::gui {

namespace {

QLabel* pageTitle(const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text));
  QFont font = label->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.25);
  label->setFont(font);
  return label;
}

QToolButton* browseButton(const char* name, const char* tip) {
  auto* button = new QToolButton;
  button->setObjectName(QString::fromUtf8(name));
  button->setText(QStringLiteral("..."));
  button->setToolTip(QString::fromUtf8(tip));
  return button;
}

QPushButton* pageButton(const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption));
  button->setObjectName(QString::fromUtf8(name));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// Builds the "Video File" tab. The stretch on column 1 gives the spare width to the read-only path
// field. The stretch on the empty row 1 holds the input row at the top of the tab.
QWidget* TFormNewConversion::createSourceFileTab() {
  auto* tab = new QWidget;
  tab->setObjectName(QStringLiteral("tsVideoFile"));
  edtSource = new QLineEdit;
  edtSource->setObjectName(QStringLiteral("edtSource"));
  edtSource->setReadOnly(true);  // a source is chosen, not typed
  btnSource = browseButton("btnSource", "Choose the source file");
  auto* grid = new QGridLayout(tab);
  grid->addWidget(new QLabel(QStringLiteral("Input File:")), 0, 0);
  grid->addWidget(edtSource, 0, 1);
  grid->addWidget(btnSource, 0, 2);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(1, 1);
  return tab;
}

// Assigns the settings page's member widgets. IsBatch tests tabSource's current widget against
// tsVideoFile, so the tab added here must be that very widget. Because it is added first, it is
// the tab shown at the start.
QWidget* TFormNewConversion::createSettingsPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("pgSettings"));

  tabSource = new QTabWidget;
  tabSource->setObjectName(QStringLiteral("tabSource"));
  tsVideoFile = createSourceFileTab();
  tsDvd = new TWizardDvdTab;
  tabSource->addTab(tsVideoFile, QStringLiteral("Video File"));
  tabSource->addTab(tsDvd, QStringLiteral("Dvd"));

  cbbCategory = new QComboBox;
  cbbCategory->setObjectName(QStringLiteral("cbbCategory"));
  cbbProfile = new QComboBox;
  cbbProfile->setObjectName(QStringLiteral("cbbProfile"));
  // The combo sizes itself to about 24 characters plus an icon, not to its longest entry, so a
  // long profile name cannot widen the whole page.
  cbbProfile->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbbProfile->setMinimumContentsLength(24);
  btnEditProfile = browseButton("btnEditProfile", "Edit the profile");
  edtSavePath = new QLineEdit;
  edtSavePath->setObjectName(QStringLiteral("edtSavePath"));
  btnSavePath = browseButton("btnSavePath", "Choose the target file");

  auto* choices = new QGridLayout;
  choices->addWidget(new QLabel(QStringLiteral("Profile:")), 0, 0);
  auto* profileRow = new QHBoxLayout;
  profileRow->addWidget(cbbCategory);
  profileRow->addWidget(cbbProfile, 1);
  profileRow->addWidget(btnEditProfile);
  choices->addLayout(profileRow, 0, 1);
  vteCategory = new TVirtualTreeEdit;
  vteCategory->setObjectName(QStringLiteral("vteCategory"));
  vteCategory->setToolTip(QStringLiteral("The history category the conversion is filed into"));
  choices->addWidget(new QLabel(QStringLiteral("Category:")), 1, 0);
  choices->addWidget(vteCategory, 1, 1);
  choices->addWidget(new QLabel(QStringLiteral("Save to:")), 2, 0);
  auto* targetRow = new QHBoxLayout;
  targetRow->addWidget(edtSavePath, 1);
  targetRow->addWidget(btnSavePath);
  choices->addLayout(targetRow, 2, 1);
  choices->setColumnStretch(1, 1);

  FrameVideoInfoDst = new TFrameVideoInfo;
  FrameVideoInfoDst->setObjectName(QStringLiteral("FrameVideoInfoDst"));

  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pageTitle("Select Source File"));
  layout->addWidget(tabSource);
  layout->addLayout(choices);
  // TrackChoice is created and assigned inside the call, so the member is set the moment the
  // widget joins the layout.
  layout->addWidget(TrackChoice = new TWizardTrackChoice);
  layout->addWidget(new QLabel(QStringLiteral("Profile Settings:")));
  layout->addWidget(FrameVideoInfoDst);
  layout->addWidget(ModernChoice = new TWizardModernChoice);
  layout->addStretch(1);  // the room a larger wizard gives goes to the preview, not to empty boxes
  return page;
}

QWidget* TFormNewConversion::createFilterPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("pgFilter"));
  FilterPage = new TWizardFilterPage;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pageTitle("Filters Settings"));
  layout->addWidget(FilterPage, 1);
  return page;
}

// Stacks the settings page at index 0 and the filter page at index 1. Next to the stack it sets
// the column that holds either the preview or the batch list, and below them the row of page
// buttons.
void TFormNewConversion::createControls() {
  setObjectName(QStringLiteral("FormNewConversion"));
  setWindowTitle(QStringLiteral("New Conversion Wizard"));
  pgSettings = createSettingsPage();
  pgFilter = createFilterPage();
  pages = new QStackedWidget;
  pages->addWidget(pgSettings);
  pages->addWidget(pgFilter);
  // One preview beside both pages: the marks made on page 1 stay, and page 2 shows its filters.
  FramePreview = new TFramePreview;
  FramePreview->setObjectName(QStringLiteral("FramePreview"));
  FramePreview->setMinimumSize(400, 360);
  // With several sources their list stands where the preview is.
  BatchList = new TWizardBatchList;
  // The list takes the preview's minimum size. When showSourceView swaps one for the other, the
  // wizard's minimum does not change.
  BatchList->setMinimumSize(FramePreview->minimumSize());
  // The list stays hidden until showSourceView finds a batch; only then does it hide the preview.
  BatchList->hide();
  auto* columns = new QHBoxLayout;
  // Spare width splits 2 to 3 between the pages and the source view. Only one of the two views
  // that get 3 is visible at a time, so the split is effectively 2:3.
  columns->addWidget(pages, 2);
  columns->addWidget(FramePreview, 3);
  columns->addWidget(BatchList, 3);

  btnBack = pageButton("btnBack", "< &Back");
  btnNext = pageButton("btnNext", "&Filter >");
  btnFinish = pageButton("btnFinish", "&Start Convert");
  btnCancel = pageButton("btnCancel", "Cancel");
  auto* buttons = new QHBoxLayout;
  // The leading stretch pushes the four buttons to the right edge, in the order the loop adds
  // them.
  buttons->addStretch(1);
  for (QPushButton* button : {btnBack, btnNext, btnFinish, btnCancel}) buttons->addWidget(button);

  auto* layout = new QVBoxLayout(this);
  // The columns take all the spare height, and the button row keeps its natural height.
  layout->addLayout(columns, 1);
  layout->addLayout(buttons);
}

}  // namespace vc::gui
