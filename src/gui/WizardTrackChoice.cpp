/*
 * Fills three boxes from the source file's tracks as read by media::ListSourceTracks, and turns
 * what the user picked into a tasks::TTrackChoice. SetSource resets FTracks and refills the boxes.
 * updateEnabled then enables each box only when it has something to choose, and Choice reads a box
 * only under the same track-count tests. cbbSubtitleUse's index is cast straight to TSubtitleUse,
 * so its items must keep that enum's order.
 */
#include "gui/WizardTrackChoice.h"

#include <QComboBox>
#include <QFormLayout>

#include "base/Errors.h"

namespace vc::gui {

namespace {

// "2: eng, aac, 2 channels, Stereo (default)"
QString caption(const media::TSourceTrack& track) {
  QStringList parts;
  if (!track.Language.empty()) parts << QString::fromStdString(track.Language);
  parts << QString::fromStdString(track.Codec);
  // A channel count of 0 or less adds no part. For example, track 3 with codec "ac3", 6 channels
  // and no language or title gives "3: ac3, 6 channels".
  if (track.Channels == 1) parts << QStringLiteral("1 channel");
  if (track.Channels > 1) parts << QStringLiteral("%1 channels").arg(track.Channels);
  if (!track.Title.empty()) parts << QString::fromStdString(track.Title);
  QString text = QStringLiteral("%1: %2").arg(track.Number).arg(parts.join(QStringLiteral(", ")));
  if (track.Default) text += QStringLiteral(" (default)");
  return text;
}

}  // namespace

TWizardTrackChoice::TWizardTrackChoice(QWidget* parent) : QGroupBox(QStringLiteral("Tracks"), parent) {
  setObjectName(QStringLiteral("TrackChoice"));
  cbbAudioTrack = new QComboBox;
  cbbAudioTrack->setObjectName(QStringLiteral("cbbAudioTrack"));
  cbbSubtitleTrack = new QComboBox;
  cbbSubtitleTrack->setObjectName(QStringLiteral("cbbSubtitleTrack"));
  cbbSubtitleUse = new QComboBox;
  cbbSubtitleUse->setObjectName(QStringLiteral("cbbSubtitleUse"));
  cbbSubtitleUse->addItems({QStringLiteral("As the profile has them"), QStringLiteral("Kept where the target takes them"),
                            QStringLiteral("Burned into the picture"), QStringLiteral("Left out")});
  auto* layout = new QFormLayout(this);
  layout->addRow(QStringLiteral("Audio:"), cbbAudioTrack);
  layout->addRow(QStringLiteral("Subtitles:"), cbbSubtitleTrack);
  layout->addRow(QString(), cbbSubtitleUse);
  // Changing what becomes of the subtitles turns the subtitle track box on or off.
  connect(cbbSubtitleUse, &QComboBox::currentIndexChanged, this, [this] { updateEnabled(); });
  // With no file, the group starts empty and hidden.
  SetSource("");
}

void TWizardTrackChoice::SetSource(const std::string& file) {
  // Cleared first, so an unreadable file leaves no tracks instead of the previous file's tracks.
  FTracks = {};
  if (!file.empty()) {
    try {
      FTracks = media::ListSourceTracks(file);
    } catch (const base::EVelocastError&) {
      // The wizard's probe reports a file it cannot read; here it only has no tracks to offer.
    }
  }
  cbbAudioTrack->clear();
  for (const auto& track : FTracks.Audio) cbbAudioTrack->addItem(caption(track), track.Number);
  // When the default number matches no item, findData gives -1 and the box shows no selection.
  cbbAudioTrack->setCurrentIndex(cbbAudioTrack->findData(media::DefaultTrackNumber(FTracks.Audio)));
  cbbSubtitleTrack->clear();
  for (const auto& track : FTracks.Subtitles) cbbSubtitleTrack->addItem(caption(track), track.Number);
  // Each new source starts again at "As the profile has them".
  cbbSubtitleUse->setCurrentIndex(static_cast<int>(tasks::TSubtitleUse::AsProfile));
  // A single audio track and no subtitles leaves nothing to pick, so the group is hidden.
  setVisible(FTracks.Audio.size() > 1 || !FTracks.Subtitles.empty());
  updateEnabled();
}

void TWizardTrackChoice::updateEnabled() {
  cbbAudioTrack->setEnabled(FTracks.Audio.size() > 1);
  cbbSubtitleUse->setEnabled(!FTracks.Subtitles.empty());
  const auto use = static_cast<tasks::TSubtitleUse>(cbbSubtitleUse->currentIndex());
  // A track matters only for Keep or Burn; the other choices leave the subtitle track box
  // disabled.
  cbbSubtitleTrack->setEnabled(use == tasks::TSubtitleUse::Keep || use == tasks::TSubtitleUse::Burn);
}

tasks::TTrackChoice TWizardTrackChoice::Choice() const {
  tasks::TTrackChoice choice;
  // With one audio track there is nothing to choose: the options stay as they always were.
  if (FTracks.Audio.size() > 1) choice.AudioTrack = cbbAudioTrack->currentData().toInt();
  if (!FTracks.Subtitles.empty()) {
    // Choice leaves the subtitle fields at their defaults when the source has no subtitles,
    // matching the disabled boxes.
    choice.Subtitles = static_cast<tasks::TSubtitleUse>(cbbSubtitleUse->currentIndex());
    if (choice.Subtitles == tasks::TSubtitleUse::Keep || choice.Subtitles == tasks::TSubtitleUse::Burn)
      choice.SubtitleTrack = cbbSubtitleTrack->currentData().toInt();
  }
  return choice;
}

}  // namespace vc::gui
