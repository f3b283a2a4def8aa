#pragma once
// TFormStdFilter ("Standar Filters"): the flips, negation, rotation by some degrees and a drawn
// box. "Ok" is enabled while at least one of them is ticked; the degrees only while "Rotate" is,
// the box's fields only while "Draw Box" is.
#include "gui/FilterForm.h"

class QCheckBox;
class QGroupBox;

namespace vc::profiles {
class TVideoStdFilter;
}

namespace vc::gui {

class TColorBox;

class TFormStdFilter final : public TFilterForm {
 public:
  explicit TFormStdFilter(QWidget* parent = nullptr);
  bool OkAllowed() const override;
  void UpdateControls() override;
  void LoadFrom(const profiles::TVideoStdFilter& filter);
  // The box colour goes as the selected colour's name, empty when none is selected.
  void StoreTo(profiles::TVideoStdFilter& filter) const;

  QCheckBox* chkVerticalFlip;
  QCheckBox* chkHorizontalFlip;
  QCheckBox* chkNegate;
  QCheckBox* chkRotate;
  QCheckBox* chkDrawBox;
  QSpinBox* seDegrees;
  QGroupBox* pnlBox;
  QSpinBox* seBX;
  QSpinBox* seBY;
  QSpinBox* seBWidth;
  QSpinBox* seBHeight;
  TColorBox* cbBColor;  // the sixteen standard colours
};

}  // namespace vc::gui
