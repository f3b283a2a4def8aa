#include "gui/FormNewConversion.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <filesystem>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/Prompts.h"
#include "gui/FileDialogFilter.h"
#include "gui/FormEditProfile.h"
#include "gui/FramePreview.h"
#include "gui/FrameVideoInfo.h"
#include "gui/Guarded.h"
#include "gui/VirtualTreeEdit.h"
#include "gui/WizardBatchList.h"
#include "gui/WizardDvdTab.h"
#include "gui/WizardFilterPage.h"
#include "gui/WizardTrackChoice.h"
#include "gui/WizardModernChoice.h"
#include "media/AVProbe.h"
#include "media/StreamProtocol.h"
#include "media/StreamTable.h"
#include "profiles/AVCustomVideoProfile.h"
#include "profiles/AVProfileList.h"
#include "tasks/AVConfiguration.h"
#include "tasks/ConversionComposer.h"
#include "tasks/ConversionSettings.h"
#include "tasks/TargetNames.h"

namespace vc::gui {

const char* const kSourceFileFilter =
    "Video Files(*.flv;*.wmv;*.mp4;*.avi;*.mkv;*.mpg;*.mpeg;*.mov)|*.flv;*.wmv;*.mp4;*.avi;*.mkv;*.mpg;*.mpeg;*.mov|"
    "Picture Files(*.bmp;*.jpg;*.gif;*.tiff;*.png)|*.bmp;*.jpg;*.gif;*.tiff;*.png|Audio Files (*.wav;*.mp3)|*.wav;"
    "*.mp3|All Files(*.*)|*.*";

namespace {

constexpr int kUpdateInterval = 300;  // ms between two checks of the buttons of page 1

TChosenFiles chooseSource(QWidget* parent, const QString& filter) {
  std::vector<std::string> files;
  for (const QString& file : QFileDialog::getOpenFileNames(parent, QStringLiteral("Open"), QString(), filter))
    files.push_back(file.toStdString());
  return files;
}

// The wizard asks about an existing target when the user finishes, so the dialog does not ask too.
std::string chooseTarget(QWidget* parent, const std::string& current) {
  return QFileDialog::getSaveFileName(parent, QStringLiteral("Save to"), QString::fromStdString(current), QString(),
                                      nullptr, QFileDialog::DontConfirmOverwrite)
      .toStdString();
}

std::string chooseTargetFolderIn(QWidget* parent, const std::string& current) {
  return QFileDialog::getExistingDirectory(parent, QStringLiteral("Save to"), QString::fromStdString(current))
      .toStdString();
}

std::string text(const QLineEdit& edit) { return edit.text().toStdString(); }

void setText(QLineEdit& edit, const std::string& value) { edit.setText(QString::fromStdString(value)); }

bool isMediaFile(const std::string& file) { return media::ProbeSourceFile(file).Reason.empty(); }

template <size_t N>
const char* nameOf(const std::array<const char*, N>& names, size_t ordinal) {
  return ordinal < N ? names[ordinal] : "";
}

// The frame rate its name reads as: "Original" and anything else that is no number count as 0.
double frameRateNumber(profiles::TCustomFrameRate rate) {
  double value = 0;
  return base::TryParseDouble(nameOf(profiles::FrameRateNames, static_cast<size_t>(rate)), value) ? value : 0;
}

}  // namespace

TFormNewConversion::TFormNewConversion(profiles::TAVProfileList& profiles, QWidget* parent)
    : QDialog(parent),
      SourceFileDialog(chooseSource),
      TargetFileDialog(chooseTarget),
      TargetFolderDialog(chooseTargetFolderIn),
      FProfileList(profiles) {
  createControls();
  pages->setCurrentWidget(pgSettings);
  tabSource->setCurrentWidget(tsVideoFile);

  restoreCategory();
  vteCategory->OnChange = [this] { MoveTargetToCategory(); };

  {
    const QSignalBlocker blocker(cbbCategory);
    for (int i = 0; i < FProfileList.Categories.Count(); ++i)
      cbbCategory->addItem(QString::fromStdString(FProfileList.Categories[i]));
    cbbCategory->setCurrentIndex(cbbCategory->count() > 0 ? 0 : -1);
  }
  selectProfile(lastProfile());

  tmrUpdate = new QTimer(this);
  tmrUpdate->setInterval(kUpdateInterval);
  connect(tmrUpdate, &QTimer::timeout, this, [this] { tmrUpdateTimer(); });
  tmrUpdate->start();

  connect(edtSource, &QLineEdit::textChanged, this, [this] { Guarded([this] { sourceChange(); }); });
  connect(btnSource, &QToolButton::clicked, this, [this] { Guarded([this] { chooseSourceFile(); }); });
  connect(btnSavePath, &QToolButton::clicked, this, [this] { Guarded([this] { chooseTargetFile(); }); });
  connect(cbbCategory, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { cbbCategoryChange(); }); });
  connect(cbbProfile, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { cbbProfileChange(); }); });
  connect(edtSavePath, &QLineEdit::textChanged, this, [this] { tmrUpdateTimer(); });
  connect(btnEditProfile, &QToolButton::clicked, this, [this] { Guarded([this] { editProfile(); }); });
  // The preview and the proposed target follow the tab that names the source.
  connect(tabSource, &QTabWidget::currentChanged, this, [this] { Guarded([this] { sourceChange(); }); });
  tsDvd->OnScanStart = [this] { FramePreview->Close(); };
  tsDvd->OnTitleChange = [this] { sourceChange(); };
  // Another part of the same title: the preview plays it; the target's name does not depend on it.
  tsDvd->OnPartChange = [this] { UpdatePreview(); };

  // The preview shows what the conversion will make of the source: the filters go into its text.
  FilterPage->OnChange = [this] { FramePreview->SetVideoFilters(FilterPage->JoinFilterStrings()); };

  connect(btnNext, &QPushButton::clicked, this, [this] { showPage(pgFilter); });
  connect(btnBack, &QPushButton::clicked, this, [this] { showPage(pgSettings); });
  connect(btnFinish, &QPushButton::clicked, this, [this] { Guarded([this] { finish(); }); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  showPage(pgSettings);
  edtSource->setFocus();
  // The pages' own minimum is the least the wizard takes; the preview takes what is more.
  setMinimumSize(layout()->minimumSize());
  const tasks::TAVConfiguration& configuration = tasks::Configuration();
  const bool stored = configuration.WizardWidth > 0 && configuration.WizardHeight > 0;
  resize(QSize(stored ? configuration.WizardWidth : WizardDefaultWidth,
               stored ? configuration.WizardHeight : WizardDefaultHeight)
             .expandedTo(minimumSize()));
}

TFormNewConversion::~TFormNewConversion() {
  // The preview closes its input (and with it the title stream it read) before the stream made
  // last is released.
  FramePreview->Close();
  releaseDvdStream();
}

void TFormNewConversion::SetSourceFile(const std::string& file) {
  BatchList->Clear();
  setText(*edtSource, file);
}

bool TFormNewConversion::onDvdTab() const { return tabSource->currentWidget() == tsDvd; }

void TFormNewConversion::showPage(QWidget* page) {
  pages->setCurrentWidget(page);
  const bool first = page == pgSettings;
  btnBack->setVisible(!first);
  btnNext->setVisible(first);
  tmrUpdateTimer();
}

bool TFormNewConversion::IsSourceValid() const {
  if (IsBatch()) return true;  // the list holds only files that opened
  if (onDvdTab()) return tsDvd->HasTitle();
  std::error_code ec;
  const std::filesystem::path source(text(*edtSource));
  return !source.empty() && std::filesystem::exists(source, ec) && !std::filesystem::is_directory(source, ec);
}

bool TFormNewConversion::IsReady() const {
  return IsSourceValid() && !edtSavePath->text().trimmed().isEmpty() && HasProfile();
}

bool TFormNewConversion::HasProfile() const {
  const int index = cbbProfile->currentIndex();
  return index >= 0 && index < static_cast<int>(FProfiles.size());
}

profiles::TAVProfile& TFormNewConversion::CurrentProfile() const {
  VC_ASSERT(HasProfile());
  return *FProfiles[cbbProfile->currentIndex()];
}

void TFormNewConversion::tmrUpdateTimer() {
  const bool enabled = pages->currentWidget() != pgSettings || IsReady();
  btnNext->setEnabled(enabled);
  btnFinish->setEnabled(enabled);
}

void TFormNewConversion::sourceChange() {
  // The edit changes with every key typed: only a file that is there is opened for its tracks.
  const std::string source = onDvdTab() || IsBatch() ? std::string() : text(*edtSource);
  std::error_code ec;
  TrackChoice->SetSource(std::filesystem::is_regular_file(source, ec) ? source : std::string());
  UpdatePreview();
  UpdateTargetFile();
  tmrUpdateTimer();  // no need to wait for the timer to show what the new source allows
}

void TFormNewConversion::chooseSourceFile() {
  const std::vector<std::string> files = SourceFileDialog(this, QtFileFilter(kSourceFileFilter)).Files;
  if (files.size() > 1) return SetSourceFiles(files);
  if (files.empty()) return;
  const std::string& file = files.front();
  if (!isMediaFile(file)) {
    base::Prompts().ShowError("Invalid Video/Audio File");
    return;
  }
  SetSourceFile(file);
}

void TFormNewConversion::chooseTargetFile() {
  if (IsBatch()) return chooseTargetFolder();
  const std::string file = TargetFileDialog(this, text(*edtSavePath));
  if (!file.empty()) setText(*edtSavePath, file);
}

std::string TFormNewConversion::GetSourceUrl() {
  if (!onDvdTab()) return text(*edtSource);
  const std::string url = tasks::OpenDvdTitleStream(dvdChoice());
  releaseDvdStream();
  FDvdStream = media::ParseStreamUrl(url);
  return url;
}

void TFormNewConversion::releaseDvdStream() {
  if (FDvdStream != 0) media::StreamTable().Discard(FDvdStream);
  FDvdStream = 0;
}

void TFormNewConversion::UpdatePreview() {
  showSourceView();
  if (IsSourceValid() && !IsBatch())
    FramePreview->OpenFile(GetSourceUrl());
  else
    FramePreview->Close();
}

std::optional<std::string> TFormNewConversion::proposedTarget() {
  if (IsBatch()) return vteCategory->CategoryPath();
  if (!HasProfile()) return std::nullopt;
  const std::string extension = CurrentProfile().Extension();
  std::string name;
  if (!onDvdTab() && IsSourceValid())
    name = tasks::ReplaceExtension(text(*edtSource), extension);
  else if (onDvdTab() && tsDvd->HasTitle())
    name = tasks::ReplaceExtension(tasks::DvdTargetName(dvdChoice()), extension);
  else
    return std::nullopt;
  return tasks::FreeTargetName(tasks::MoveToFolder(vteCategory->CategoryPath(), name), Queue);
}

bool TFormNewConversion::proposeTarget() {
  const std::optional<std::string> proposed = proposedTarget();
  if (!proposed) return false;
  FProposedTarget = *proposed;
  setText(*edtSavePath, *proposed);
  return true;
}

void TFormNewConversion::UpdateTargetFile() {
  if (!proposeTarget()) MoveTargetToCategory();
}

void TFormNewConversion::MoveTargetToCategory() {
  // A name the wizard proposed is proposed afresh, free in the new folder.
  if (text(*edtSavePath) == FProposedTarget && proposeTarget()) return;
  if (IsBatch()) return;  // a folder the user chose stays
  setText(*edtSavePath, tasks::MoveToFolder(vteCategory->CategoryPath(), text(*edtSavePath)));
}

void TFormNewConversion::cbbCategoryChange() {
  {
    const QSignalBlocker blocker(cbbProfile);
    cbbProfile->clear();
    FProfiles = FProfileList.ProfilesOfCategory(cbbCategory->currentText().toStdString());
    for (const profiles::TAVProfile* profile : FProfiles)
      cbbProfile->addItem(QString::fromStdString(profile->Description));
    cbbProfile->setCurrentIndex(FProfiles.empty() ? -1 : 0);
  }
  cbbProfileChange();
}

void TFormNewConversion::cbbProfileChange() {
  // Both halves go: a profile without audio facts must not show the previous profile's.
  FrameVideoInfoDst->ClearVideoInfo();
  FrameVideoInfoDst->ClearAudioInfo();
  btnEditProfile->setEnabled(HasProfile() && CurrentProfile().IsCustom());
  ModernChoice->ShowProfile(HasProfile() ? &CurrentProfile() : nullptr);
  tmrUpdateTimer();
  if (!HasProfile()) return;
  const profiles::TAVProfile& profile = CurrentProfile();
  if (const auto* audio = dynamic_cast<const profiles::TAVCustomAudioProfile*>(&profile)) {
    FrameVideoInfoDst->ShowAudioInfo(profiles::EncoderName(audio->AudioEncoder),
                                     audio->SampleRate, audio->AudioBitrate,
                                     audio->AudioChannels != profiles::TCustomAudioChannels::mono1);
  }
  if (const auto* video = dynamic_cast<const profiles::TAVCustomVideoProfile*>(&profile)) {
    FrameVideoInfoDst->ShowVideoInfo(profiles::EncoderName(video->VideoEncoder),
                                     video->FrameWidth, video->VideoBitrate, frameRateNumber(video->FrameRate),
                                     video->FrameHeight);
  }
  if (edtSavePath->text().trimmed().isEmpty()) return;
  if (text(*edtSavePath) == FProposedTarget && proposeTarget()) return;
  if (IsBatch()) return;  // a folder has no extension to follow the profile
  setText(*edtSavePath, tasks::ReplaceExtension(text(*edtSavePath), profile.Extension()));
}

void TFormNewConversion::editProfile() {
  if (!HasProfile()) return;
  auto* custom = dynamic_cast<profiles::TAVCustomAudioProfile*>(&CurrentProfile());
  if (!custom) return;
  const profiles::TAVProfile* current = ShowProfileEditor(this, FProfileList, *custom);
  // The editor may have deleted, added or moved profiles: the boxes are filled afresh either way.
  selectProfile(current);
}

void TFormNewConversion::selectProfile(const profiles::TAVProfile* profile) {
  int category = -1;
  if (profile) {
    for (int i = 0; i < cbbCategory->count(); ++i)
      if (base::SameText(cbbCategory->itemText(i).toStdString(), profile->Category)) {
        category = i;
        break;
      }
  }
  if (category >= 0) {
    const QSignalBlocker blocker(cbbCategory);
    cbbCategory->setCurrentIndex(category);
  }
  cbbCategoryChange();
  if (category < 0) return;  // the category's first profile stays selected
  for (size_t i = 0; i < FProfiles.size(); ++i)
    if (FProfiles[i] == profile) {
      const QSignalBlocker blocker(cbbProfile);
      cbbProfile->setCurrentIndex(static_cast<int>(i));
      break;
    }
  cbbProfileChange();
}

const profiles::TAVProfile* TFormNewConversion::lastProfile() const {
  const tasks::TAVConfiguration& configuration = tasks::Configuration();
  if (configuration.LastProfile.empty()) return nullptr;
  for (const profiles::TAVProfile* profile : FProfileList.ProfilesOfCategory(configuration.LastProfileCategory))
    if (profile->Description == configuration.LastProfile) return profile;
  return nullptr;
}

void TFormNewConversion::restoreCategory() {
  vteCategory->SetCategoryPath(tasks::Configuration().OutputFolder);
  try {
    vteCategory->ShowCategory(tasks::Configuration().LastCategoryId);
  } catch (const std::exception&) {
    // Without the task database the conversion is filed under the root, as it would be anyway.
  }
}

void TFormNewConversion::rememberChoices(bool finished) {
  tasks::TAVConfiguration& configuration = tasks::Configuration();
  configuration.WizardWidth = width();
  configuration.WizardHeight = height();
  if (finished && HasProfile()) {
    configuration.LastProfileCategory = CurrentProfile().Category;
    configuration.LastProfile = CurrentProfile().Description;
    configuration.LastCategoryId = vteCategory->CategoryId();
  }
  configuration.Save();
}

void TFormNewConversion::done(int result) {
  // A configuration that cannot be written is reported; the wizard closes all the same.
  Guarded([&] { rememberChoices(result == QDialog::Accepted); });
  QDialog::done(result);
}

void TFormNewConversion::finish() {
  if (tsDvd->Scanning()) return;
  if (pages->currentWidget() == pgSettings && !IsReady()) return;
  if (IsBatch()) return finishBatch();
  // A part whose end lies at or before its start would convert nothing, or run backwards.
  if (FramePreview->SelEndTime() > 0 && FramePreview->SelEndTime() <= FramePreview->SelStartTime())
    throw base::EVelocastError("The end of the marked part must lie after its start");
  // Two tasks writing one file would spoil both; a user's file is replaced only when the user says so.
  const std::string target = text(*edtSavePath);
  if (tasks::TargetInQueue(target, Queue))
    throw base::EVelocastError(base::Format("%s is already the target of a task in the queue.", target.c_str()));
  std::error_code ec;
  if (std::filesystem::exists(target, ec) &&
      !base::Prompts().AskYesNo(base::Format("%s already exists. Do you want to replace it?", target.c_str())))
    return;
  FResult = GetConversionSettings();
  accept();
}

tasks::TDvdTitleChoice TFormNewConversion::dvdChoice() const {
  return {.Source = tsDvd->ScannedSource(),
          .Title = tsDvd->SelectedTitle(),
          .Angle = tsDvd->Angle(),
          .FirstChapter = tsDvd->FirstChapter(),
          .LastChapter = tsDvd->LastChapter()};
}

std::unique_ptr<tasks::TConversionSettings> TFormNewConversion::GetConversionSettings() {
  FramePreview->Close();
  tasks::TConversionRequest request = choicesRequest();
  if (onDvdTab())
    request.Dvd = dvdChoice();
  else
    request.SourceFile = text(*edtSource);
  request.StartSeconds = static_cast<double>(FramePreview->SelStartTime()) / 1000;  // ms to s
  request.EndSeconds = static_cast<double>(FramePreview->SelEndTime()) / 1000;
  request.TargetFile = text(*edtSavePath);
  // Track numbers are the one source's; a batch converts each file's default tracks.
  request.Tracks = TrackChoice->Choice();
  auto settings = tasks::ComposeConversion(request, tasks::Configuration());
  // The conversion has a title stream of its own; the preview's is no longer needed.
  releaseDvdStream();
  return settings;
}

tasks::TConversionRequest TFormNewConversion::choicesRequest() {
  tasks::TConversionRequest request;
  request.Profile = &CurrentProfile();
  // The filters chosen count on either page: going back to page 1 keeps them.
  request.VideoFilters = FilterPage->JoinFilterStrings();
  request.CategoryId = vteCategory->CategoryId();
  request.MaxSize = ModernChoice->Choice();
  return request;
}

void TFormNewConversion::reject() {
  if (tsDvd->Scanning()) return;
  QDialog::reject();
}

}  // namespace vc::gui
