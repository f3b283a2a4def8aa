/*
 * Builds the standard filters form on TFilterForm: five check boxes, a degrees field, and a group
 * with a box's position, size and colour. LoadFrom and StoreTo copy these one field at a time to
 * and from a TVideoStdFilter, using its field names as they stand. OkAllowed and UpdateControls
 * base the form's state on which boxes are ticked.
 */
#include "gui/FormStdFilter.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "gui/ColorBox.h"
#include "profiles/VideoStdFilter.h"

namespace vc::gui {

namespace {

// Both the name and the caption are read as Latin-1, which covers the plain ASCII strings passed
// here.
QCheckBox* switchBox(const char* name, const char* caption) {
  auto* box = new QCheckBox(QString::fromLatin1(caption));
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

}  // namespace

TFormStdFilter::TFormStdFilter(QWidget* parent) : TFilterForm("FormStdFilter", "Standar Filters", parent) {
  chkVerticalFlip = switchBox("chkVerticalFlip", "Vertical Flip");
  chkHorizontalFlip = switchBox("chkHorizontalFlip", "Horizontal Flip");
  chkNegate = switchBox("chkNegate", "Negate");
  chkRotate = switchBox("chkRotate", "Rotate");
  chkDrawBox = switchBox("chkDrawBox", "Draw Box");
  seDegrees = NewSpinBox("seDegrees", 45, 0, 359);
  seBX = NewSpinBox("seBX", 0);
  seBY = NewSpinBox("seBY", 0);
  seBWidth = NewSpinBox("seBWidth", 0);
  seBHeight = NewSpinBox("seBHeight", 0);
  cbBColor = new TColorBox(false);
  cbBColor->setObjectName(QStringLiteral("cbBColor"));
  cbBColor->SetColorName(QStringLiteral("Black"));
  // Only the five check boxes go to watch. They are the only controls OkAllowed and UpdateControls
  // read.
  for (QCheckBox* box : {chkVerticalFlip, chkHorizontalFlip, chkNegate, chkRotate, chkDrawBox}) watch(box);

  auto* rotation = new QHBoxLayout;
  rotation->addWidget(chkRotate);
  rotation->addSpacing(16);
  rotation->addWidget(new QLabel(QStringLiteral("Degrees")));
  rotation->addWidget(seDegrees);
  rotation->addStretch();

  pnlBox = new QGroupBox;
  pnlBox->setObjectName(QStringLiteral("pnlBox"));
  auto* box = new QGridLayout(pnlBox);
  box->addWidget(new QLabel(QStringLiteral("X")), 0, 0);
  box->addWidget(seBX, 0, 1);
  box->addWidget(new QLabel(QStringLiteral("Y")), 0, 2);
  box->addWidget(seBY, 0, 3);
  box->addWidget(new QLabel(QStringLiteral("Width")), 1, 0);
  box->addWidget(seBWidth, 1, 1);
  box->addWidget(new QLabel(QStringLiteral("Height")), 1, 2);
  box->addWidget(seBHeight, 1, 3);
  box->addWidget(new QLabel(QStringLiteral("Color")), 2, 0);
  box->addWidget(cbBColor, 2, 1, 1, 3);

  auto* fields = new QVBoxLayout;
  fields->addWidget(chkVerticalFlip);
  fields->addWidget(chkHorizontalFlip);
  fields->addWidget(chkNegate);
  fields->addLayout(rotation);
  fields->addWidget(chkDrawBox);
  fields->addWidget(pnlBox);
  finishLayout(fields);
}

// One ticked box is enough, whatever the other fields hold. Draw Box alone, with a zero width,
// allows Ok.
bool TFormStdFilter::OkAllowed() const {
  return chkVerticalFlip->isChecked() || chkHorizontalFlip->isChecked() || chkNegate->isChecked() ||
         chkRotate->isChecked() || chkDrawBox->isChecked();
}

// The base update runs first, then the enabling. Disabling pnlBox disables every field and the
// colour box inside it.
void TFormStdFilter::UpdateControls() {
  TFilterForm::UpdateControls();
  seDegrees->setEnabled(chkRotate->isChecked());
  pnlBox->setEnabled(chkDrawBox->isChecked());
}

// Only the five booleans and the numbers and colour name are copied; nothing here checks them
// against one another.
void TFormStdFilter::LoadFrom(const profiles::TVideoStdFilter& filter) {
  chkVerticalFlip->setChecked(filter.VerticalFilp);
  chkHorizontalFlip->setChecked(filter.HorizontalFilip);
  chkNegate->setChecked(filter.Negate);
  chkRotate->setChecked(filter.Rotate);
  chkDrawBox->setChecked(filter.DrawBox);
  seDegrees->setValue(filter.Degree);
  seBX->setValue(filter.BX);
  seBY->setValue(filter.BY);
  seBWidth->setValue(filter.BWidth);
  seBHeight->setValue(filter.BHeight);
  cbBColor->SetColorName(QString::fromStdString(filter.BColor));
}

// Mirrors LoadFrom field for field. Values go out even when their tick box is clear, so the
// degrees and box fields survive a later reload.
void TFormStdFilter::StoreTo(profiles::TVideoStdFilter& filter) const {
  filter.VerticalFilp = chkVerticalFlip->isChecked();
  filter.HorizontalFilip = chkHorizontalFlip->isChecked();
  filter.Negate = chkNegate->isChecked();
  filter.Rotate = chkRotate->isChecked();
  filter.DrawBox = chkDrawBox->isChecked();
  filter.Degree = seDegrees->value();
  filter.BX = seBX->value();
  filter.BY = seBY->value();
  filter.BWidth = seBWidth->value();
  filter.BHeight = seBHeight->value();
  filter.BColor = cbBColor->ColorName().toStdString();
}

}  // namespace vc::gui
