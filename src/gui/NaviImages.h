#pragma once
// The preview panel's navigation images, drawn in code so they look the same on every desktop.
// Their ink is the palette's button text, so they stay visible on a dark palette as on a light
// one; the brackets of the marks take the palette's highlight.
#include <QIcon>
#include <QPalette>

namespace vc::gui {

enum TNaviImage { niPlay = 0, niPause = 1, niSetStart = 2, niSetEnd = 3 };

// The image drawn for palette, at 1x and 2x, with a disabled form in the palette's disabled ink.
QIcon NaviImage(TNaviImage index, const QPalette& palette);

}  // namespace vc::gui
