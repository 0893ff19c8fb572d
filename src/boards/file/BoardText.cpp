/*
 * Converts function boards between their in-memory records and the XML component text stored in
 * board files. ComposeBoardText checks identifiers first. It then writes the registration, the
 * attached objects, the comment and the public method list, followed by the script that
 * ComposeBoardScript builds, inside a CDATA section. ParseBoardText reverses this: it reads the
 * same elements with names in any case, splits the script at its private and public marks, and
 * cuts one function's code for each method by its name. Both directions share the language specs,
 * and both treat an unstated type as unknown for a method and variant for a parameter. A parse
 * fills copies and assigns them to the caller's records only at the end, so any failure leaves
 * those records unchanged.
 */
#include "BoardText.h"

#include "boards/file/BoardDate.h"
#include "core/messages/Messages.h"
#include "core/text/TextHelpers.h"
#include "platform/XmlDepth.h"

#include <QDomDocument>
#include <QUuid>
#include <vector>

namespace kx {

namespace {

const QString kDescriptionStart = QStringLiteral("Korvax 4.0 function board - ");
// 17 significant digits let the double read back exactly as written.
const QString kDegreeFactor = QString::number(DegPerRad, 'g', 17);

// Every character that could end an attribute or start markup becomes an
// entity, so any help or remark stays well-formed; the XML reader turns them
// back.
QString Esc(const QString& text) {
    // The text is trimmed first. & is replaced before the other characters, so the & of the new
    // entities is not escaped again.
    QString s = text.trimmed();
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return s;
}

QString Quoted(const QString& name, const QString& value) {
    return name + QLatin1String("=\"") + value + QLatin1Char('"');
}

QString TrueFalse(bool on) {
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// Written only for a stated type: unknown and variant are the defaults.
bool TypeStated(uint8_t kind) {
    // The reader gives an untyped method vkUnknown and an untyped parameter vkVariant, so leaving
    // the type out reads back the same value.
    return kind != vkUnknown && kind != vkVariant;
}
QString TypeText(uint8_t kind) {
    // vkVoid has its own name; every other kind takes KindName.
    return kind == vkVoid ? QStringLiteral("void") : KindName(TValueKind(kind));
}

void AppendDegreeSupport(QStringList& out, const TLngSpecs& lng, bool vb) {
    // Deg_ is the board's degree switch and is also published as a property. ToRad_ divides by the
    // degree factor and FromRad_ multiplies by it, but only while Deg_ is true; otherwise both
    // return the argument unchanged.
    out << lng.CommentMark + QLatin1String(" Degree support")
        << (vb ? QStringLiteral("dim Deg_") : QStringLiteral("var Deg_;")) << QString();
    const auto convert = [&](const QString& fn, const QString& op) {
        out << QLatin1String("function ") + fn + QLatin1String("(a_) ") + lng.BlockOpen;
        if (vb)
            out << QStringLiteral("if Deg_ = true  then") << fn + QLatin1String(" = a_") + op + kDegreeFactor
                << QLatin1String("else ") + fn + QLatin1String(" = a_") << QStringLiteral("end if");
        else
            out << QLatin1String("if (Deg_ == true)  { return a_") + op + kDegreeFactor + QLatin1String("; }")
                << QStringLiteral("else { return a_; }");
        out << lng.FnEnd << QString();
    };
    convert(QStringLiteral("ToRad_"), QStringLiteral("/"));
    convert(QStringLiteral("FromRad_"), QStringLiteral("*"));
}

} // namespace

QString ComposeBoardScript(const TInnerFB& b) {
    const bool vb = b.Language == ScriptLanguage::VBScript;
    const TLngSpecs lng = LngSpecs(b.Language);
    QStringList out;
    // The sections go in a fixed order: degree support, the private methods between their marks,
    // then the public mark. ParseBoardText finds the private part and the functions by these same
    // marks.
    if (b.DegreeSupport) AppendDegreeSupport(out, lng, vb);
    if (!b.PrivateMethods.trimmed().isEmpty())
        out << lng.CommentMark + QLatin1String(" private methods - begin") << b.PrivateMethods.trimmed()
            << lng.CommentMark + QLatin1String(" private methods - end") << QString();
    out << lng.CommentMark + QLatin1String(" public methods");
    if (!vb) {
        // The JScript constructor makes each method a member of the description object; for
        // example, a slot named F gives this.F = F;. MarkConstructor recognises this block when
        // reading.
        out << QLatin1String("var description = new ") + b.BoardName + QLatin1Char(';') << QString()
            << QLatin1String("function ") + b.BoardName + QLatin1String("()") << QStringLiteral("{");
        for (int n = 1; n <= TInnerFB::SlotCount; ++n) {
            const tFn& f = b.Fn(n);
            // A method whose function is missing would fail the constructor.
            if (f.Defined && !f.Code.trimmed().isEmpty())
                out << QLatin1String("this.") + f.FnName + QLatin1String(" = ") + f.FnName + QLatin1Char(';');
        }
        out << QStringLiteral("}") << QString();
    }
    QString codes;
    // The code of every defined slot follows in slot order, with blank lines between. A slot with
    // empty code adds only blank lines, which the final trim removes at the end.
    for (int n = 1; n <= TInnerFB::SlotCount; ++n)
        if (b.Fn(n).Defined) codes += b.Fn(n).Code + QLatin1String("\n\n");
    out << codes.trimmed();
    return out.join(QLatin1Char('\n'));
}

namespace {

// "]]>" would end the section early: close it between "]]" and ">".
QString CdataBody(const TInnerFB& b) {
    QString script = ComposeBoardScript(b);
    // For example, a]]>b becomes a]]]]><![CDATA[>b: two sections whose text the reader joins back
    // into a]]>b.
    script.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
    return script;
}

void AppendMethod(QStringList& out, const tFn& f, int pos) {
    // pos records the slot number, which the reader uses to put the method back in the same slot.
    QString head = QLatin1String("<method ") + Quoted(QStringLiteral("name"), f.FnName) + QLatin1Char(' ') +
                   Quoted(QStringLiteral("pos"), QString::number(pos)) + QLatin1Char(' ');
    if (TypeStated(f.ResultType))
        head += QLatin1Char(' ') + Quoted(QStringLiteral("type"), TypeText(f.ResultType)) + QLatin1Char(' ');
    if (!f.Units.trimmed().isEmpty())
        head += QLatin1Char(' ') + Quoted(QStringLiteral("units"), Esc(f.Units)) + QLatin1Char(' ');
    out << head + QLatin1Char('>');
    // FHelp is always written, with a Hyperlink attribute only when a link is set.
    out << (f.FnHyperlink.trimmed().isEmpty()
                ? QStringLiteral("<FHelp>")
                : QLatin1String("<FHelp ") + Quoted(QStringLiteral("Hyperlink"), Esc(f.FnHyperlink)) +
                      QLatin1Char('>'));
    if (!f.FnHelp.trimmed().isEmpty()) out << Esc(f.FnHelp);
    out << QStringLiteral("</FHelp>");
    for (const TFnParam& p : f.Params) {
        QString line = QLatin1String("<PARAMETER ") + Quoted(QStringLiteral("name"), Esc(p.ParName));
        if (TypeStated(p.ParType))
            line += QLatin1Char(' ') + Quoted(QStringLiteral("type"), TypeText(p.ParType));
        // Each optional attribute is written only when non-blank; a missing attribute reads back
        // as empty.
        const auto optional = [&line](const char* name, const QString& value) {
            if (!value.trimmed().isEmpty())
                line += QLatin1Char(' ') + Quoted(QLatin1String(name), Esc(value));
        };
        optional("units", p.ParUnits);
        optional("dft", p.ParDefault);
        optional("rem", p.ParRemark);
        out << line + QLatin1String("/>");
    }
    out << QStringLiteral("</method>") << QString();
}

// ------------------------------------------------------------------ reading

struct ScriptLine {
    QString Text;
    QString First, Second; // the first two tokens
    bool Skip = false;     // part of the JScript constructor block
};

bool Ieq(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::vector<ScriptLine> SplitScript(const QString& text) {
    std::vector<ScriptLine> lines;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        ScriptLine line;
        // Carriage returns are dropped, so Windows line endings give the same tokens. First and
        // Second let the searches match a header without tokenizing again.
        line.Text = raw.endsWith(QLatin1Char('\r')) ? raw.chopped(1) : raw;
        const QStringList tokens = TokenizeText(line.Text);
        if (tokens.size() > 0) line.First = tokens[0];
        if (tokens.size() > 1) line.Second = tokens[1];
        lines.push_back(std::move(line));
    }
    return lines;
}

// Marks the JScript constructor block ("var description = new B;" ...
// "function B()" "{" "this.F = F;" ... "}"), so that a function named like
// the board is not taken for it.
void MarkConstructor(std::vector<ScriptLine>& lines, const QString& boardName) {
    // Finds the first var description line, skips blank lines to a function header named like the
    // board (in any case), then accepts only blank, {, and this. lines up to the closing }. Any
    // other line, or a missing }, leaves nothing marked, so every line stays searchable.
    size_t i = 0;
    while (i < lines.size() &&
           !(lines[i].First == QLatin1String("var") && lines[i].Second == QLatin1String("description")))
        ++i;
    if (i == lines.size()) return;
    size_t j = i + 1;
    while (j < lines.size() && lines[j].Text.trimmed().isEmpty())
        ++j;
    if (j == lines.size() || lines[j].First != QLatin1String("function") || !Ieq(lines[j].Second, boardName))
        return;
    size_t k = j + 1;
    while (k < lines.size()) {
        const QString t = lines[k].Text.trimmed();
        if (t == QLatin1String("}")) break;
        if (!t.isEmpty() && t != QLatin1String("{") && !t.startsWith(QLatin1String("this."))) return;
        ++k;
    }
    if (k == lines.size()) return;
    for (size_t n = i; n <= k; ++n)
        lines[n].Skip = true;
}

// The code of function `name`: its header and the lines up to the next
// header, trimmed. Empty when there is no such header; sets `error` when a
// JScript header has no "{".
QString FindCode(const std::vector<ScriptLine>& lines, const QString& name, bool jscript, QString& error) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const ScriptLine& head = lines[i];
        // Skipped lines cannot be headers, and names match in any case.
        if (head.Skip || !Ieq(head.First, QStringLiteral("function")) || !Ieq(head.Second, name)) continue;
        size_t end = i + 1;
        // A JScript header either ends with { or has { alone on the next line; that brace line is
        // then part of the code.
        if (jscript && !head.Text.trimmed().endsWith(QLatin1Char('{'))) {
            if (end >= lines.size() || lines[end].Text.trimmed() != QLatin1String("{")) {
                error = QStringLiteral("\"{\" is missing. (function %1)").arg(name);
                return {};
            }
            ++end;
        }
        while (end < lines.size() && !Ieq(lines[end].First, QStringLiteral("function")))
            ++end;
        QStringList code;
        for (size_t n = i; n < end; ++n)
            code << lines[n].Text;
        return code.join(QLatin1Char('\n')).trimmed();
    }
    return {};
}

// The element children of `parent` with this tag, in any case.
std::vector<QDomElement> Children(const QDomElement& parent, const QString& tag) {
    std::vector<QDomElement> found;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (Ieq(e.tagName(), tag)) found.push_back(e);
    return found;
}
QDomElement Child(const QDomElement& parent, const QString& tag) {
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (Ieq(e.tagName(), tag)) return e;
    return {};
}
// An attribute, its name in any case.
QString Attr(const QDomElement& e, const QString& name) {
    // Attribute names are compared in any case.
    const QDomNamedNodeMap attrs = e.attributes();
    for (int i = 0; i < attrs.count(); ++i) {
        const QDomAttr a = attrs.item(i).toAttr();
        if (Ieq(a.name(), name)) return a.value();
    }
    return {};
}
bool HasAttr(const QDomElement& e, const QString& name) {
    const QDomNamedNodeMap attrs = e.attributes();
    for (int i = 0; i < attrs.count(); ++i)
        if (Ieq(attrs.item(i).toAttr().name(), name)) return true;
    return false;
}

bool IsBoardDescription(const QString& description) {
    // Both indexes are shifted by one, so missing text gives 0. The description that
    // ComposeBoardText writes has Korvax at index 0 and "function board -" at index 11, so the
    // product is 1 × 12 = 12.
    const qsizetype product = description.indexOf(QLatin1String("Korvax")) + 1;
    const qsizetype words = description.indexOf(QLatin1String("function board -")) + 1;
    return product > 0 && words > 0 && product * words == 12;
}

// The flag `name` of the "<?component ...?>" instruction; true when absent.
bool ComponentFlag(const QString& text, const QString& name) {
    // The flag is read from the raw text. A missing instruction, missing closing ?> or missing
    // flag all count as true. Only the four characters after the quote are compared: error="false"
    // yields fals, which is not true.
    const qsizetype start = text.indexOf(QLatin1String("<?component"));
    if (start < 0) return true;
    const qsizetype end = text.indexOf(QLatin1String("?>"), start);
    if (end < 0) return true;
    const QString pi = text.mid(start, end - start);
    const qsizetype at = pi.indexOf(name + QLatin1String("=\""));
    if (at < 0) return true;
    return pi.mid(at + name.size() + 2, 4) == QLatin1String("true");
}

ScriptLanguage LanguageOf(const QString& name, ScriptLanguage otherwise) {
    // Names match in any case. Any other name keeps the language the board had, which may be
    // Unknown.
    if (Ieq(name, QStringLiteral("VBScript"))) return ScriptLanguage::VBScript;
    if (Ieq(name, QStringLiteral("JScript")) || Ieq(name, QStringLiteral("JavaScript"))) return ScriptLanguage::JScript;
    return otherwise;
}

QString ReadMethod(const QDomElement& m, tFn& f) {
    // A missing FHelp gives a null element whose text and attributes are empty.
    const QDomElement help = Child(m, QStringLiteral("FHelp"));
    f.FnHelp = help.text().trimmed();
    f.FnHyperlink = Attr(help, QStringLiteral("Hyperlink")).trimmed();
    f.ResultType = HasAttr(m, QStringLiteral("type"))
                       ? uint8_t(KindOfName(Attr(m, QStringLiteral("type")).trimmed()))
                       : uint8_t(vkUnknown);
    // Units are cut to 12 characters and parameter fields to their widths, so an overlong value is
    // truncated rather than rejected. Only a parameter count above MaxBoardParams fails.
    f.Units = Attr(m, QStringLiteral("units")).trimmed().left(12);
    const std::vector<QDomElement> params = Children(m, QStringLiteral("PARAMETER"));
    if (params.size() > size_t(MaxBoardParams))
        return QStringLiteral("Method \"%1\" has more than %2 parameters.").arg(f.FnName).arg(MaxBoardParams);
    for (const QDomElement& pe : params) {
        TFnParam p;
        p.ParName = Attr(pe, QStringLiteral("name")).trimmed().left(TFnParam::NameWidth);
        p.ParDefault = Attr(pe, QStringLiteral("dft")).trimmed().left(TFnParam::DefaultWidth);
        const QString type = Attr(pe, QStringLiteral("type")).trimmed();
        p.ParType = type.isEmpty() ? uint8_t(vkVariant) : uint8_t(KindOfName(type));
        p.ParUnits = Attr(pe, QStringLiteral("units")).trimmed().left(TFnParam::UnitsWidth);
        p.ParRemark = Attr(pe, QStringLiteral("rem")).trimmed().left(TFnParam::RemarkWidth);
        f.Params.push_back(p);
    }
    return {};
}

TBoardReadResult Fail(const QString& error) {
    return {false, error, {}};
}

} // namespace

