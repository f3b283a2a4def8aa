#pragma once
// The filters' dialogs of the desktop: each filter's ShowNewDialog and ShowEditDialog run one of
// the four modal filter dialogs, over the window that is active.
#include "profiles/FilterDialogs.h"

namespace vc::gui {

class TQtFilterDialogs final : public profiles::IFilterDialogs {
 public:
  bool ShowLogoFilterDialog(profiles::TLogoFilter& filter, profiles::TFilterDialogMode mode) override;
  bool ShowTextFilterDialog(profiles::TOverlayTextFilter& filter, profiles::TFilterDialogMode mode) override;
  bool ShowSubtitleFilterDialog(profiles::TSubtitleFilter& filter, profiles::TFilterDialogMode mode) override;
  bool ShowStdFilterDialog(profiles::TVideoStdFilter& filter, profiles::TFilterDialogMode mode) override;
};

}  // namespace vc::gui
