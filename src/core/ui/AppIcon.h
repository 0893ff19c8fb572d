#pragma once

#include <QIcon>

namespace kx {

// The program's icon for the window and the tray, drawn at every size it is
// asked for (the desktop file uses the same picture as an SVG).
QIcon KorvaxIcon();

} // namespace kx
