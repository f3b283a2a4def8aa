#pragma once
// TFrameProfile: the editing panel of one custom profile: description, extension and container,
// the audio settings and, for a video profile, the video settings (with a bit rate or, for the
// encoders that have one, a constant quality). Every change of a box or an
// edit writes the shown values back into the profile at once. The frame refers to the profile it
// shows and never owns it.
#include <QWidget>
#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;

namespace vc::profiles {
class TAVCustomAudioProfile;
}

namespace vc::gui {

class TFrameProfile final : public QWidget {
 public:
  explicit TFrameProfile(QWidget* parent = nullptr);

  // Fills the controls from profile; none empties them and disables the frame, after which
  // changes reach nothing.
  void ShowProfile(profiles::TAVCustomAudioProfile* profile);
  profiles::TAVCustomAudioProfile* Profile() const { return FProfile; }

  // After the user changed the description of the shown profile, with the edit's text.
  std::function<void(const QString&)> OnDescriptionChange;

  QLineEdit* edtDescription;
  QLineEdit* edtExtension;
  QComboBox* cbbFormat;
  QGroupBox* gbAudio;
  QComboBox* cbbSampleRate;
  QComboBox* cbbAudioEncoder;
  QComboBox* cbbChannels;
  QComboBox* cbbAudioBitrate;
  QGroupBox* gbVideo;
  QComboBox* cbbFrameSize;
  QComboBox* cbbVideoEncoder;
  QComboBox* cbbFrameRate;
  QComboBox* cbbVideoBitrate;
  // Offered where the encoder has a constant-quality mode; the value is on its CRF scale.
  QComboBox* cbbQualityMode;
  QSpinBox* seQuality;

 private:
  void clearControls();
  // The quality controls for the shown video profile's encoder and mode.
  void showQuality();
  // Writes every box that has a selection, and the two edits, into the shown profile.
  void frameChange();

  profiles::TAVCustomAudioProfile* FProfile = nullptr;
  bool FLoading = false;  // the frame fills its own controls: changes are not written back
};

}  // namespace vc::gui
