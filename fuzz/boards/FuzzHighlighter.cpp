// Scans arbitrary text with the script highlighter and checks that the
// tokens cover the text exactly, in order, each at least one character long,
// and that a line reads the same whatever was scanned before it.
#include "boards/highlighter/SynVBScriptSyn.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

kx::TSynVBScriptSyn& highlighter() {
    static kx::TSynVBScriptSyn hl = [] {
        kx::TSynVBScriptSyn h;
        h.SetFunctionBoards({"Bd"});
        h.SetFunctionNames({"Sin", "Gain"});
        h.SetDataBoards({"Tab"});
        h.SetDataMethods({"SubM", "Elem"});
        h.SetToolBoards({"Plot1"});
        h.SetToolMethods({"Draw"});
        h.SetVariableNames({"x", "m", "Abs"});
        h.SetUnitNames({"m", "s", "kg", "Mm"});
        return h;
    }();
    return hl;
}

// Scans a line through the calling order and returns its tokens as text.
QString scan(kx::TSynVBScriptSyn& hl, const QString& text, bool fetchText) {
    QString out;
    int expectedStart = 0;
    hl.StartLine(text);
    // Each token takes at least one character, so a line has at most text.size() tokens.
    for (qsizetype n = 0; !hl.AtLineEnd(); ++n) {
        if (n > text.size()) __builtin_trap();
        if (hl.TokenStart() != expectedStart || hl.TokenLength() < 1) __builtin_trap();
        if (hl.TokenKind() > kx::tkUnit || hl.TokenKind() == kx::tkUnknown) __builtin_trap();
        if (hl.TokenAttribute() == nullptr) __builtin_trap();
        if (fetchText && hl.TokenText() != text.mid(hl.TokenStart(), hl.TokenLength())) __builtin_trap();
        expectedStart += hl.TokenLength();
        out += QString::number(int(hl.TokenKind())) + QLatin1Char(':') + QString::number(hl.TokenLength()) +
               QLatin1Char(' ');
        hl.ScanNext();
    }
    if (expectedStart != text.size()) __builtin_trap();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    kx::TSynVBScriptSyn& hl = highlighter();
    hl.SetRedIdentifiers(data[0] & 1);
    // The rest as UTF-16 code units (lone surrogates included) and as Latin-1 text.
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;
    QString wide(qsizetype(restSize / 2), Qt::Uninitialized);
    if (restSize >= 2) std::memcpy(wide.data(), rest, (restSize / 2) * 2);
    const QString narrow = QString::fromLatin1(reinterpret_cast<const char*>(rest), qsizetype(restSize));

    for (const QString* text : {&std::as_const(wide), &narrow}) {
        const QString first = scan(hl, *text, true);
        if (scan(hl, *text, false) != first) __builtin_trap();
        // Scanning another line in between must not change this line's tokens.
        scan(hl, QStringLiteral("y = 5 ["), true);
        if (scan(hl, *text, true) != first) __builtin_trap();
    }
    return 0;
}
