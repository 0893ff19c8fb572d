#pragma once

#include "platform/UiHooks.h"

#include <QString>

namespace kx {

class UsageCounters;

// Starts a program (no shell: the parameters are split into arguments) and
// waits, keeping the window responsive, until it ends. False when it cannot start.
bool RunHidden(const QString& program, const QString& parameters, UiHooks& ui);

// Opens a document or web address with the desktop's handler.
bool RunDocument(const QString& pathOrUrl, UiHooks& ui);

// The program's web site, where help and resources are published.
inline constexpr const char* WebSite = "https://www.korvax.org";

// Opens `url`; with no address but keywords the site's search page for them;
// with neither the general resources page. Counts "Hyperlink".
bool OpenWebPage(const QString& url, const QString& keywords, UiHooks& ui, UsageCounters* counters = nullptr);
// Whether an address is a web page or a mail address (http, https, ftp,
// mailto) rather than a file or a program's own scheme, which a project from
// elsewhere must not open without the user's consent.
bool IsWebAddress(const QString& address);
// The address OpenWebPage opens.
QString WebPageAddress(const QString& url, const QString& keywords);

// The user's login name (at most 253 characters), trimmed.
QString CurrentUserName();

// Waits |ms| milliseconds; a positive count keeps the window responsive meanwhile.
void WaitMs(int ms, UiHooks& ui);

// The busy cursor on or off.
inline void Hourglass(bool on, UiHooks& ui) {
    ui.setBusy(on);
}

} // namespace kx
