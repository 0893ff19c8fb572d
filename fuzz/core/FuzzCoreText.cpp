// Feeds arbitrary text to every helper that reads user or file text: ranges,
// number and name tests, comments, tokens, hints and the XML escape pair.
#include "core/text/TextHelpers.h"
#include "core/values/NumberFormats.h"
#include "core/values/Range.h"
#include "core/values/ValueKind.h"
#include "platform/TextFile.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        kx::textfile::decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    kx::TRangeSpec range;
    kx::ParseRange(text, range);
    kx::IsIntText(text);
    kx::IsFloatText(text);
    kx::IsValidName(text);
    QString cut = text;
    kx::CutComment(cut);
    kx::TokenizeText(text);
    for (int part = 0; part < 3; ++part)
        kx::SetHintPart(part, text, kx::HintPart(part, text));
    kx::FirstLine(text);
    kx::SplitList(text);
    kx::KindOfName(text);
    kx::ValueKindOf(kx::Variant(text));
    kx::ValueToText(kx::Variant(text));
    if (kx::XmlUnescape(kx::XmlEscape(text)) != text.trimmed() && !text.contains(QLatin1Char('&')))
        __builtin_trap(); // the escape pair must round-trip texts without entities
    if (size >= sizeof(double)) {
        double x;
        std::memcpy(&x, data, sizeof x);
        kx::FloatToEng(int(data[0] % 17) + 1, x);
        kx::FloatToGen(int(data[0] % 17) + 1, x);
    }
    return 0;
}
