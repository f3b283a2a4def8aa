#pragma once
// TFormTextFilter ("Overlay Text Filter"): the text, its font file, colour, size and position.
// "Ok" is enabled while the text is not blank and the font file exists.
#include "gui/FilterForm.h"

class QLabel;
class QPlainTextEdit;

namespace vc::profiles {
class TOverlayTextFilter;
}

namespace vc::gui {

class TColorBox;
class TFileEdit;

class TFormTextFilter final : public TFilterForm {
 public:
  explicit TFormTextFilter(QWidget* parent = nullptr);
  bool OkAllowed() const override;
  void LoadFrom(const profiles::TOverlayTextFilter& filter);
  // The text goes as its lines, each ending in CR LF.
  void StoreTo(profiles::TOverlayTextFilter& filter) const;

  QPlainTextEdit* memText;
  TFileEdit* edtFontFile;  // TrueType fonts
  TColorBox* cbFontColor;
  QLabel* lblBgColor;  // hidden, as its box
  TColorBox* cbBgColor;
  QSpinBox* edtX;  // not below 0
  QSpinBox* edtY;  // not below 0
  QSpinBox* seFontSize;
};

}  // namespace vc::gui
