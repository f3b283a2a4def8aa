#pragma once
// TColorBox: a pick-only list of named colours, each drawn as a swatch beside its name: the
// sixteen standard colours, and optionally a "Custom..." entry that opens the colour chooser.
#include <QColor>
#include <QComboBox>
#include <array>

#include "profiles/AVFilter.h"

namespace vc::gui {

struct TNamedColor {
  const char* Name;        // plain name ("Red"), as the filter text accepts it
  profiles::TColor Color;  // red in the low byte
};
// Black, Maroon, Green, Olive, Navy, Purple, Teal, Gray, Silver, Red, Lime, Yellow, Blue,
// Fuchsia, Aqua, White.
extern const std::array<TNamedColor, 16> StandardColors;

QColor ToQColor(profiles::TColor color);
profiles::TColor FromQColor(const QColor& color);

class TColorBox final : public QComboBox {
 public:
  // A box without custom colours offers only the sixteen standard ones.
  explicit TColorBox(bool customColors, QWidget* parent = nullptr);

  // The selected colour; black when none is selected.
  profiles::TColor Color() const;
  // Selects the standard colour of that value, or shows it as a custom entry named "#RRGGBB"
  // (a box without custom colours then has no selection).
  void SetColor(profiles::TColor color);
  // The name of the selected entry; empty when none is selected.
  QString ColorName() const;
  // Selects the entry of that name, compared without regard to case; none when there is no such
  // entry.
  void SetColorName(const QString& name);

 private:
  int customEntry() const;  // the row of the custom colour, -1 when there is none
  void chooseCustom();

  bool FCustomColors;
  int FPreviousIndex = -1;  // restored when the chooser is cancelled
};

}  // namespace vc::gui
