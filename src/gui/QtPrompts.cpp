/*
 * Implements the prompt interface with modal message boxes parented on the active window. Each box
 * is run through the dispatcher's invokeSync.
 */
#include "gui/QtPrompts.h"

#include <QApplication>
#include <QMessageBox>

#include "base/Dispatcher.h"

namespace vc::gui {

namespace {

// The active window, so the box is modal to it and centred on it.
QWidget* boxParent() { return QApplication::activeWindow(); }

}  // namespace

void TQtPrompts::ShowError(const std::string& text) {
  // The lambda captures text by reference, so invokeSync must return only after the lambda has
  // run.
  base::Dispatcher().invokeSync(
      [&] { QMessageBox::critical(boxParent(), QStringLiteral("Error"), QString::fromStdString(text)); });
}

bool TQtPrompts::AskYesNo(const std::string& text, base::TAnswer preselected) {
  bool yes = false;
  // The answer is written into yes by reference inside the lambda and read only after invokeSync
  // returns.
  base::Dispatcher().invokeSync([&] {
    yes = QMessageBox::warning(boxParent(), QStringLiteral("Warning"), QString::fromStdString(text),
                               QMessageBox::Yes | QMessageBox::No,
                               preselected == base::TAnswer::Yes ? QMessageBox::Yes : QMessageBox::No) ==
          QMessageBox::Yes;
  });
  // False for No and for any other way the box is closed.
  return yes;
}

}  // namespace vc::gui
