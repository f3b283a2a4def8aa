/*
 * Builds the options dialog. A tree on the left selects a page of a stacked widget: "General"
 * holds the output folder and the completion alert, and "Performance" holds the priority, the
 * thread count and the conversions at once. LoadOptions copies the configuration into the controls
 * and must run before exec. StoreOptions copies the controls back, and ExecuteOptionsDialog runs
 * these steps and saves only on OK. A stored thread count or conversions setting that the controls
 * cannot show is remembered, and it is written back unchanged unless the user changes that
 * control.
 */
#include "gui/FormOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

#include "base/AppPaths.h"
#include "gui/DialogPlacement.h"
#include "gui/FolderEdit.h"
#include "tasks/AVConfiguration.h"
#include "tasks/RunSlots.h"

namespace vc::gui {

namespace {
// This is the top of the spin box's range. It is also the bound LoadOptions and StoreOptions use
// to decide whether a stored count can be shown.
constexpr int MaxThreadCount = 32;
constexpr int ThreadListRows = 10;  // entries the open conversions-at-once list shows at once

// The entry of the conversions-at-once list that shows a stored setting; none for a value the
// list has no entry for.
std::optional<int> conversionsIndex(int32_t setting) {
  // -1 maps to the last entry, "Unlimited", at index MaxConversionsAtOnce + 1. Values 0 to the
  // maximum map to their own index, and 0 is "Automatic". With a maximum of 16: -1 gives entry 17,
  // 5 gives entry 5, and -2 or 17 give none.
  if (setting == -1) return tasks::MaxConversionsAtOnce + 1;
  if (setting >= 0 && setting <= tasks::MaxConversionsAtOnce) return setting;
  return std::nullopt;
}

}  // namespace

TFormOptions::TFormOptions(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormOptions"));
  setWindowTitle(QStringLiteral("Options"));

  tvOptions = new QTreeWidget;
  tvOptions->setObjectName(QStringLiteral("tvOptions"));
  tvOptions->setHeaderHidden(true);
  // The two entries have no children, so no branch decoration is needed.
  tvOptions->setRootIsDecorated(false);
  tvOptions->setFixedWidth(130);
  tvOptions->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("General")}));
  tvOptions->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("Performance")}));

  plOptions = new QStackedWidget;
  plOptions->setObjectName(QStringLiteral("plOptions"));

  pgGeneral = new QWidget;
  pgGeneral->setObjectName(QStringLiteral("pgGeneral"));
  edtOutputFolder = new TFolderEdit;
  edtOutputFolder->setObjectName(QStringLiteral("edtOutputFolder"));
  edtOutputFolder->setMinimumWidth(300);
  chkAlert = new QCheckBox(QStringLiteral("Show Alert When Conversion Completed"));
  chkAlert->setObjectName(QStringLiteral("chkAlert"));
  chkAlert->setLayoutDirection(Qt::RightToLeft);  // the text left of the box
  auto* general = new QVBoxLayout(pgGeneral);
  general->addWidget(new QLabel(QStringLiteral("Output Folder")));
  general->addWidget(edtOutputFolder);
  general->addSpacing(8);
  general->addWidget(chkAlert, 0, Qt::AlignLeft);
  general->addStretch();

  pgPerformance = new QWidget;
  pgPerformance->setObjectName(QStringLiteral("pgPerformance"));
  tbPriority = new QSlider(Qt::Horizontal);
  tbPriority->setObjectName(QStringLiteral("tbPriority"));
  // Six notches, 0 to 5. A page step of 1 makes a click on the groove move one notch, not jump.
  tbPriority->setRange(0, 5);
  tbPriority->setPageStep(1);
  tbPriority->setTickPosition(QSlider::TicksBelow);
  tbPriority->setTickInterval(1);
  // The tooltip is refreshed for hovering. While the handle is being dragged, the value is shown
  // at the cursor straight away, because a tooltip set during a drag would not appear.
  connect(tbPriority, &QSlider::valueChanged, this, [this](int value) {
    tbPriority->setToolTip(QString::number(value));
    if (tbPriority->isSliderDown()) QToolTip::showText(QCursor::pos(), QString::number(value), tbPriority);
  });
  // A spin box: 33 counts as a list would open a pop-up taller than many screens.
  spnThreadCnt = new QSpinBox;
  spnThreadCnt->setObjectName(QStringLiteral("spnThreadCnt"));
  // 0 is the lowest value, so it shows the special text in place of a number.
  spnThreadCnt->setRange(0, MaxThreadCount);
  spnThreadCnt->setSpecialValueText(QStringLiteral("Automatic(use all CPU(s))"));
  // Every change counts as a touch, including setValue calls made in code. LoadOptions therefore
  // resets the flag after it sets the value.
  connect(spnThreadCnt, &QSpinBox::valueChanged, this, [this] { FThreadCountTouched = true; });
  cbbConversions = new QComboBox;
  cbbConversions->setObjectName(QStringLiteral("cbbConversions"));
  cbbConversions->setMaxVisibleItems(ThreadListRows);
  // The style sheet turns off the style's own pop-up, so setMaxVisibleItems is obeyed. The list
  // then scrolls after ten rows instead of showing every entry.
  cbbConversions->setStyleSheet(QStringLiteral("combobox-popup: 0;"));
  cbbConversions->setToolTip(QStringLiteral("Conversions that run at the same time; the others wait. "
                                            "Automatic runs one per processor core."));
  auto* performance = new QGridLayout(pgPerformance);
  performance->addWidget(new QLabel(QStringLiteral("Thread Priority")), 0, 0, 1, 3);
  performance->addWidget(new QLabel(QStringLiteral("Low")), 1, 0);
  performance->addWidget(tbPriority, 1, 1);
  performance->addWidget(new QLabel(QStringLiteral("High")), 1, 2);
  performance->addWidget(new QLabel(QStringLiteral("Thread Count")), 2, 0, 1, 3);
  performance->addWidget(spnThreadCnt, 3, 0, 1, 3);
  performance->addWidget(new QLabel(QStringLiteral("Conversions at once")), 4, 0, 1, 3);
  performance->addWidget(cbbConversions, 5, 0, 1, 3);
  performance->setRowStretch(6, 1);

  plOptions->addWidget(pgGeneral);
  plOptions->addWidget(pgPerformance);
  // A tree item's index doubles as the page index, since the items and the pages are added in the
  // same order. The null check covers a selection that is cleared.
  connect(tvOptions, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item) plOptions->setCurrentIndex(tvOptions->indexOfTopLevelItem(item));
  });

  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  // Enter in any field accepts the dialog.
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* pages = new QHBoxLayout;
  pages->addWidget(tvOptions);
  pages->addWidget(plOptions, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(pages);
  layout->addWidget(buttons);
  FixDialogBorder(*this);

  // The first entry selected and focused: "General" shows.
  tvOptions->setCurrentItem(tvOptions->topLevelItem(0));
  tvOptions->setFocus();
}

