#pragma once
// What the insertion tests share: the field mark and board functions made
// from a name and parameter names.

#include "core/script/Board.h"
#include "core/text/TextHelpers.h"

#include <initializer_list>

namespace kx::test {

// The pilcrow the program editor shows as its caret marker.
inline const QString Mark = QString(QChar(Pilcrow));

inline tFn Function(const char* name, std::initializer_list<const char*> params) {
    tFn f;
    f.Defined = true;
    f.FnName = QString::fromLatin1(name);
    for (const char* p : params) {
        TFnParam param;
        param.ParName = QString::fromLatin1(p);
        f.Params.push_back(param);
    }
    return f;
}

} // namespace kx::test
