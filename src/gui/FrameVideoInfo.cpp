/*
 * Builds a read-only view of a profile's settings as two equally wide group boxes of caption and
 * value pairs, video on the left and audio on the right. The Show methods format the given numbers
 * into the value labels, and each Clear method empties one side. The constructor clears both
 * sides, so a new frame shows no values.
 */
#include "gui/FrameVideoInfo.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "base/Format.h"

namespace vc::gui {

namespace {

// Value labels can be selected with the mouse so a shown value can be copied, and they carry
// object names so they can be found by name.
QLabel* valueLabel(const char* name) {
  auto* label = new QLabel;
  label->setObjectName(QString::fromLatin1(name));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// A group box of four captions, each beside its value label.
QGroupBox* factsBox(const QString& title, const std::initializer_list<std::pair<const char*, QLabel*>>& rows) {
  // Rows appear in the order given, and the labels become children of the box through its form
  // layout.
  auto* box = new QGroupBox(title);
  auto* form = new QFormLayout(box);
  form->setLabelAlignment(Qt::AlignLeft);
  for (const auto& [caption, label] : rows) form->addRow(QString::fromLatin1(caption), label);
  return box;
}

}  // namespace

TFrameVideoInfo::TFrameVideoInfo(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FrameVideoInfo"));
  lblVEncoder = valueLabel("lblVEncoder");
  lblFrameRate = valueLabel("lblFrameRate");
  lblFrameSize = valueLabel("lblFrameSize");
  lblVideoBitrate = valueLabel("lblVideoBitrate");
  lblAudioEncoder = valueLabel("lblAudioEncoder");
  lblChannels = valueLabel("lblChannels");
  lblSampleRate = valueLabel("lblSampleRate");
  lblAudioBitrate = valueLabel("lblAudioBitrate");

  QGroupBox* video = factsBox(QStringLiteral("Video Information"), {{"Video Encoder", lblVEncoder},
                                                                    {"Frame Rate", lblFrameRate},
                                                                    {"Frame Size", lblFrameSize},
                                                                    {"Bitrate(kbps)", lblVideoBitrate}});
  QGroupBox* audio = factsBox(QStringLiteral("Audio Information"), {{"Audio Encoder", lblAudioEncoder},
                                                                    {"Channels", lblChannels},
                                                                    {"Sample Rate", lblSampleRate},
                                                                    {"Bitrate(kbps)", lblAudioBitrate}});
  video->setObjectName(QStringLiteral("gbVideo"));
  audio->setObjectName(QStringLiteral("gbAudio"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(video, 1);  // two equal columns
  layout->addWidget(audio, 1);

  ClearVideoInfo();
  ClearAudioInfo();
}

void TFrameVideoInfo::ClearVideoInfo() {
  for (QLabel* label : {lblVEncoder, lblFrameRate, lblFrameSize, lblVideoBitrate}) label->clear();
}

void TFrameVideoInfo::ClearAudioInfo() {
  for (QLabel* label : {lblAudioEncoder, lblChannels, lblSampleRate, lblAudioBitrate}) label->clear();
}

// The parameters come in the order width, bit rate, frame rate, height, not width then height.
void TFrameVideoInfo::ShowVideoInfo(const std::string& encoder, int width, int bitrate, double frameRate, int height) {
  lblVEncoder->setText(QString::fromStdString(encoder));
  // A profile that keeps the source's size or rate stores 0 for it.
  const QString source = QStringLiteral("Source");
  // Either dimension at 0 or below shows "Source": 1280 by 0 gives "Source", while 1280 by 720
  // gives "1280x720".
  lblFrameSize->setText(width > 0 && height > 0 ? QString::fromStdString(base::Format("%dx%d", width, height))
                                                : source);
  // Always two decimals: 29.97 shows as "29.97" and 25 as "25.00"; 0 or below shows "Source".
  lblFrameRate->setText(frameRate > 0 ? QString::fromStdString(base::Format("%.2f", frameRate)) : source);
  // The bit rate is shown as given, with no "Source" case.
  lblVideoBitrate->setText(QString::number(bitrate));
}

void TFrameVideoInfo::ShowAudioInfo(const std::string& encoder, int sampleRate, double bitrate, bool stereo) {
  lblAudioEncoder->setText(QString::fromStdString(encoder));
  lblChannels->setText(stereo ? QStringLiteral("stereo") : QStringLiteral("mono"));
  lblSampleRate->setText(QString::number(sampleRate));
  // Uses the same shortest decimal text as the profile editor's audio bit-rate list, so both show
  // a value in the same way.
  lblAudioBitrate->setText(QString::fromStdString(base::ShortestDecimal(bitrate)));
}

}  // namespace vc::gui
