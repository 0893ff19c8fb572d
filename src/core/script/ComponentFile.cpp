/*
 * Reads a script component's XML text into a ComponentDefinition in one forward pass of a
 * streaming reader. read() finds the first component element, either at the root or inside a
 * package. readComponent hands its registration, public, script and object children to helpers
 * that fill def_. Script bodies are split into lines, and each line is paired with its line number
 * in the file, which locate later uses to move an engine error back onto the file. Malformed XML,
 * invalid names, duplicate members and unknown or mixed languages all end in ThrowComponentError,
 * so a caller gets either a whole definition or an exception.
 */
#include "ComponentFile.h"

#include "core/text/TextHelpers.h"
#include "platform/ComponentRegistry.h"
#include "platform/ScriptEngine.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace kx {

// The message names only the file part of path, so "dir/Clock.wsc" appears as "Clock.wsc".
void ThrowComponentError(const QString& path, const QString& reason) {
    throw ScriptError(err::FileOrClassNotFound, QStringLiteral("Script component \"%1\" cannot be loaded: %2")
                                                    .arg(QFileInfo(path).fileName(), reason));
}

// A linear search that ignores case. Returning i + 1 keeps 0 free for "none", so the first member
// is 1. addMember relies on this to reject duplicates that differ only in case, such as "Run" and
// "run".
int ComponentDefinition::memberId(const QString& name) const {
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i) + 1;
    return 0;
}

std::optional<ScriptErrorInfo> ComponentDefinition::locate(const ScriptErrorInfo& error,
                                                           const QString& path) const {
    const int i = error.line - 1;
    if (i < 0 || i >= scriptLines.size()) return std::nullopt;
    // When the engine supplies the source text, it must match the script line apart from
    // surrounding blanks. Otherwise the number refers to other text, and no location is given.
    if (!error.sourceLine.isEmpty() && scriptLines[i].trimmed() != error.sourceLine.trimmed())
        return std::nullopt;
    ScriptErrorInfo located = error;
    located.line = fileLines[size_t(i)];
    located.sourceLine = scriptLines[i].trimmed();
    located.description =
        error.description + QStringLiteral(" (script component \"%1\")").arg(QFileInfo(path).fileName());
    return located;
}

namespace {

// Tag and attribute names are compared without regard to case.
bool named(QStringView name, QLatin1String tag) {
    return name.compare(tag, Qt::CaseInsensitive) == 0;
}

// Takes the first attribute whose name matches without regard to case, trimmed. An absent
// attribute gives an empty string, which callers treat as "not given".
QString attribute(const QXmlStreamAttributes& attributes, QLatin1String name) {
    for (const QXmlStreamAttribute& a : attributes)
        if (named(a.qualifiedName(), name)) return a.value().trimmed().toString();
    return {};
}

// The language a component's script element names (VBScript when it names none).
ScriptLanguage languageOf(const QString& name) {
    const QString n = name.trimmed().toLower();
    // An empty name counts as VBScript. Any name other than these gives Unknown, which readScript
    // rejects.
    if (n.isEmpty() || n == QLatin1String("vbscript")) return ScriptLanguage::VBScript;
    if (n == QLatin1String("jscript") || n == QLatin1String("javascript")) return ScriptLanguage::JScript;
    return ScriptLanguage::Unknown;
}

// A streaming reader: it holds no tree, so no nesting can exhaust the stack,
// and it reads only what a component declares.
class ComponentReader {
public:
    ComponentReader(const QString& text, const QString& path)
        : xml_(text)
        , text_(text)
        , path_(path) {
        xml_.setNamespaceProcessing(false);
    }

