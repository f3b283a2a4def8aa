/*
 * The constructor makes the default Ok button and runs UpdateControls whenever the dialog is idle.
 * A subclass builds its fields, passes the ones its rule depends on to watch, and ends with
 * finishLayout, which puts the fields above Ok and Cancel. UpdateControls enables Ok from the
 * subclass's OkAllowed, whether it is called from an idle update, a field change or the layout.
 */
#include "gui/FilterForm.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "gui/FileEdit.h"
#include "gui/IdleUpdate.h"

namespace vc::gui {

TFilterForm::TFilterForm(const char* name, const char* caption, QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromLatin1(name));
  setWindowTitle(QString::fromLatin1(caption));
  // btnOk exists from construction on, so UpdateControls always has a button; finishLayout moves
  // it into the button box later.
  btnOk = new QPushButton(QStringLiteral("Ok"));
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  UpdateWhenIdle(this, [this] { UpdateControls(); });
}

QSpinBox* NewSpinBox(const char* name, int value, int minimum, int maximum) {
  auto* box = new QSpinBox;
  box->setObjectName(QString::fromLatin1(name));
  box->setRange(minimum, maximum);
  box->setValue(value);
  // Wide enough for the numbers a picture has, not for the whole range.
  box->setFixedWidth(90);
  return box;
}

void TFilterForm::UpdateControls() { btnOk->setEnabled(OkAllowed()); }

void TFilterForm::finishLayout(QLayout* fields) {
  auto* buttons = new QDialogButtonBox;
  // In the accept role, a click on Ok emits accepted, which is connected to accept below.
  buttons->addButton(btnOk, QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addSpacing(8);
  layout->addWidget(buttons);
  FixDialogBorder(*this);
  // Evaluated once here, so Ok starts in the state the initial fields call for.
  UpdateControls();
}

void TFilterForm::watch(QWidget* field) {
  const auto update = [this] { UpdateControls(); };
  // A file edit is checked first and watched through its inner line edit. A field of any other
  // kind gets no connection and follows the rule only through the idle updates.
  if (auto* files = dynamic_cast<TFileEdit*>(field))
    connect(files->Edit(), &QLineEdit::textChanged, this, update);
  else if (auto* text = qobject_cast<QPlainTextEdit*>(field))
    connect(text, &QPlainTextEdit::textChanged, this, update);
  else if (auto* button = qobject_cast<QAbstractButton*>(field))
    connect(button, &QAbstractButton::toggled, this, update);
}

}  // namespace vc::gui
