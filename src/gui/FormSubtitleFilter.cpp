/*
 * Builds the subtitle filter form: pickers for the subtitle and font files, a font colour box, and
 * an editable code page combo filled from CodePageNames. LoadFrom and StoreTo copy these to and
 * from a TSubtitleFilter. Ok needs both files to exist on disk.
 */
#include "gui/FormSubtitleFilter.h"

#include <QComboBox>
#include <QFormLayout>

#include "gui/ColorBox.h"
#include "gui/FileEdit.h"
#include "profiles/SubtitleFilter.h"

namespace vc::gui {

// The size must equal the number of names. With fewer names, the remaining entries would be null
// pointers passed to fromLatin1 in the fill loop.
const std::array<const char*, 67> CodePageNames = {
    "ISO-2022-JP", "ISO-2022-JP-1", "ISO-2022-JP-2",
    "ISO-8859-1", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4", "ISO-8859-5",
    "ISO-8859-6", "ISO-8859-7", "ISO-8859-8", "ISO-8859-9", "ISO-8859-10",
    "ISO-8859-13", "ISO-8859-14", "ISO-8859-15", "ISO-8859-16",
    "KOI8-R", "KOI8-U", "KOI8-RU",
    "cp1250", "cp1251", "cp1252", "cp1253", "cp1254", "cp1255", "cp1256", "cp1257",
    "cp850", "cp862", "cp866", "cp932", "cp1131",
    "EUC-JP", "SHIFT_JIS",
    "EUC-CN", "HZ", "GBK", "CP936", "GB18030",
    "EUC-TW", "BIG5", "CP950", "BIG5-HKSCS",
    "ISO-2022-CN", "ISO-2022-CN-EXT",
    "EUC-KR", "CP949", "ISO-2022-KR", "JOHAB",
    "VISCII", "TCVN", "CP1258",
    "UTF-8", "UCS-2", "UCS-2BE", "UCS-2LE", "UCS-4", "UCS-4BE", "UCS-4LE",
    "UTF-16", "UTF-16BE", "UTF-16LE", "UTF-32", "UTF-32BE", "UTF-32LE", "UTF-7",
};

namespace {
constexpr profiles::TColor kYellow = 0x00FFFF;
}

TFormSubtitleFilter::TFormSubtitleFilter(QWidget* parent)
    : TFilterForm("FormSubtitleFilter", "Subtitle Filter", parent) {
  edtFile = new TFileEdit(kSubtitleFilter);
  edtFile->setObjectName(QStringLiteral("edtFile"));
  edtFile->setMinimumWidth(300);
  edtFontFile = new TFileEdit(kFontFilter);
  edtFontFile->setObjectName(QStringLiteral("edtFontFile"));
  cbFontColor = new TColorBox(true);
  cbFontColor->setObjectName(QStringLiteral("cbFontColor"));
  cbFontColor->SetColor(kYellow);
  cbbCodePage = new QComboBox;
  cbbCodePage->setObjectName(QStringLiteral("cbbCodePage"));
  // Being editable, the combo accepts a code page not in the list. NoInsert keeps typed names out
  // of the list.
  cbbCodePage->setEditable(true);
  cbbCodePage->setInsertPolicy(QComboBox::NoInsert);
  for (const char* name : CodePageNames) cbbCodePage->addItem(QString::fromLatin1(name));
  // With nothing selected and the text empty, a form left untouched stores an empty code page.
  cbbCodePage->setCurrentIndex(-1);
  cbbCodePage->setEditText(QString());
  // OkAllowed reads only the two file edits, and these are the controls watched.
  watch(edtFile);
  watch(edtFontFile);

  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("File"), edtFile);
  fields->addRow(QStringLiteral("Font File"), edtFontFile);
  fields->addRow(QStringLiteral("Font Color"), cbFontColor);
  fields->addRow(QStringLiteral("Code Page"), cbbCodePage);
  finishLayout(fields);
}

bool TFormSubtitleFilter::OkAllowed() const { return edtFile->FileExists() && edtFontFile->FileExists(); }

void TFormSubtitleFilter::LoadFrom(const profiles::TSubtitleFilter& filter) {
  edtFile->SetFileName(QString::fromStdString(filter.SubtitleFile));
  edtFontFile->SetFileName(QString::fromStdString(filter.FontFile));
  cbFontColor->SetColor(filter.FontColor);
  // findText returns -1 for a name not in the list, which clears the selection. The following
  // setEditText restores the stored text, so a custom name survives. The order matters, because
  // selecting an entry replaces the edit text.
  cbbCodePage->setCurrentIndex(cbbCodePage->findText(QString::fromStdString(filter.CodePage)));
  cbbCodePage->setEditText(QString::fromStdString(filter.CodePage));
}

void TFormSubtitleFilter::StoreTo(profiles::TSubtitleFilter& filter) const {
  filter.SubtitleFile = edtFile->FileName().toStdString();
  filter.FontFile = edtFontFile->FileName().toStdString();
  filter.FontColor = cbFontColor->Color();
  // The typed text is trimmed, so surrounding spaces never reach the filter.
  filter.CodePage = cbbCodePage->currentText().trimmed().toStdString();
}

}  // namespace vc::gui
