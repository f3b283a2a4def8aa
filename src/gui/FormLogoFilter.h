#pragma once
// TFormLogoFilter ("Logo Filter"): the picture file and where its top left corner goes. "Ok" is
// enabled while the file exists.
#include "gui/FilterForm.h"

namespace vc::profiles {
class TLogoFilter;
}

namespace vc::gui {

class TFileEdit;

class TFormLogoFilter final : public TFilterForm {
 public:
  explicit TFormLogoFilter(QWidget* parent = nullptr);
  bool OkAllowed() const override;
  void LoadFrom(const profiles::TLogoFilter& filter);
  void StoreTo(profiles::TLogoFilter& filter) const;

  QSpinBox* seX;
  QSpinBox* seY;
  TFileEdit* edtFile;  // PNG files
};

}  // namespace vc::gui
