#pragma once
// TFilterForm: what the four filter dialogs share: their caption, the fields above an "Ok"
// button (the default) and a "Cancel" button, and "Ok" enabled only while the dialog's rule
// holds, re-evaluated on every change of a field and whenever the dialog is idle (a chosen file
// may appear or go meanwhile).
#include <QDialog>
#include <climits>

#include "gui/DialogPlacement.h"
#include "profiles/FilterDialogs.h"

class QLayout;
class QPushButton;
class QSpinBox;

namespace vc::gui {

class TFilterForm : public QDialog {
 public:
  // The rule that enables "Ok".
  virtual bool OkAllowed() const = 0;
  // Evaluates the enable rules of the dialog.
  virtual void UpdateControls();

  QPushButton* btnOk;

 protected:
  TFilterForm(const char* name, const char* caption, QWidget* parent);
  // Puts the fields above the buttons and evaluates the rules once.
  void finishLayout(QLayout* fields);
  // Re-evaluates the rules whenever the field changes: a file edit, a multi-line text or a check
  // box.
  void watch(QWidget* field);
};

// A whole-number spin box named name; the range defaults to every whole number.
QSpinBox* NewSpinBox(const char* name, int value, int minimum = INT_MIN, int maximum = INT_MAX);

// Runs one filter's dialog modally: filled from the filter in edit mode, with the dialog's own
// defaults otherwise; on OK the values go into the filter and the result is true.
template <class Form, class Filter>
bool ExecuteFilterForm(QWidget* parent, Filter& filter, profiles::TFilterDialogMode mode) {
  Form form(parent);
  if (mode == profiles::TFilterDialogMode::Edit) form.LoadFrom(filter);
  form.UpdateControls();
  CentreOnDesktop(form);
  // Enter accepts through the default button, which the rule may have disabled.
  if (form.exec() != QDialog::Accepted || !form.OkAllowed()) return false;
  form.StoreTo(filter);
  return true;
}

}  // namespace vc::gui
