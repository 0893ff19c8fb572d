#pragma once

#include "core/options/Options.h"

namespace kx {

// The fonts and colours of the workspace and the groups, as the options
// dialog remembers them when it opens so that Cancel can put them back.
struct TSkin {
    QString exprsFontName, varsFontName, groupsFontName;
    int exprsFontSize = 0, varsFontSize = 0, groupsFontSize = 0;
    int exprsAroundColor = 0, varsAroundColor = 0, groupsAroundColor = 0, markedColor = 0;

    static TSkin of(const TOptions& options);
    void restoreInto(TOptions& options) const;
    bool operator==(const TSkin&) const = default;
};

} // namespace kx
