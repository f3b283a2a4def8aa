#pragma once
// TBrowseEdit: a path that can be typed, or chosen with the "..." button beside it; each kind of
// path brings its own chooser.
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace vc::gui {

class TBrowseEdit : public QWidget {
 public:
  QLineEdit* Edit() const { return FEdit; }

 protected:
  // hint: the button's tooltip.
  TBrowseEdit(const char* hint, QWidget* parent);
  // Runs the chooser; a path chosen replaces the edit's text.
  virtual void browse() = 0;

  QLineEdit* FEdit;
  QToolButton* FButton;
};

}  // namespace vc::gui