    ComponentDefinition read() {
        bool found = false;
        // A package root is searched for its first component, and other children are skipped. A
        // component root is read directly. Any other root leaves found false and ends in the error
        // below.
        if (nextChild()) {
            if (named(xml_.name(), QLatin1String("package"))) {
                // Stops at the first component; the loop below reads through any later ones only
                // to check the XML.
                while (!found && nextChild()) {
                    if (named(xml_.name(), QLatin1String("component"))) {
                        readComponent();
                        found = true;
                    } else {
                        xml_.skipCurrentElement();
                    }
                }
            } else if (named(xml_.name(), QLatin1String("component"))) {
                readComponent();
                found = true;
            }
        }
        // The rest of the file must be well-formed too.
        while (!xml_.atEnd())
            xml_.readNext();
        failOnXmlError();
        if (!found) ThrowComponentError(path_, QStringLiteral("it has no component element"));
        // With no script element, language_ stays Unknown and the definition falls back to
        // VBScript.
        def_.language = language_ == ScriptLanguage::Unknown ? ScriptLanguage::VBScript : language_;
        return std::move(def_);
    }

private:
    // The next child element of the current one; false at its end.
    bool nextChild() {
        // readNextStartElement returns false at the current element's end tag, so loops over
        // nextChild see only direct children. Each child they do not read must be skipped with
        // skipCurrentElement to stay at that level.
        const bool found = xml_.readNextStartElement();
        failOnXmlError();
        return found;
    }

    void failOnXmlError() {
        if (!xml_.hasError()) return;
        ThrowComponentError(path_, QStringLiteral("%1 at line %2, column %3")
                                       .arg(xml_.errorString())
                                       .arg(xml_.lineNumber())
                                       .arg(xml_.columnNumber()));
    }

    void readComponent() {
        while (nextChild()) {
            const QStringView tag = xml_.name();
            if (named(tag, QLatin1String("registration"))) {
                def_.progId = attribute(xml_.attributes(), QLatin1String("progid"));
                def_.classId = ComponentRegistry::normalizeClassId(
                    attribute(xml_.attributes(), QLatin1String("classid")));
                xml_.skipCurrentElement();
            } else if (named(tag, QLatin1String("public"))) {
                readPublic();
            } else if (named(tag, QLatin1String("script"))) {
                readScript();
            } else if (named(tag, QLatin1String("object"))) {
                const QXmlStreamAttributes a = xml_.attributes();
                ComponentDefinition::Object object{attribute(a, QLatin1String("id")),
                                                   attribute(a, QLatin1String("classid")),
                                                   attribute(a, QLatin1String("progid"))};
                // A failing id aborts the whole parse rather than dropping the object.
                if (!IsIdentifier(object.id))
                    ThrowComponentError(path_,
                                        QStringLiteral("\"%1\" is not a valid object id").arg(object.id));
                def_.objects.push_back(std::move(object));
                xml_.skipCurrentElement();
            } else {
                xml_.skipCurrentElement();
            }
        }
    }

    // The public interface: exactly these names are visible to callers.
    void readPublic() {
        while (nextChild()) {
            // Children of public other than method and property are skipped unread.
            const bool method = named(xml_.name(), QLatin1String("method"));
            const bool property = named(xml_.name(), QLatin1String("property"));
            if (!method && !property) {
                xml_.skipCurrentElement();
                continue;
            }
            ComponentDefinition::Member m;
            m.name = attribute(xml_.attributes(), QLatin1String("name"));
            const QString internal = attribute(xml_.attributes(), QLatin1String("internalname"));
            if (method) {
                // Without internalname, the script function takes the public name: a method "Run"
                // calls function "Run".
                m.function = internal.isEmpty() ? m.name : internal;
                xml_.skipCurrentElement();
            } else {
                // readProperty consumes the property's children itself, so no skip follows here.
                readProperty(m, internal);
            }
            addMember(std::move(m));
        }
    }

    // A property is a script variable, or read and written through its get
    // and put functions.
    void readProperty(ComponentDefinition::Member& m, const QString& internal) {
        m.property = true;
        bool gets = false, puts = false;
        QString getter, putter;
        while (nextChild()) {
            const bool get = named(xml_.name(), QLatin1String("get"));
            const bool put = named(xml_.name(), QLatin1String("put"));
            const QString name = attribute(xml_.attributes(), QLatin1String("internalname"));
            // Only the first get and the first put count. The flags are set after these tests, so
            // a later duplicate cannot replace the first one's internal name.
            if (get && !gets) getter = name;
            if (put && !puts) putter = name;
            gets |= get;
            puts |= put;
            xml_.skipCurrentElement();
        }
        // A property with neither get nor put is a plain script variable and keeps the defaults
        // readable and writable.
        if (!gets && !puts) {
            m.variable = internal.isEmpty() ? m.name : internal;
            return;
        }
        m.readable = gets;
        m.writable = puts;
        // Example: property "Value" with an empty get element reads through "get_Value"; with no
        // put element, writable becomes false.
        if (gets) m.getter = getter.isEmpty() ? QStringLiteral("get_") + m.name : getter;
        if (puts) m.putter = putter.isEmpty() ? QStringLiteral("put_") + m.name : putter;
    }

