#pragma once
// The filters' dialogs as an interface: the desktop implements it with its modal dialogs and
// installs it at start-up; this layer stays free of any toolkit.
#include "base/Service.h"

namespace vc::profiles {

class TLogoFilter;
class TOverlayTextFilter;
class TSubtitleFilter;
class TVideoStdFilter;

enum class TFilterDialogMode {
  New,   // the dialog's own defaults
  Edit,  // filled from the filter
};

class IFilterDialogs {
 public:
  virtual ~IFilterDialogs() = default;
  // Each shows its filter's dialog modally. On OK the dialog's values are copied into the filter
  // and the result is true; on Cancel the filter is left alone and the result is false.
  virtual bool ShowLogoFilterDialog(TLogoFilter& filter, TFilterDialogMode mode) = 0;
  virtual bool ShowTextFilterDialog(TOverlayTextFilter& filter, TFilterDialogMode mode) = 0;
  virtual bool ShowSubtitleFilterDialog(TSubtitleFilter& filter, TFilterDialogMode mode) = 0;
  virtual bool ShowStdFilterDialog(TVideoStdFilter& filter, TFilterDialogMode mode) = 0;
};

// The installed dialogs. There is no fallback: asking for a dialog where none is installed (a
// program without a desktop) is a programming error.
base::TService<IFilterDialogs>& FilterDialogsService();
inline IFilterDialogs& FilterDialogs() { return FilterDialogsService().Get(); }

}  // namespace vc::profiles
