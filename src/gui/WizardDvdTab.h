#pragma once
// The wizard's "Dvd" tab: the DVD sources (the optical drives of this machine holding a DVD-Video,
// and any VIDEO_TS folder or ISO image the user opens), the titles of the source scanned last, and
// the angle and chapter range of the selected title.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "media/DvdSources.h"

class QComboBox;
class QToolButton;

namespace vc::gui {

class TWizardDvdTab final : public QWidget {
 public:
  explicit TWizardDvdTab(QWidget* parent = nullptr);
  ~TWizardDvdTab() override;

  // Scans the titles of the source at index of the drive list (ScanDvd). Nothing when index is
  // the source scanned last. The scan runs in the helper process (media::ListDvdTitles), so a
  // disc that crashes the DVD libraries cannot end the desktop and its conversions. A source that
  // cannot be opened raises "Can not open DVD" and leaves the titles and the drive list's
  // selection as they were.
  void ScanDvd(int index);
  // Adds the DVD-Video at path (a folder holding VIDEO_TS, a VIDEO_TS folder or an ISO image) to
  // the drive list, or finds it there, selects it and scans it. Raises when path holds none.
  void OpenSource(const std::string& path);

  bool HasTitle() const;
  // The selected title's record. Requires HasTitle().
  const media::TDvdTitle& SelectedTitle() const;
  // The source the titles were scanned from.
  const media::TDvdSource& ScannedSource() const { return FScannedSource; }
  // The numbers shown in the angle, first-chapter and last-chapter boxes.
  int32_t Angle() const;
  int32_t FirstChapter() const;
  int32_t LastChapter() const;
  // True while a title is being taken over (the wizard refuses to close meanwhile).
  bool Scanning() const { return FScanning; }

  // Asks for a VIDEO_TS folder (isoImage false) or an ISO image; "" when the user cancels.
  // Replaceable, as a test cannot answer the platform's chooser.
  std::function<std::string(QWidget* parent, bool isoImage)> DvdSourceDialog;
  // Before a scan: whatever plays the old titles stops.
  std::function<void()> OnScanStart;
  // A title was selected and its boxes filled.
  std::function<void()> OnTitleChange;
  // The user picked another angle or chapter range of the selected title.
  std::function<void()> OnPartChange;

  QComboBox* FCbbDvd = nullptr;  // the drive list
  QToolButton* btnOpenDvd = nullptr;
  QComboBox* cbbTitle = nullptr;
  QComboBox* cbbAngle = nullptr;
  QComboBox* cbbChapter = nullptr;
  QComboBox* cbbThrough = nullptr;

 private:
  void addSource(const media::TDvdSource& source);
  void openSourceFromDialog(bool isoImage);
  void titleChange();
  void partChange(QComboBox* changed);  // changed: the chapter box the user set, or null
  void setDriveSelection(int index);

  std::vector<media::TDvdSource> FSources;  // one per entry of the drive list
  std::vector<media::TDvdTitle> FTitleList;  // one per entry of cbbTitle, in scan order
  media::TDvdSource FScannedSource;
  int FDvdIndex = -1;  // drive list entry scanned last
  bool FScanning = false;
};

}  // namespace vc::gui
