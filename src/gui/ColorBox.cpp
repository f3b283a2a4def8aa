/*
 * A colour combo box: sixteen standard entries, each with a swatch icon and its TColor as item
 * data, and optionally a final "Custom..." entry that opens a colour dialog. A custom colour gets
 * its own row at index 16, between the standard entries and "Custom...". FPreviousIndex records
 * the last real selection, so a cancelled dialog can restore it.
 */
#include "gui/ColorBox.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace vc::gui {

namespace {

constexpr int kColorRole = Qt::UserRole;
constexpr int kChooserRole = Qt::UserRole + 1;  // set on the "Custom..." entry

QIcon swatch(const QColor& color) {
  QPixmap picture(16, 12);
  picture.fill(color);
  QPainter painter(&picture);
  painter.setPen(Qt::black);
  painter.drawRect(0, 0, picture.width() - 1, picture.height() - 1);
  return QIcon(picture);
}

}  // namespace

// The values keep red in the low byte, as FromQColor packs them: Red is 0x0000FF and Blue
// 0xFF0000.
const std::array<TNamedColor, 16> StandardColors = {{
    {"Black", 0x000000},  {"Maroon", 0x000080}, {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},   {"Purple", 0x800080}, {"Teal", 0x808000},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},    {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00}, {"White", 0xFFFFFF},
}};

QColor ToQColor(profiles::TColor color) {
  const uint32_t rgb = profiles::ColorToRGB(color);
  return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

profiles::TColor FromQColor(const QColor& color) {
  return static_cast<profiles::TColor>(color.red() | (color.green() << 8) | (color.blue() << 16));
}

TColorBox::TColorBox(bool customColors, QWidget* parent) : QComboBox(parent), FCustomColors(customColors) {
  for (const TNamedColor& entry : StandardColors)
    addItem(swatch(ToQColor(entry.Color)), QString::fromLatin1(entry.Name), entry.Color);
  if (FCustomColors) {
    addItem(QStringLiteral("Custom..."));
    // This role marks the chooser entry; the activated handler, Color, ColorName and customEntry
    // all check it.
    setItemData(count() - 1, true, kChooserRole);
  }
  setCurrentIndex(-1);
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (itemData(index, kChooserRole).toBool())
      chooseCustom();
    else
      FPreviousIndex = index;
  });
}

profiles::TColor TColorBox::Color() const {
  const int index = currentIndex();
  // With no selection, or with "Custom..." selected, the result is 0.
  return index < 0 || itemData(index, kChooserRole).toBool() ? 0 : itemData(index, kColorRole).toInt();
}

void TColorBox::SetColor(profiles::TColor color) {
  const uint32_t rgb = profiles::ColorToRGB(color);
  for (int i = 0; i < static_cast<int>(StandardColors.size()); ++i)
    if (profiles::ColorToRGB(StandardColors[i].Color) == rgb) {
      setCurrentIndex(i);
      FPreviousIndex = i;
      return;
    }
  // Without custom entries, a colour that is not one of the standard ones clears the selection.
  if (!FCustomColors) {
    setCurrentIndex(-1);
    FPreviousIndex = -1;
    return;
  }
  const QColor shown = ToQColor(color);
  const QString name = shown.name(QColor::HexRgb).toUpper();
  // An existing custom row is reused and otherwise inserted just before "Custom...", so there is
  // never more than one. Its text is the upper-case hex name, such as "#FF8000".
  int row = customEntry();
  if (row < 0) {
    row = static_cast<int>(StandardColors.size());
    insertItem(row, QString());
  }
  setItemText(row, name);
  setItemIcon(row, swatch(shown));
  setItemData(row, FromQColor(shown), kColorRole);
  setCurrentIndex(row);
  FPreviousIndex = row;
}

QString TColorBox::ColorName() const {
  const int index = currentIndex();
  return index < 0 || itemData(index, kChooserRole).toBool() ? QString() : itemText(index);
}

void TColorBox::SetColorName(const QString& name) {
  int found = -1;
  // The name is compared without regard to case, and the chooser entry is skipped; if nothing
  // matches, -1 clears the selection.
  for (int i = 0; i < count() && found < 0; ++i)
    if (!itemData(i, kChooserRole).toBool() && itemText(i).compare(name, Qt::CaseInsensitive) == 0) found = i;
  setCurrentIndex(found);
  FPreviousIndex = found;
}

int TColorBox::customEntry() const {
  const int row = static_cast<int>(StandardColors.size());
  return FCustomColors && row < count() && !itemData(row, kChooserRole).toBool() ? row : -1;
}

void TColorBox::chooseCustom() {
  // The dialog starts from the last colour chosen, or black if there is none.
  const QColor start = FPreviousIndex >= 0 ? ToQColor(itemData(FPreviousIndex, kColorRole).toInt()) : Qt::black;
  const QColor chosen = QColorDialog::getColor(start, this, QStringLiteral("Color"));
  if (chosen.isValid())
    SetColor(FromQColor(chosen));
  else
    setCurrentIndex(FPreviousIndex);
}

}  // namespace vc::gui
