#pragma once
// The preview panel's navigation images, drawn in code so they look the same on every desktop.
#include <QIcon>

namespace vc::gui {

enum TNaviImage { niPlay = 0, niPause = 1, niSetStart = 2, niSetEnd = 3 };

QIcon NaviImage(TNaviImage index);

}  // namespace vc::gui