TLngSpecs LngSpecs(ScriptLanguage language) {
    // VBScript has no block opener and ends functions with end function; JScript uses braces and a
    // semicolon.
    if (language == ScriptLanguage::VBScript) return {QStringLiteral("'"), QString(), QStringLiteral("end function"), QString()};
    return {QStringLiteral("//"), QStringLiteral("{"), QStringLiteral("}"), QStringLiteral(";")};
}

QString FnNameError(const QString& name) {
    // Validity is checked before length, so a long invalid name reports only that it is invalid.
    if (!IsIdentifier(name)) return name + QLatin1String(" is not valid function name");
    if (name.size() > MaxFnNameLength) return name + QLatin1String(" is too long");
    return {};
}

void CheckFnName(const QString& name) {
    const QString error = FnNameError(name);
    if (!error.isEmpty()) throw EM(error);
}

QString ComposeBoardText(const TInnerFB& b, const TBrdInfo& info) {
    // Every check runs before any text is composed, so a throw returns no partial text.
    for (const TAttachedBoard& a : b.Attached)
        if (!IsIdentifier(a.Id)) throw EM(a.Id + QLatin1String(" is not valid object identifier."));
    for (int n = 1; n <= TInnerFB::SlotCount; ++n)
        if (b.Fn(n).Defined) CheckFnName(b.Fn(n).FnName);

    QStringList out;
    // The description starts with the fixed text that IsBoardDescription checks, and the version
    // is written as 1.00 when blank.
    out << QStringLiteral("<?xml version=\"1.0\"?>")
        << QLatin1String("<?component error=\"") + TrueFalse(b.ErrorReport) + QLatin1String("\" debug=\"") +
               TrueFalse(b.Debugging) + QLatin1String("\"?>")
        << QStringLiteral("<component>") << QStringLiteral("<registration")
        << Quoted(QStringLiteral("description"), kDescriptionStart + Esc(FirstLine(info.MiniHelp)))
        << Quoted(QStringLiteral("progid"),
                  QLatin1String("Korvax.") + Esc(info.Name.isEmpty() ? b.BoardName : info.Name))
        << Quoted(QStringLiteral("version"),
                  info.Version.trimmed().isEmpty() ? QStringLiteral("1.00") : Esc(info.Version))
        << Quoted(QStringLiteral("classid"), info.Classid.toString(QUuid::WithBraces).toLower())
        << QStringLiteral(">") << QStringLiteral("</registration>");
    for (const TAttachedBoard& a : b.Attached) {
        QString line = QLatin1String("<object ") + Quoted(QStringLiteral("id"), a.Id);
        // Kept so that a board attached by its program id alone still finds it.
        if (!a.ProgId.trimmed().isEmpty())
            line += QLatin1Char(' ') + Quoted(QStringLiteral("progid"), Esc(a.ProgId));
        // The class id is written as clsid: plus lower-case digits without braces; ParseBoardText
        // strips clsid: and adds the braces back. A null or unparsable id is left out.
        const QUuid id(a.ClassId);
        if (!id.isNull())
            line += QLatin1Char(' ') +
                    Quoted(QStringLiteral("classid"),
                           QLatin1String("clsid:") + id.toString(QUuid::WithoutBraces).toLower());
        out << line + QLatin1String(" />");
    }
    out << QString() << QStringLiteral("<comment");
    if (!info.Hyperlink.trimmed().isEmpty()) out << Quoted(QStringLiteral("Hyperlink"), Esc(info.Hyperlink));
    if (!info.Keywords.trimmed().isEmpty()) out << Quoted(QStringLiteral("Keywords"), Esc(info.Keywords));
    if (!info.Author.trimmed().isEmpty()) out << Quoted(QStringLiteral("Author"), Esc(info.Author));
    QString dates;
    // Each date is written only when it is valid, as dd/MM/yyyy.
    if (info.Created.isValid())
        dates += Quoted(QStringLiteral("Created"), BoardDateText(info.Created)) + QLatin1Char(' ');
    if (info.Modified.isValid()) dates += Quoted(QStringLiteral("Modified"), BoardDateText(info.Modified));
    out << dates + QLatin1String(" >");
    if (!info.MiniHelp.trimmed().isEmpty()) out << Esc(info.MiniHelp);
    out << QStringLiteral("</comment>") << QString() << QStringLiteral("<public>");
    if (b.DegreeSupport) out << QStringLiteral("<property name=\"Deg_\"/>");
    for (int n = 1; n <= TInnerFB::SlotCount; ++n)
        if (b.Fn(n).Defined) AppendMethod(out, b.Fn(n), n);
    out << QStringLiteral("</public>")
        << QLatin1String("<script language=\"") +
               (b.Language == ScriptLanguage::VBScript ? QLatin1String("VBScript") : QLatin1String("JScript")) + QLatin1String("\">")
        << QStringLiteral("<![CDATA[") << CdataBody(b) << QStringLiteral("]]>") << QStringLiteral("</script>")
        << QStringLiteral("</component>");
    // The result is trimmed, so the text has no final newline; SaveBoardFile adds one.
    return out.join(QLatin1Char('\n')).trimmed();
}