    void addMember(ComponentDefinition::Member m) {
        if (!IsIdentifier(m.name))
            ThrowComponentError(path_, QStringLiteral("\"%1\" is not a valid member name").arg(m.name));
        // Each script name that is given must be an identifier; empty ones are kinds this member
        // does not use.
        for (const QString* fn : {&m.function, &m.variable, &m.getter, &m.putter})
            if (!fn->isEmpty() && !IsIdentifier(*fn))
                ThrowComponentError(path_, QStringLiteral("\"%1\" is not a valid script name").arg(*fn));
        // Checked before push_back, or the new member would find itself.
        if (def_.memberId(m.name) != 0)
            ThrowComponentError(path_, QStringLiteral("the member \"%1\" is declared twice").arg(m.name));
        def_.members.push_back(std::move(m));
    }

    // The script, with the file line of each of its lines.
    void readScript() {
        const QString languageName = attribute(xml_.attributes(), QLatin1String("language"));
        const ScriptLanguage code = languageOf(languageName);
        if (code == ScriptLanguage::Unknown)
            ThrowComponentError(
                path_, QStringLiteral("the script language \"%1\" is not supported").arg(languageName));
        // Several script elements must agree on one language; the first one sets language_.
        if (language_ != ScriptLanguage::Unknown && code != language_)
            ThrowComponentError(path_, QStringLiteral("its scripts mix languages"));
        language_ = code;
        // Where the script's text starts in the file: after the element's
        // opening tag and a CDATA opening, if any.
        static const QRegularExpression open(QStringLiteral("<script\\b[^>]*>(\\s*<!\\[CDATA\\[)?"),
                                             QRegularExpression::CaseInsensitiveOption);
        // The opening tag is found with a regular expression on the raw text, beside the reader.
        // searchFrom_ moves past each match, so a second script element finds its own tag, not the
        // first one's.
        const auto match = open.match(text_, searchFrom_);
        // Without a match, lines are numbered from 1.
        int startLine = 1;
        if (match.hasMatch()) {
            startLine = int(QStringView(text_).left(match.capturedEnd()).count(QLatin1Char('\n'))) + 1;
            searchFrom_ = int(match.capturedEnd());
        }
        QString body = elementText();
        // Turning CRLF into LF first keeps a stray '\r' off each line, so the split yields one
        // line per file line.
        body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QStringList lines = body.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            def_.scriptLines.append(lines[i]);
            def_.fileLines.push_back(startLine + i);
        }
    }

    // The text inside the current element, without the text that is only
    // blanks between its parts (before a CDATA section, say): the script's
    // first line is the one the CDATA opens on.
    QString elementText() {
        QString text;
        // depth counts nested elements, so the loop stops at this element's own end tag and
        // collects text from nested elements too.
        for (int depth = 1; depth > 0;) {
            switch (xml_.readNext()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            case QXmlStreamReader::Characters:
                if (xml_.isCDATA() || !xml_.isWhitespace()) text += xml_.text();
                break;
            case QXmlStreamReader::EntityReference:
                text += xml_.text();
                break;
            // On a reader error, failOnXmlError throws with the position.
            case QXmlStreamReader::Invalid:
                failOnXmlError();
                return text;
            default:
                break;
            }
        }
        return text;
    }

    QXmlStreamReader xml_;
    // text_ and path_ are references, so the reader must not outlive the strings given to its
    // constructor.
    const QString& text_;
    const QString& path_;
    ComponentDefinition def_;
    ScriptLanguage language_ = ScriptLanguage::Unknown;
    int searchFrom_ = 0;
};

} // namespace

ComponentDefinition ParseComponent(const QString& text, const QString& path) {
    // The reader is a temporary that lives only for this call, which keeps its references to text
    // and path valid.
    return ComponentReader(text, path).read();
}

} // namespace kx
