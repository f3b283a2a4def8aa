/*
 * Builds the overlay-text form and moves an overlay-text filter's fields into and out of its
 * widgets. LoadFrom and StoreTo convert the text between the editor's LF lines and the filter's CR
 * LF lines, so loading a filter and storing it again gives back the same text.
 */
#include "gui/FormTextFilter.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>

#include "gui/ColorBox.h"
#include "gui/FileEdit.h"
#include "profiles/OverlayTextFilter.h"

namespace vc::gui {

namespace {

constexpr profiles::TColor kYellow = 0x00FFFF;
constexpr profiles::TColor kBlue = 0xFF0000;

// A whole-number edit not below 0.
QSpinBox* coordinateEdit(const char* name) {
  QSpinBox* edit = NewSpinBox(name, 0, 0);
  edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
  edit->setFixedWidth(60);
  return edit;
}

}  // namespace

TFormTextFilter::TFormTextFilter(QWidget* parent) : TFilterForm("FormTextFilter", "Overlay Text Filter", parent) {
  memText = new QPlainTextEdit;
  memText->setObjectName(QStringLiteral("memText"));
  memText->setFixedHeight(80);
  edtFontFile = new TFileEdit(kFontFilter);
  edtFontFile->setObjectName(QStringLiteral("edtFontFile"));
  edtFontFile->setMinimumWidth(300);
  cbFontColor = new TColorBox(true);
  cbFontColor->setObjectName(QStringLiteral("cbFontColor"));
  // These colours are only the defaults of a new filter; LoadFrom replaces them.
  cbFontColor->SetColor(kYellow);
  cbBgColor = new TColorBox(true);
  cbBgColor->setObjectName(QStringLiteral("cbBgColor"));
  cbBgColor->SetColor(kBlue);
  lblBgColor = new QLabel(QStringLiteral("BG Color"));
  edtX = coordinateEdit("edtX");
  edtY = coordinateEdit("edtY");
  seFontSize = NewSpinBox("seFontSize", 16, 1, 72);
  // Each arrow step changes the size by 16.
  seFontSize->setSingleStep(16);
  // Only the two fields that OkAllowed reads are passed to watch.
  watch(memText);
  watch(edtFontFile);

  auto* position = new QHBoxLayout;
  position->addWidget(edtX);
  position->addWidget(edtY);
  position->addStretch();
  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("Text"), memText);
  fields->addRow(QStringLiteral("Font File"), edtFontFile);
  fields->addRow(QStringLiteral("Font Color"), cbFontColor);
  fields->addRow(lblBgColor, cbBgColor);
  fields->addRow(QStringLiteral("X,Y"), position);
  fields->addRow(QStringLiteral("Font Size"), seFontSize);
  // The background colour is kept in the filter but not offered.
  fields->setRowVisible(cbBgColor, false);
  finishLayout(fields);
}

bool TFormTextFilter::OkAllowed() const {
  // Text made only of spaces and line breaks counts as blank.
  return !memText->toPlainText().trimmed().isEmpty() && edtFontFile->FileExists();
}

void TFormTextFilter::LoadFrom(const profiles::TOverlayTextFilter& filter) {
  QString text = QString::fromStdString(filter.Text);
  // Line ends become LF, and one final line break is dropped because StoreTo ends every line, the
  // last one included, with CR LF. For example, "a\r\nb\r\n" shows as the lines "a" and "b", with
  // no empty third line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  memText->setPlainText(text);
  edtFontFile->SetFileName(QString::fromStdString(filter.FontFile));
  cbFontColor->SetColor(filter.FontColor);
  cbBgColor->SetColor(filter.BgColor);
  edtX->setValue(filter.X);
  edtY->setValue(filter.Y);
  seFontSize->setValue(filter.FontSize);
}

void TFormTextFilter::StoreTo(profiles::TOverlayTextFilter& filter) const {
  const QString text = memText->toPlainText();
  std::string lines;
  // An empty editor stores an empty string, because splitting it would give one empty line and
  // store a lone CR LF. The text "a\n" (a blank second line) stores "a\r\n\r\n", which LoadFrom
  // shows again as "a\n".
  if (!text.isEmpty())
    for (const QString& line : text.split(QLatin1Char('\n'))) lines += line.toStdString() + "\r\n";
  filter.Text = lines;
  filter.FontSize = seFontSize->value();
  filter.X = edtX->value();
  filter.Y = edtY->value();
  filter.FontColor = cbFontColor->Color();
  filter.BgColor = cbBgColor->Color();
  filter.FontFile = edtFontFile->FileName().toStdString();
}

}  // namespace vc::gui