TBoardReadResult ParseBoardText(const QString& boardName, const QString& text, TBrdInfo& info,
                                TInnerFB& board) {
    // The character bound is checked before anything is parsed, and the XML depth before
    // QDomDocument reads the text.
    if (text.size() > MaxBoardTextSize)
        return Fail(QStringLiteral("The board file is too large (%1 characters; at most %2).")
                        .arg(text.size())
                        .arg(MaxBoardTextSize));
    if (!xmlDepthWithin(text)) return Fail(xmlTooDeepMessage());
    QDomDocument doc;
    QString xmlError;
    int line = 0, column = 0;
    if (!doc.setContent(text, &xmlError, &line, &column))
        return Fail(
            QStringLiteral("XML error at line %1, column %2: %3").arg(line).arg(column).arg(xmlError));

    QDomElement component = doc.documentElement();
    // The component element may be the root or a direct child of it.
    if (!Ieq(component.tagName(), QStringLiteral("component")))
        component = Child(component, QStringLiteral("component"));
    const QDomElement registration = Child(component, QStringLiteral("registration"));
    if (registration.isNull() || !IsBoardDescription(Attr(registration, QStringLiteral("description"))))
        return Fail(QStringLiteral("That is not Korvax function board"));

    TBrdInfo newInfo = info;
    TInnerFB b = board;
    TBoardReadResult result;
    result.Ok = true;

    const QDomElement script = Child(component, QStringLiteral("script"));
    // The language comes from the script element's attribute. If that leaves Unknown, the raw text
    // is searched, VBScript first.
    b.Language = LanguageOf(Attr(script, QStringLiteral("language")), b.Language);
    if (b.Language == ScriptLanguage::Unknown) {
        if (text.contains(QLatin1String("language=\"VBScript\""), Qt::CaseInsensitive))
            b.Language = ScriptLanguage::VBScript;
        else if (text.contains(QLatin1String("language=\"JScript\""), Qt::CaseInsensitive))
            b.Language = ScriptLanguage::JScript;
    }
    // Anything but VBScript, including a language still Unknown, is parsed as JScript.
    const bool jscript = b.Language != ScriptLanguage::VBScript;

    const QDomElement comment = Child(component, QStringLiteral("comment"));
    newInfo.MiniHelp = comment.text().trimmed();
    newInfo.Hyperlink = Attr(comment, QStringLiteral("Hyperlink")).trimmed();
    newInfo.Keywords = Attr(comment, QStringLiteral("Keywords")).trimmed();
    newInfo.Author = Attr(comment, QStringLiteral("Author")).trimmed();
    // A date that is present but unreadable becomes an invalid QDateTime, the same as an absent
    // one.
    newInfo.Created = HasAttr(comment, QStringLiteral("Created"))
                          ? ReadBoardDate(Attr(comment, QStringLiteral("Created")))
                          : QDateTime();
    newInfo.Modified = HasAttr(comment, QStringLiteral("Modified"))
                           ? ReadBoardDate(Attr(comment, QStringLiteral("Modified")))
                           : QDateTime();
    newInfo.Version = Attr(registration, QStringLiteral("version"));
    newInfo.Classid = QUuid(Attr(registration, QStringLiteral("classid")).trimmed());

    // The script: private part before the public mark, functions after it.
    const TLngSpecs lng = LngSpecs(b.Language);
    const QString body = script.text();
    const QString publicMark = lng.CommentMark + QLatin1String(" public methods");
    // Without the public mark, the whole script is public and there are no private methods. With
    // it, the private part is taken only when both private marks occur before the public mark, in
    // order.
    const qsizetype markAt = body.indexOf(publicMark);
    QString publicText = body;
    b.PrivateMethods.clear();
    if (markAt >= 0) {
        const QString before = body.left(markAt);
        const QString begin = lng.CommentMark + QLatin1String(" private methods - begin");
        const QString end = lng.CommentMark + QLatin1String(" private methods - end");
        const qsizetype beginAt = before.indexOf(begin);
        const qsizetype endAt = beginAt < 0 ? -1 : before.indexOf(end, beginAt);
        if (beginAt >= 0 && endAt >= 0)
            b.PrivateMethods = before.mid(beginAt + begin.size(), endAt - beginAt - begin.size()).trimmed();
        publicText = body.mid(markAt + publicMark.size());
    }

    const std::vector<QDomElement> objects = Children(component, QStringLiteral("object"));
    // The object count is checked before any object is read.
    if (objects.size() > size_t(MaxAttachedBoards))
        return Fail(QStringLiteral("The board attaches more than %1 boards.").arg(MaxAttachedBoards));
    b.Attached.clear();
    for (const QDomElement& o : objects) {
        TAttachedBoard a;
        a.Id = Attr(o, QStringLiteral("id"));
        a.ProgId = Attr(o, QStringLiteral("progid"));
        QString classId = Attr(o, QStringLiteral("classid")).trimmed();
        // clsid: is removed in any case and braces are added, so the id is stored lower-case with
        // braces; an unparsable id leaves ClassId as it was.
        classId.remove(QStringLiteral("clsid:"), Qt::CaseInsensitive);
        const QUuid id(QLatin1Char('{') + classId + QLatin1Char('}'));
        if (!id.isNull()) a.ClassId = id.toString(QUuid::WithBraces).toLower();
        b.Attached.push_back(a);
    }

    const QDomElement pub = Child(component, QStringLiteral("public"));
    b.DegreeSupport = false;
    for (const QDomElement& p : Children(pub, QStringLiteral("property")))
        if (Ieq(Attr(p, QStringLiteral("name")), QStringLiteral("Deg_"))) b.DegreeSupport = true;
    // The error and debug flags are read from the component instruction and default to true.
    b.ErrorReport = ComponentFlag(text, QStringLiteral("error"));
    b.Debugging = ComponentFlag(text, QStringLiteral("debug"));

    // All slots are cleared first, so a slot without a method element reads back undefined.
    for (int n = 1; n <= TInnerFB::SlotCount; ++n)
        b.Fn(n) = tFn{};
    std::vector<ScriptLine> lines = SplitScript(publicText.trimmed());
    // The constructor is marked only for JScript, by the given board name or, when that is empty,
    // by the board's own name.
    if (jscript) MarkConstructor(lines, boardName.isEmpty() ? b.BoardName : boardName);
    for (const QDomElement& m : Children(pub, QStringLiteral("method"))) {
        const QString name = Attr(m, QStringLiteral("name")).trimmed();
        const QString posText = Attr(m, QStringLiteral("pos")).trimmed();
        bool isNumber = false;
        const int pos = posText.toInt(&isNumber);
        // pos must be a whole number from 1 to SlotCount, and each slot and each name may be used
        // only once. For example, two methods with pos 3 fail at the second.
        if (!isNumber || pos < 1 || pos > TInnerFB::SlotCount)
            return Fail(QStringLiteral("Method \"%1\": position \"%2\" is not a number from 1 to %3.")
                            .arg(name, posText)
                            .arg(TInnerFB::SlotCount));
        tFn& f = b.Fn(pos);
        if (f.Defined)
            return Fail(QStringLiteral("Method \"%1\": position %2 is already taken by \"%3\".")
                            .arg(name)
                            .arg(pos)
                            .arg(f.FnName));
        const QString nameError = FnNameError(name);
        if (!nameError.isEmpty()) return Fail(nameError);
        // Two slots of one name would both take the same function.
        for (int n = 1; n <= TInnerFB::SlotCount; ++n)
            if (b.Fn(n).Defined && Ieq(b.Fn(n).FnName, name))
                return Fail(QStringLiteral("Method \"%1\": position %2 already has a method of that name.")
                                .arg(name)
                                .arg(n));
        f.Defined = true;
        f.FnName = name;
        const QString methodError = ReadMethod(m, f);
        if (!methodError.isEmpty()) return Fail(methodError);
        QString codeError;
        // A missing function is only a notice: the method stays defined with empty code, and
        // ComposeBoardScript leaves it out of the constructor.
        f.Code = FindCode(lines, name, jscript, codeError);
        if (!codeError.isEmpty()) return Fail(codeError);
        if (f.Code.isEmpty())
            result.Notices << QStringLiteral("Method \"%1\" has no function %1 in the script.").arg(name);
    }

    // Only now are the caller's records replaced.
    info = newInfo;
    board = b;
    return result;
}

} // namespace kx
