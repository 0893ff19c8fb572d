#pragma once
// The program's help: HTML pages in the root's "Help" folder. A topic has a
// page of its own when "Help/<topic>.html" is there; any other topic opens
// the contents, "Help/index.html".

#include "platform/UiHooks.h"

#include <QString>

namespace kx {

class THelpOpener {
public:
    // The topic of the Help menu's contents.
    static constexpr int ContentsTopic = 1100;

    // `root` is the installation root ("/"-terminated).
    THelpOpener(QString root, UiHooks& ui);

    // The page that shows `topic`: its own, else the contents; empty when
    // the help is not installed.
    QString PageFor(int topic) const;
    // Opens that page; without one says "Help file is missing" and gives false.
    bool Open(int topic);

private:
    QString helpDir_;
    UiHooks& ui_;
};

} // namespace kx
