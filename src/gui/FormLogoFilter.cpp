/*
 * The logo filter's dialog has X and Y spin boxes and a PNG file edit. LoadFrom and StoreTo copy
 * the three values between these fields and a TLogoFilter, and ExecuteFilterForm calls them before
 * and after the dialog runs.
 */
#include "gui/FormLogoFilter.h"

#include <QFormLayout>
#include <QSpinBox>

#include "gui/FileEdit.h"
#include "profiles/LogoFilter.h"

namespace vc::gui {

TFormLogoFilter::TFormLogoFilter(QWidget* parent) : TFilterForm("FormLogoFilter", "Logo Filter", parent) {
  // Without a range the spin boxes take any whole number, negative offsets included.
  seX = NewSpinBox("seX", 0);
  seY = NewSpinBox("seY", 0);
  edtFile = new TFileEdit(kPngFilter);
  edtFile->setObjectName(QStringLiteral("edtFile"));
  edtFile->setMinimumWidth(300);
  // Only the file edit is watched, because the rule depends on the file alone.
  watch(edtFile);

  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("X"), seX);
  fields->addRow(QStringLiteral("Y"), seY);
  fields->addRow(QStringLiteral("File"), edtFile);
  finishLayout(fields);
}

bool TFormLogoFilter::OkAllowed() const { return edtFile->FileExists(); }

void TFormLogoFilter::LoadFrom(const profiles::TLogoFilter& filter) {
  seX->setValue(filter.X);
  seY->setValue(filter.Y);
  edtFile->SetFileName(QString::fromStdString(filter.LogoFile));
}

void TFormLogoFilter::StoreTo(profiles::TLogoFilter& filter) const {
  filter.X = seX->value();
  filter.Y = seY->value();
  // Stored as typed; Ok required the file to exist when it was pressed.
  filter.LogoFile = edtFile->FileName().toStdString();
}

}  // namespace vc::gui
