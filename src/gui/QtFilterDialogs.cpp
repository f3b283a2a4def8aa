/*
 * Implements the filter-dialog interface for the desktop. Each of the four calls hands its filter
 * and mode to ExecuteFilterForm, together with the form type matching that filter and the active
 * window as parent. It returns the result unchanged.
 */
#include "gui/QtFilterDialogs.h"

#include <QApplication>

#include "gui/FormLogoFilter.h"
#include "gui/FormStdFilter.h"
#include "gui/FormSubtitleFilter.h"
#include "gui/FormTextFilter.h"

namespace vc::gui {

bool TQtFilterDialogs::ShowLogoFilterDialog(profiles::TLogoFilter& filter, profiles::TFilterDialogMode mode) {
  // QApplication::activeWindow returns nullptr when no window of the application is active, so the
  // form may have no parent.
  return ExecuteFilterForm<TFormLogoFilter>(QApplication::activeWindow(), filter, mode);
}

bool TQtFilterDialogs::ShowTextFilterDialog(profiles::TOverlayTextFilter& filter, profiles::TFilterDialogMode mode) {
  return ExecuteFilterForm<TFormTextFilter>(QApplication::activeWindow(), filter, mode);
}

bool TQtFilterDialogs::ShowSubtitleFilterDialog(profiles::TSubtitleFilter& filter, profiles::TFilterDialogMode mode) {
  return ExecuteFilterForm<TFormSubtitleFilter>(QApplication::activeWindow(), filter, mode);
}

bool TQtFilterDialogs::ShowStdFilterDialog(profiles::TVideoStdFilter& filter, profiles::TFilterDialogMode mode) {
  return ExecuteFilterForm<TFormStdFilter>(QApplication::activeWindow(), filter, mode);
}

}  // namespace vc::gui