void TFormOptions::LoadOptions() {
  const tasks::TAVConfiguration& config = tasks::Configuration();
  FStoredThreadCount = config.PerformanceOptions.ThreadCount;
  // A stored count outside 0 to 32, for example 40, shows as 0 ("Automatic"). StoreOptions keeps
  // the 40 unless the box is then edited.
  const bool shown = FStoredThreadCount >= 0 && FStoredThreadCount <= MaxThreadCount;
  spnThreadCnt->setValue(shown ? FStoredThreadCount : 0);
  // This must follow setValue, which has just set the flag through the valueChanged connection.
  FThreadCountTouched = false;
  // Clearing first lets LoadOptions run again without doubling the entries.
  cbbConversions->clear();
  cbbConversions->addItem(QStringLiteral("Automatic"));
  for (int i = 1; i <= tasks::MaxConversionsAtOnce; ++i) cbbConversions->addItem(QString::number(i));
  cbbConversions->addItem(QStringLiteral("Unlimited"));
  FStoredConversions = config.PerformanceOptions.ConversionsAtOnce;
  // A setting with no entry shows "Automatic" and stays in FStoredConversions for StoreOptions.
  cbbConversions->setCurrentIndex(conversionsIndex(FStoredConversions).value_or(0));
  tbPriority->setValue(config.PerformanceOptions.ThreadPrority);
  edtOutputFolder->SetFolder(QString::fromStdString(config.OutputFolder));
  edtOutputFolder->SetInitialFolder(QString::fromStdString(base::HomeFolder()));
  chkAlert->setChecked(config.ShowAlert);
}

void TFormOptions::StoreOptions() {
  tasks::TAVConfiguration& config = tasks::Configuration();
  const bool shownAsStored = FStoredThreadCount >= 0 && FStoredThreadCount <= MaxThreadCount;
  // A stored count the box cannot show survives as long as the user leaves the box alone.
  if (shownAsStored || FThreadCountTouched) config.PerformanceOptions.ThreadCount = spnThreadCnt->value();
  const int conversions = cbbConversions->currentIndex();
  // Writes when the stored value had an entry, or when the user chose an entry other than
  // "Automatic". Example: a stored 40 shows "Automatic". Leaving it keeps 40, choosing "3" writes
  // 3, and choosing "Unlimited", whose index is above the maximum, writes -1.
  if (conversionsIndex(FStoredConversions) || conversions != 0)
    config.PerformanceOptions.ConversionsAtOnce = conversions > tasks::MaxConversionsAtOnce ? -1 : conversions;
  config.PerformanceOptions.ThreadPrority = tbPriority->value();
  config.OutputFolder = edtOutputFolder->Folder().toStdString();
  config.ShowAlert = chkAlert->isChecked();
}

// The dialog lives on the stack and is gone when the function returns. On Cancel the configuration
// is neither changed nor saved, and false is returned.
bool ExecuteOptionsDialog(QWidget* parent) {
  TFormOptions dialog(parent);
  dialog.LoadOptions();
  CentreOnDesktop(dialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.StoreOptions();
  tasks::Configuration().Save();
  return true;
}

}  // namespace vc::gui
