/*
 * Lays out the line edit, stretched, beside a "..." tool button with no margins. A click on the
 * button calls the subclass's browse, and focus given to the widget passes to the edit.
 */
#include "gui/BrowseEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace vc::gui {

TBrowseEdit::TBrowseEdit(const char* hint, QWidget* parent)
    : QWidget(parent), FEdit(new QLineEdit(this)), FButton(new QToolButton(this)) {
  FButton->setText(QStringLiteral("..."));
  FButton->setToolTip(QString::fromLatin1(hint));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FEdit, 1);
  layout->addWidget(FButton);
  setFocusProxy(FEdit);
  connect(FButton, &QToolButton::clicked, this, [this] { browse(); });
}

}  // namespace vc::gui
