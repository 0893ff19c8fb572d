/*
 * Cuts a function parameter's texts to fixed widths and tells whether a function board has any
 * defined slot.
 */
#include "Board.h"

#include <algorithm>

namespace kx {

void TFnParam::SetTexts(const QString& name, const QString& dft, const QString& units,
                        const QString& remark) {
    // A 10-character name keeps only its first 8.
    ParName = name.left(NameWidth);
    ParDefault = dft.left(DefaultWidth);
    ParUnits = units.left(UnitsWidth);
    ParRemark = remark.left(RemarkWidth);
}

bool TInnerFB::AnyDefined() const {
    return std::any_of(slots_.begin(), slots_.end(), [](const tFn& f) { return f.Defined; });
}

} // namespace kx
