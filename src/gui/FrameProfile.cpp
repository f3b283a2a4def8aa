/*
 * Builds the editing panel for one custom profile and keeps it bound to that profile in both
 * directions. ShowProfile fills every control with FLoading set, so the change signals that
 * filling raises write nothing back. Each later user change runs frameChange, which copies every
 * box that has a selection and both edits into the profile, then refreshes the quality controls
 * through showQuality. Several boxes use their row number as an enum ordinal, the two encoder
 * boxes carry the ordinal as item data, and the bit-rate and sample-rate boxes match by text.
 * Without a profile the controls are cleared and the frame is disabled.
 */
#include "gui/FrameProfile.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/Format.h"
#include "profiles/AVCustomVideoProfile.h"
#include "profiles/ProfileCodecs.h"

namespace vc::gui {

namespace {

// A profile's sample rate is selected only when its decimal text equals one of these entries; any
// other rate leaves the box unselected.
const char* const kSampleRates[] = {"8000", "16000", "22050", "32000", "41000", "44100", "48000"};
// Audio bit rates in kbps, matched against the shortest decimal text of the profile's value, so an
// entry is selected only when that text equals it exactly.
const char* const kAudioBitrates[] = {"12.2", "32", "64", "80", "96", "112", "128", "160", "192", "224", "448"};
// Video bit rates in kbps, matched against the profile's whole-number bit rate; a value not listed
// leaves the box unselected, and frameChange then leaves the profile's bit rate as it was.
const char* const kVideoBitrates[] = {"128",  "192",  "256",  "384",  "512",  "640",  "768",  "900",
                                      "1000", "1200", "1500", "1800", "2000", "2500", "3000", "4000",
                                      "5000", "6000", "8000", "12000", "15000", "35000"};

// Turns any range of C strings into list entries in the same order, so row i is element i.
template <class Names>
QStringList texts(const Names& names) {
  QStringList list;
  for (const char* name : names) list << QString::fromLatin1(name);
  return list;
}

// Row i names profiles::FrameSizes[i]; frameChange relies on this order to index the table with
// the chosen row.
QStringList frameSizeNames() {
  QStringList list;
  for (const profiles::TFrameSize& size : profiles::FrameSizes) list << QString::fromLatin1(size.Name);
  return list;
}

// The encoders in offering order, each with its ordinal as the item's data: the ordinals of the
// encoders added after the first system do not follow on from its own.
template <class Choices>
QComboBox* encoderList(const char* name, const Choices& choices) {
  auto* box = new QComboBox;
  box->setObjectName(QString::fromLatin1(name));
  for (const auto& choice : choices) box->addItem(QString::fromLatin1(choice.Name), profiles::Ord(choice.Value));
  // No encoder is chosen until ShowProfile selects one by its ordinal.
  box->setCurrentIndex(-1);
  return box;
}

template <class E>
void selectEncoder(QComboBox& box, E value) {
  // findData gives -1 for an ordinal that is not offered, which leaves the box with no selection
  // rather than a wrong encoder.
  box.setCurrentIndex(box.findData(profiles::Ord(value)));
}

template <class E>
E chosenEncoder(const QComboBox& box) {
  // Reads the ordinal from the item data, not the row, because rows and ordinals differ; callers
  // check currentIndex first, since an empty selection gives an invalid QVariant whose toInt is 0.
  return static_cast<E>(box.currentData().toInt());
}

// A pick-only list of entries, none selected.
QComboBox* pickList(const char* name, const QStringList& entries) {
  auto* box = new QComboBox;
  box->setObjectName(QString::fromLatin1(name));
  box->addItems(entries);
  box->setCurrentIndex(-1);
  return box;
}

QLineEdit* lineEdit(const char* name) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

// Adds "caption" above control at cell (row, column) of a two-row-per-entry grid.
void addField(QGridLayout& grid, int row, int column, const char* caption, QWidget* control) {
  // Each logical row takes two grid rows: row 1 puts the caption at grid row 2 and the control at
  // grid row 3.
  grid.addWidget(new QLabel(QString::fromLatin1(caption)), row * 2, column);
  grid.addWidget(control, row * 2 + 1, column);
}

template <class E>
void selectOrdinal(QComboBox& box, E value) {
  // For boxes whose row equals the enum's ordinal; an ordinal past the last row, such as 7 in a
  // box of 5, clears the selection instead of passing an out-of-range row.
  const int ordinal = profiles::Ord(value);
  box.setCurrentIndex(ordinal < box.count() ? ordinal : -1);
}

}  // namespace

// Creates all controls first, then lays them out and wires every change to frameChange, ending
// with clearControls, so a new frame is empty and disabled until ShowProfile.
TFrameProfile::TFrameProfile(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FrameProfile"));
  edtDescription = lineEdit("edtDescription");
  edtExtension = lineEdit("edtExtension");
  cbbFormat = pickList("cbbFormat", texts(profiles::FormatNames));
  cbbSampleRate = pickList("cbbSampleRate", texts(kSampleRates));
  cbbAudioEncoder = encoderList("cbbAudioEncoder", profiles::AudioEncoderChoices);
  cbbChannels = pickList("cbbChannels", texts(profiles::ChannelNames));
  cbbAudioBitrate = pickList("cbbAudioBitrate", texts(kAudioBitrates));
  cbbFrameSize = pickList("cbbFrameSize", frameSizeNames());
  cbbVideoEncoder = encoderList("cbbVideoEncoder", profiles::VideoEncoderChoices);
  cbbFrameRate = pickList("cbbFrameRate", texts(profiles::FrameRateNames));
  cbbVideoBitrate = pickList("cbbVideoBitrate", texts(kVideoBitrates));
  cbbQualityMode = pickList("cbbQualityMode", texts(profiles::QualityModeNames));
  seQuality = new QSpinBox;
  seQuality->setObjectName(QStringLiteral("seQuality"));

  auto* general = new QGridLayout;
  addField(*general, 0, 0, "Description", edtDescription);
  addField(*general, 0, 1, "File Extension", edtExtension);
  addField(*general, 0, 2, "File Format", cbbFormat);
  // The description column gets twice the width of each of the other two (stretch 2:1:1).
  general->setColumnStretch(0, 2);
  general->setColumnStretch(1, 1);
  general->setColumnStretch(2, 1);

  gbAudio = new QGroupBox(QStringLiteral("Audio Settings"));
  gbAudio->setObjectName(QStringLiteral("gbAudio"));
  auto* audio = new QGridLayout(gbAudio);
  addField(*audio, 0, 0, "Sample Rate", cbbSampleRate);
  addField(*audio, 0, 1, "Audio Encoder", cbbAudioEncoder);
  addField(*audio, 1, 0, "Audio Channels", cbbChannels);
  addField(*audio, 1, 1, "Audio Bitrate(kbps)", cbbAudioBitrate);

  gbVideo = new QGroupBox(QStringLiteral("Video Settings"));
  gbVideo->setObjectName(QStringLiteral("gbVideo"));
  auto* video = new QGridLayout(gbVideo);
  addField(*video, 0, 0, "Frame Size", cbbFrameSize);
  addField(*video, 0, 1, "Video Encoder", cbbVideoEncoder);
  addField(*video, 1, 0, "Frame Rate", cbbFrameRate);
  addField(*video, 1, 1, "Video Bitrate(kbps)", cbbVideoBitrate);
  addField(*video, 2, 0, "Quality Mode", cbbQualityMode);
  addField(*video, 2, 1, "Quality (CRF, lower is better)", seQuality);

  auto* settings = new QHBoxLayout;
  settings->addWidget(gbAudio);
  settings->addWidget(gbVideo);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(general);
  layout->addLayout(settings);

  // These signals also fire while ShowProfile fills the boxes; FLoading makes frameChange return
  // at once in that case.
  for (QComboBox* box : {cbbFormat, cbbSampleRate, cbbAudioEncoder, cbbChannels, cbbAudioBitrate, cbbFrameSize,
                         cbbVideoEncoder, cbbFrameRate, cbbVideoBitrate, cbbQualityMode})
    connect(box, &QComboBox::currentIndexChanged, this, &TFrameProfile::frameChange);
  connect(seQuality, &QSpinBox::valueChanged, this, &TFrameProfile::frameChange);
  connect(edtExtension, &QLineEdit::textChanged, this, &TFrameProfile::frameChange);
  // frameChange runs first, so the owner is told after the profile already holds the new
  // description; the callback is skipped while loading or with no profile shown.
  connect(edtDescription, &QLineEdit::textChanged, this, [this](const QString& text) {
    frameChange();
    if (!FLoading && FProfile && OnDescriptionChange) OnDescriptionChange(text);
  });
  clearControls();
}

void TFrameProfile::clearControls() {
  // findChildren also reaches the combo boxes inside the two group boxes.
  for (QComboBox* box : findChildren<QComboBox*>()) box->setCurrentIndex(-1);
  // A 0..0 range forces the spin box to 0 without a separate setValue.
  seQuality->setRange(0, 0);
  edtDescription->clear();
  edtExtension->clear();
  setEnabled(false);
}

void TFrameProfile::ShowProfile(profiles::TAVCustomAudioProfile* profile) {
  // FLoading stays set for the whole fill, so the change signals it raises do not write
  // half-filled values back into the profile.
  FLoading = true;
  FProfile = profile;
  if (!profile) {
    clearControls();
    FLoading = false;
    return;
  }
  setEnabled(true);
  // Only a video profile has video settings; for an audio profile those boxes are emptied and then
  // disabled.
  auto* video = dynamic_cast<profiles::TAVCustomVideoProfile*>(profile);
  if (video) {
    selectOrdinal(*cbbFrameSize, video->FrameSize());
    selectEncoder(*cbbVideoEncoder, video->VideoEncoder);
    selectOrdinal(*cbbFrameRate, video->FrameRate);
    cbbVideoBitrate->setCurrentIndex(cbbVideoBitrate->findText(QString::number(video->VideoBitrate)));
  } else {
    for (QComboBox* box : {cbbFrameSize, cbbVideoEncoder, cbbFrameRate, cbbVideoBitrate}) box->setCurrentIndex(-1);
  }
  for (QComboBox* box : {cbbFrameSize, cbbVideoEncoder, cbbFrameRate, cbbVideoBitrate}) box->setEnabled(video != nullptr);
  // Runs after the video encoder box is set; it may also reset the profile's quality mode or
  // value, so showing a profile can change it.
  showQuality();
  selectEncoder(*cbbAudioEncoder, profile->AudioEncoder);
  selectOrdinal(*cbbChannels, profile->AudioChannels);
  // The audio bit rate is a double, so it is matched by its shortest decimal text, for example
  // 12.2 against the "12.2" entry.
  cbbAudioBitrate->setCurrentIndex(
      cbbAudioBitrate->findText(QString::fromStdString(base::ShortestDecimal(profile->AudioBitrate))));
  cbbSampleRate->setCurrentIndex(cbbSampleRate->findText(QString::number(profile->SampleRate)));
  edtDescription->setText(QString::fromStdString(profile->Description));
  edtExtension->setText(QString::fromStdString(profile->Extension()));
  selectOrdinal(*cbbFormat, profile->Format);
  FLoading = false;
}

void TFrameProfile::frameChange() {
  // Returns at once during ShowProfile's fill and when no profile is shown, so filling the
  // controls never writes to a profile.
  if (FLoading || !FProfile) return;
  profiles::TAVCustomAudioProfile& p = *FProfile;
  int32_t sampleRate = 0;
  // A box without a selection, or text that does not parse, leaves the profile's value as it was.
  if (cbbSampleRate->currentIndex() >= 0 && base::TryParseInt32(cbbSampleRate->currentText().toStdString(), sampleRate))
    p.SampleRate = sampleRate;
  if (cbbAudioEncoder->currentIndex() >= 0) p.AudioEncoder = chosenEncoder<profiles::TCustomAudioEncoder>(*cbbAudioEncoder);
  // Channels, format and frame rate are stored as their row number, which relies on each list
  // being in ordinal order.
  if (cbbChannels->currentIndex() >= 0)
    p.AudioChannels = static_cast<profiles::TCustomAudioChannels>(cbbChannels->currentIndex());
  if (cbbFormat->currentIndex() >= 0) p.Format = static_cast<profiles::TCustomAVFormat>(cbbFormat->currentIndex());
  double audioBitrate = 0;
  if (cbbAudioBitrate->currentIndex() >= 0 &&
      base::TryParseDouble(cbbAudioBitrate->currentText().toStdString(), audioBitrate))
    p.AudioBitrate = audioBitrate;
  // Both edits are written on every change, trimmed of leading and trailing spaces; an empty edit
  // writes an empty text.
  p.SetExtension(edtExtension->text().trimmed().toStdString());
  p.Description = edtDescription->text().trimmed().toStdString();

  auto* video = dynamic_cast<profiles::TAVCustomVideoProfile*>(FProfile);
  if (!video) return;
  // The row indexes FrameSizes directly, in frameSizeNames' order, and sets width and height
  // together.
  if (cbbFrameSize->currentIndex() >= 0) {
    const profiles::TFrameSize& size = profiles::FrameSizes[static_cast<size_t>(cbbFrameSize->currentIndex())];
    video->FrameWidth = size.Width;
    video->FrameHeight = size.Height;
  }
  if (cbbVideoEncoder->currentIndex() >= 0) video->VideoEncoder = chosenEncoder<profiles::TCustomVideoEncoder>(*cbbVideoEncoder);
  if (cbbFrameRate->currentIndex() >= 0)
    video->FrameRate = static_cast<profiles::TCustomFrameRate>(cbbFrameRate->currentIndex());
  int32_t videoBitrate = 0;
  if (cbbVideoBitrate->currentIndex() >= 0 &&
      base::TryParseInt32(cbbVideoBitrate->currentText().toStdString(), videoBitrate))
    video->VideoBitrate = videoBitrate;
  // The quality value is decided before the new mode is stored: comparing with the old mode
  // detects a switch into constant quality, which takes the encoder's default; any other change
  // takes the spin box value, but only while the spin box is enabled.
  if (cbbQualityMode->currentIndex() >= 0) {
    const auto mode = static_cast<profiles::TVideoQualityMode>(cbbQualityMode->currentIndex());
    const auto range = profiles::ConstantQualityRange(video->VideoEncoder);
    // Turned to constant quality, the encoder's own default is the start; the lowest value of
    // some scales is lossless.
    if (mode != video->QualityMode && mode == profiles::TVideoQualityMode::vqConstantQuality && range)
      video->VideoQuality = range->Default;
    else if (seQuality->isEnabled())
      video->VideoQuality = seQuality->value();
    // Stored last so that the comparison above still sees the old mode.
    video->QualityMode = mode;
  }
  // The encoder or the mode may have changed what the quality controls offer.
  FLoading = true;
  // showQuality sets selections and the spin box, whose signals would enter frameChange again;
  // FLoading set just before makes those calls return at once.
  showQuality();
  FLoading = false;
}

void TFrameProfile::showQuality() {
  auto* video = dynamic_cast<profiles::TAVCustomVideoProfile*>(FProfile);
  // An audio-only profile has no range, so every quality control ends up disabled.
  const auto range = video ? profiles::ConstantQualityRange(video->VideoEncoder) : std::nullopt;
  // An encoder without the mode goes back to its bit rate: the profile could not be applied otherwise.
  if (video && !range) video->QualityMode = profiles::TVideoQualityMode::vqBitrate;
  const bool constant = range && video->QualityMode == profiles::TVideoQualityMode::vqConstantQuality;
  // A stored quality outside the encoder's scale is replaced by its default; for example 60 on a
  // 0..51 scale with default 23 becomes 23.
  if (constant && (video->VideoQuality < range->Lowest || video->VideoQuality > range->Highest))
    video->VideoQuality = range->Default;
  if (video)
    selectOrdinal(*cbbQualityMode, video->QualityMode);
  else
    cbbQualityMode->setCurrentIndex(-1);
  // The mode box is usable only when the encoder offers constant quality.
  cbbQualityMode->setEnabled(range.has_value());
  seQuality->setRange(range ? range->Lowest : 0, range ? range->Highest : 0);
  // Outside constant quality the spin box shows its minimum and is disabled, so frameChange does
  // not read it.
  seQuality->setValue(constant ? video->VideoQuality : seQuality->minimum());
  seQuality->setEnabled(constant);
  // Bit rate and constant quality exclude each other: the bit-rate box is enabled only for a video
  // profile that is not in constant quality.
  cbbVideoBitrate->setEnabled(video != nullptr && !constant);
}

}  // namespace vc::gui
