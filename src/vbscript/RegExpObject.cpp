// The RegExp class: Pattern, IgnoreCase, Global, Multiline, Test, Execute,
// Replace, and the Match and SubMatches collections.
#include "Runtime.h"

#include <QRegularExpression>

namespace kx::vbs {

namespace {

// A read-only list with Count and Item (the default member) that For Each walks.
class ListObject final : public DispatchObject {
public:
    ListObject(const QString& className, std::vector<Variant> items)
        : DispatchObject(className)
        , items_(std::move(items)) {
        property(QStringLiteral("Count"), [this] { return Variant(int32_t(items_.size())); });
        function(
            QStringLiteral("Item"),
            [this](Args& a) {
                const int32_t i = a[0].toLong();
                if (i < 0 || size_t(i) >= items_.size()) throw ScriptError(err::InvalidCall);
                return items_[size_t(i)];
            },
            1, 1);
        setDefaultMember(QStringLiteral("Item"));
    }
    std::optional<std::vector<Variant>> enumerate() override { return items_; }

private:
    std::vector<Variant> items_;
};

class MatchObject final : public DispatchObject {
public:
    explicit MatchObject(const QRegularExpressionMatch& m)
        : DispatchObject(QStringLiteral("IMatch2")) {
        value_ = m.captured(0);
        first_ = int32_t(m.capturedStart(0));
        std::vector<Variant> subs;
        for (int i = 1; i <= m.lastCapturedIndex(); ++i)
            subs.push_back(m.capturedStart(i) < 0 ? Variant() : Variant(m.captured(i)));
        for (int i = m.lastCapturedIndex() + 1; i <= m.regularExpression().captureCount(); ++i)
            subs.push_back(Variant());
        subMatches_ = Ref<IDispatchObject>(new ListObject(QStringLiteral("ISubMatches"), std::move(subs)));
        property(QStringLiteral("Value"), [this] { return Variant(value_); });
        property(QStringLiteral("FirstIndex"), [this] { return Variant(first_); });
        property(QStringLiteral("Length"), [this] { return Variant(int32_t(value_.size())); });
        property(QStringLiteral("SubMatches"), [this] { return Variant(subMatches_); });
        setDefaultMember(QStringLiteral("Value"));
    }

private:
    QString value_;
    int32_t first_ = 0;
    Ref<IDispatchObject> subMatches_;
};

class RegExpObject final : public DispatchObject {
public:
    RegExpObject()
        : DispatchObject(QStringLiteral("IRegExp2")) {
        property(
            QStringLiteral("Pattern"), [this] { return Variant(pattern_); },
            [this](const Variant& v) { pattern_ = v.toString(); });
        property(
            QStringLiteral("IgnoreCase"), [this] { return Variant(ignoreCase_); },
            [this](const Variant& v) { ignoreCase_ = v.toBool(); });
        property(
            QStringLiteral("Global"), [this] { return Variant(global_); },
            [this](const Variant& v) { global_ = v.toBool(); });
        property(
            QStringLiteral("Multiline"), [this] { return Variant(multiline_); },
            [this](const Variant& v) { multiline_ = v.toBool(); });
        function(
            QStringLiteral("Test"),
            [this](Args& a) { return Variant(regex().match(a[0].toString()).hasMatch()); }, 1, 1);
        function(
            QStringLiteral("Execute"),
            [this](Args& a) {
                const QString text = a[0].toString();
                std::vector<Variant> matches;
                const QRegularExpression& re = regex();
                if (global_) {
                    auto it = re.globalMatch(text);
                    while (it.hasNext())
                        matches.push_back(Variant(Ref<IDispatchObject>(new MatchObject(it.next()))));
                } else {
                    auto m = re.match(text);
                    if (m.hasMatch()) matches.push_back(Variant(Ref<IDispatchObject>(new MatchObject(m))));
                }
                return Variant(Ref<IDispatchObject>(
                    new ListObject(QStringLiteral("IMatchCollection2"), std::move(matches))));
            },
            1, 1);
        function(
            QStringLiteral("Replace"),
            [this](Args& a) { return Variant(replace(a[0].toString(), a[1].toString())); }, 2, 2);
    }

private:
    const QRegularExpression& regex() {
        QRegularExpression::PatternOptions opts = QRegularExpression::NoPatternOption;
        if (ignoreCase_) opts |= QRegularExpression::CaseInsensitiveOption;
        if (multiline_) opts |= QRegularExpression::MultilineOption;
        if (compiled_.pattern() != pattern_ || compiled_.patternOptions() != opts || !haveCompiled_) {
            compiled_ = QRegularExpression(pattern_, opts);
            haveCompiled_ = true;
        }
        if (!compiled_.isValid()) throw ScriptError(err::RegExpSyntax);
        return compiled_;
    }

    // Replacement texts use $1..$99, $& (the match), $` and $' (before and
    // after it) and $$.
    static QString expand(const QString& with, const QRegularExpressionMatch& m, const QString& text) {
        QString out;
        for (qsizetype i = 0; i < with.size(); ++i) {
            const QChar c = with[i];
            if (c != QLatin1Char('$') || i + 1 >= with.size()) {
                out += c;
                continue;
            }
            const QChar d = with[i + 1];
            if (d == QLatin1Char('$')) {
                out += QLatin1Char('$');
                ++i;
            } else if (d == QLatin1Char('&')) {
                out += m.captured(0);
                ++i;
            } else if (d == QLatin1Char('`')) {
                out += text.left(m.capturedStart(0));
                ++i;
            } else if (d == QLatin1Char('\'')) {
                out += text.mid(m.capturedEnd(0));
                ++i;
            } else if (d.isDigit()) {
                int group = d.digitValue();
                qsizetype used = 1;
                if (i + 2 < with.size() && with[i + 2].isDigit()) {
                    const int two = group * 10 + with[i + 2].digitValue();
                    if (two >= 1 && two <= m.regularExpression().captureCount()) {
                        group = two;
                        used = 2;
                    }
                }
                if (group >= 1 && group <= m.regularExpression().captureCount()) {
                    out += m.captured(group);
                    i += used;
                } else {
                    out += c;
                }
            } else {
                out += c;
            }
        }
        return out;
    }

    QString replace(const QString& text, const QString& with) {
        const QRegularExpression& re = regex();
        QString out;
        qsizetype pos = 0;
        auto it = re.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            out += QStringView(text).mid(pos, m.capturedStart(0) - pos);
            out += expand(with, m, text);
            pos = m.capturedEnd(0);
            if (!global_) break;
        }
        out += QStringView(text).mid(pos);
        return out;
    }

    QString pattern_;
    bool ignoreCase_ = false, global_ = false, multiline_ = false;
    QRegularExpression compiled_;
    bool haveCompiled_ = false;
};

} // namespace

Variant Runtime::newRegExp() {
    return Variant(Ref<IDispatchObject>(new RegExpObject()));
}

} // namespace kx::vbs
