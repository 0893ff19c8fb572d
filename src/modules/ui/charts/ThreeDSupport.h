#pragma once

#include <QString>

namespace kx {

// Why a 3-D chart cannot be drawn in this session (it needs a window system
// with OpenGL; the offscreen platform has none); empty when it can. Ask
// before creating a 3-D graph: creating one without OpenGL crashes.
QString ThreeDUnavailableReason();

} // namespace kx
