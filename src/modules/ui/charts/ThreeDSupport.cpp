/*
 * Returns an empty string only when an OpenGL context can be created and made current on an
 * offscreen surface. Platforms known to lack windows are refused by name before any context is
 * tried, and otherwise a reason is returned.
 */
#include "ThreeDSupport.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

namespace kx {

QString ThreeDUnavailableReason() {
    const QString platform = QGuiApplication::platformName();
    static const char* const withoutWindows[] = {"offscreen", "minimal", "minimalegl", "linuxfb", "vnc"};
    for (const char* name : withoutWindows)
        if (platform == QLatin1String(name))
            return QStringLiteral("3-D charts need a display with OpenGL; the \"%1\" platform has none")
                .arg(platform);
    QOpenGLContext context;
    QOffscreenSurface surface;
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface))
        return QStringLiteral("3-D charts need OpenGL, which this display does not offer");
    // The context was only a probe, so it is released before the function returns.
    context.doneCurrent();
    return {};
}

} // namespace kx
