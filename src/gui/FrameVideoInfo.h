#pragma once
// TFrameVideoInfo: the facts of a profile in two columns, "Video Information" and "Audio
// Information". Both sides start empty.
#include <QWidget>
#include <string>

class QLabel;

namespace vc::gui {

class TFrameVideoInfo final : public QWidget {
 public:
  explicit TFrameVideoInfo(QWidget* parent = nullptr);

  void ClearVideoInfo();
  void ClearAudioInfo();
  // lblVEncoder = encoder, lblFrameSize = "%dx%d", lblFrameRate = "%.2f", lblVideoBitrate = the
  // whole number.
  void ShowVideoInfo(const std::string& encoder, int width, int bitrate, double frameRate, int height);
  // lblChannels = "stereo" or "mono", lblSampleRate = the whole number, lblAudioBitrate = the
  // shortest decimal text.
  void ShowAudioInfo(const std::string& encoder, int sampleRate, double bitrate, bool stereo);

  QLabel* lblVEncoder = nullptr;
  QLabel* lblFrameRate = nullptr;
  QLabel* lblFrameSize = nullptr;
  QLabel* lblVideoBitrate = nullptr;
  QLabel* lblAudioEncoder = nullptr;
  QLabel* lblChannels = nullptr;
  QLabel* lblSampleRate = nullptr;
  QLabel* lblAudioBitrate = nullptr;
};

}  // namespace vc::gui
