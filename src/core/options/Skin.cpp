/*
 * Copies the ten font and colour fields between a TSkin snapshot and TOptions, in both directions,
 * through one shared list of member pairs. A field added to TSkin but left out of forEachPair
 * would be neither captured nor put back.
 */
#include "Skin.h"

namespace kx {

namespace {
// Skin members and the options they mirror, in one place for both directions.
template <class Skin, class Options, class F> void forEachPair(Skin& skin, Options& o, F&& f) {
    f(skin.exprsFontName, o.exprsFontName);
    f(skin.varsFontName, o.varsFontName);
    f(skin.groupsFontName, o.groupsFontName);
    f(skin.exprsFontSize, o.exprsFontSize);
    f(skin.varsFontSize, o.varsFontSize);
    f(skin.groupsFontSize, o.groupsFontSize);
    f(skin.exprsAroundColor, o.exprsAroundColor);
    f(skin.varsAroundColor, o.varsAroundColor);
    f(skin.groupsAroundColor, o.groupsAroundColor);
    f(skin.markedColor, o.markedColor);
}
} // namespace

TSkin TSkin::of(const TOptions& options) {
    TSkin skin;
    forEachPair(skin, options, [](auto& mine, const auto& theirs) { mine = theirs; });
    return skin;
}

void TSkin::restoreInto(TOptions& options) const {
    // Passing *this, which is const here, deduces a const Skin, so the lambda can only read the
    // skin's side and write the options.
    forEachPair(*this, options, [](const auto& mine, auto& theirs) { theirs = mine; });
}

} // namespace kx
