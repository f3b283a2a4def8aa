/*
 * Shows a Modern profile's facts and a frame-size box filled from profiles::FitBoxes, each item
 * carrying its TFitSize as an int. The widget starts hidden, and ShowProfile decides whether it is
 * visible. FOffersSize, set by ShowProfile, controls both whether the box is enabled and what
 * Choice returns.
 */
#include "gui/WizardModernChoice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "profiles/AVModernProfile.h"

namespace vc::gui {

TWizardModernChoice::TWizardModernChoice(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("WizardModernChoice"));
  lblFacts = new QLabel;
  lblFacts->setObjectName(QStringLiteral("lblFacts"));
  lblFacts->setWordWrap(true);
  cbbFitSize = new QComboBox;
  cbbFitSize->setObjectName(QStringLiteral("cbbFitSize"));
  // The item data is the TFitSize as an int; Choice casts it back.
  for (const profiles::TFitBox& box : profiles::FitBoxes)
    cbbFitSize->addItem(QString::fromLatin1(box.Name), static_cast<int>(box.Size));
  cbbFitSize->setCurrentIndex(0);
  cbbFitSize->setToolTip(QStringLiteral("The picture is fitted within this size keeping its shape; a smaller "
                                        "source keeps its own size"));

  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(new QLabel(QStringLiteral("Frame size:")));
  sizeRow->addWidget(cbbFitSize);
  sizeRow->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(lblFacts);
  layout->addLayout(sizeRow);
  hide();
}

void TWizardModernChoice::ShowProfile(const profiles::TAVProfile* profile) {
  const auto* modern = dynamic_cast<const profiles::TAVModernProfile*>(profile);
  // A null profile or one of another kind gives false, so Choice returns Source.
  FOffersSize = modern && modern->OffersSizeChoice();
  setVisible(modern != nullptr);
  // The box's current index is left alone, so the size picked earlier survives a change of
  // profile.
  if (!modern) return;
  lblFacts->setText(QString::fromStdString(modern->Facts()));
  cbbFitSize->setEnabled(FOffersSize);
}

profiles::TFitSize TWizardModernChoice::Choice() const {
  if (!FOffersSize) return profiles::TFitSize::Source;
  return static_cast<profiles::TFitSize>(cbbFitSize->currentData().toInt());
}

}  // namespace vc::gui
