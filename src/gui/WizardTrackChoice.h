#pragma once
// TWizardTrackChoice: the wizard's choice of the source's tracks. It lists the source file's
// audio tracks (language, codec, channels, title) with its default track selected, and its
// subtitle tracks with what becomes of the chosen one: as the profile has it, kept in the target,
// burned into the picture or left out. Shown only for a source with more than one audio track or
// with subtitles.
#include <QGroupBox>
#include <string>

#include "media/SourceTracks.h"
#include "tasks/TrackChoice.h"

class QComboBox;

namespace vc::gui {

class TWizardTrackChoice final : public QGroupBox {
 public:
  explicit TWizardTrackChoice(QWidget* parent = nullptr);

  // Lists the tracks of file; an empty name (a DVD title) or a file whose tracks cannot be read
  // leaves nothing to choose.
  void SetSource(const std::string& file);
  // What the user chose; empty when there is nothing to choose.
  tasks::TTrackChoice Choice() const;

  QComboBox* cbbAudioTrack = nullptr;
  QComboBox* cbbSubtitleTrack = nullptr;
  QComboBox* cbbSubtitleUse = nullptr;  // items in the order of tasks::TSubtitleUse

 private:
  void updateEnabled();

  media::TSourceTracks FTracks;
};

}  // namespace vc::gui
