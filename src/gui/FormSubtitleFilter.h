#pragma once
// TFormSubtitleFilter ("Subtitle Filter"): the subtitle file, the font file, the colour and the
// subtitle file's character set. "Ok" is enabled while both files exist.
#include <array>

#include "gui/FilterForm.h"

class QComboBox;

namespace vc::profiles {
class TSubtitleFilter;
}

namespace vc::gui {

class TColorBox;
class TFileEdit;

// The character-set names offered for the subtitle file, in list order.
extern const std::array<const char*, 67> CodePageNames;

class TFormSubtitleFilter final : public TFilterForm {
 public:
  explicit TFormSubtitleFilter(QWidget* parent = nullptr);
  bool OkAllowed() const override;
  void LoadFrom(const profiles::TSubtitleFilter& filter);
  // The code page goes as the box's text, trimmed.
  void StoreTo(profiles::TSubtitleFilter& filter) const;

  TFileEdit* edtFile;      // SSA, ASS, SRT and text subtitle files
  TFileEdit* edtFontFile;  // TrueType fonts
  TColorBox* cbFontColor;
  QComboBox* cbbCodePage;  // editable, empty at first
};

}  // namespace vc::gui
