/*
 * Holds the one filter-dialogs service that the desktop installs and FilterDialogs() reads.
 */
#include "profiles/FilterDialogs.h"

namespace vc::profiles {

namespace {
base::TService<IFilterDialogs> dialogsService;
}  // namespace

base::TService<IFilterDialogs>& FilterDialogsService() { return dialogsService; }

}  // namespace vc::profiles
