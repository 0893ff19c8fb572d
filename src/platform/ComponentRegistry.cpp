/*
 * Keeps the component registry as an ini file keyed by normalized class id, and reads script
 * component registrations from XML. Every query and every change opens the file afresh through
 * TIniFile, so nothing is cached between calls, and each change ends with save. All lookups skip
 * sections whose names are not class ids, and an entry without a program id counts as not
 * registered. RegisterComponentFile joins the two halves: it reads a component file's registration
 * element and records it as a Component entry pointing at that file.
 */
#include "ComponentRegistry.h"

#include "IniFile.h"
#include "Paths.h"
#include "TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace kx {

namespace {

const QString kProgId = QStringLiteral("ProgId");
const QString kFile = QStringLiteral("File");
const QString kKind = QStringLiteral("Kind");

// The written form of Kind. entryOf reads it back ignoring case, and any text other than "plugin"
// reads as Component.
QString kindName(ComponentRegistry::Kind kind) {
    return kind == ComponentRegistry::Kind::Plugin ? QStringLiteral("plugin") : QStringLiteral("component");
}

// classId here is the raw section name. findProgId and entries replace it with the normalized
// form.
ComponentRegistry::Entry entryOf(const TIniFile& ini, const QString& section) {
    ComponentRegistry::Entry e;
    e.classId = section;
    e.progId = ini.readString(section, kProgId);
    e.file = ini.readString(section, kFile);
    e.kind = ini.readString(section, kKind).compare(QStringLiteral("plugin"), Qt::CaseInsensitive) == 0
                 ? ComponentRegistry::Kind::Plugin
                 : ComponentRegistry::Kind::Component;
    return e;
}

// A program id is one or more dotted identifiers (at most 39 characters, as
// the old registry allowed).
bool validProgId(const QString& progId) {
    // Dot segments after the first may start with a digit, so "Calc.2D" passes and "2D.Calc"
    // fails. An empty text fails, and the 39-character limit applies to the whole id.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z0-9_]+)*$"));
    return progId.size() <= 39 && re.match(progId).hasMatch();
}

} // namespace

QString ComponentRegistry::defaultFile() {
    return rootPath(folder::Bin) + QStringLiteral("Components.ini");
}

ComponentRegistry::ComponentRegistry(QString file)
    : file_(std::move(file)) {}

// Trims the text, drops a "clsid:" prefix in any case, strips one pair of enclosing braces, checks
// the 8-4-4-4-12 hex pattern, then lower-cases and adds braces again. For example,
// "clsid:{ABCDEF01-2345-6789-ABCD-EF0123456789}" becomes "{abcdef01-2345-6789-abcd-ef0123456789}".
// A brace on one side only stays in and fails the pattern.
QString ComponentRegistry::normalizeClassId(const QString& text) {
    QString t = text.trimmed();
    if (t.startsWith(QStringLiteral("clsid:"), Qt::CaseInsensitive)) t = t.mid(6).trimmed();
    if (t.startsWith(QLatin1Char('{')) && t.endsWith(QLatin1Char('}'))) t = t.mid(1, t.size() - 2);
    static const QRegularExpression re(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!re.match(t).hasMatch()) return {};
    return QLatin1Char('{') + t.toLower() + QLatin1Char('}');
}

// An invalid id, a missing section and a section without ProgId all count as not registered.
std::optional<ComponentRegistry::Entry> ComponentRegistry::findClass(const QString& classId) const {
    const QString id = normalizeClassId(classId);
    if (id.isEmpty()) return std::nullopt;
    TIniFile ini(file_);
    if (!ini.sectionExists(id)) return std::nullopt;
    Entry e = entryOf(ini, id);
    if (e.progId.isEmpty()) return std::nullopt;
    return e;
}

QString ComponentRegistry::progIdOf(const QString& classId) const {
    const auto e = findClass(classId);
    return e ? e->progId : QString();
}

// Scans sections in file order and returns the first valid class whose program id matches,
// ignoring case. registerClass removes other classes with the same program id, so there is
// normally one match.
std::optional<ComponentRegistry::Entry> ComponentRegistry::findProgId(const QString& progId) const {
    TIniFile ini(file_);
    for (const QString& section : ini.sectionNames()) {
        if (normalizeClassId(section).isEmpty()) continue;
        Entry e = entryOf(ini, section);
        if (!e.progId.isEmpty() && e.progId.compare(progId, Qt::CaseInsensitive) == 0) {
            e.classId = normalizeClassId(section);
            return e;
        }
    }
    return std::nullopt;
}

// Uses the same filters as findProgId: invalid section names and empty program ids are left out,
// and classId holds the normalized form.
std::vector<ComponentRegistry::Entry> ComponentRegistry::entries() const {
    std::vector<Entry> out;
    TIniFile ini(file_);
    for (const QString& section : ini.sectionNames()) {
        const QString id = normalizeClassId(section);
        if (id.isEmpty()) continue;
        Entry e = entryOf(ini, section);
        e.classId = id;
        if (!e.progId.isEmpty()) out.push_back(e);
    }
    return out;
}

// Both ids are checked before the file is opened, so a refused entry leaves the registry
// unchanged. Registering a class again replaces its section whole, because eraseSection also drops
// any keys beyond the three written here.
bool ComponentRegistry::registerClass(const Entry& entry, QString* error) {
    const QString id = normalizeClassId(entry.classId);
    if (id.isEmpty()) {
        if (error) *error = QStringLiteral("\"%1\" is not a valid class id").arg(entry.classId);
        return false;
    }
    if (!validProgId(entry.progId)) {
        if (error) *error = QStringLiteral("\"%1\" is not a valid program id").arg(entry.progId);
        return false;
    }
    TIniFile ini(file_);
    // One program id names one class: an older class of the same program id goes.
    for (const QString& section : ini.sectionNames()) {
        const QString other = normalizeClassId(section);
        // The class's own section is skipped here; it is erased below either way.
        if (other.isEmpty() || other == id) continue;
        if (ini.readString(section, kProgId).compare(entry.progId, Qt::CaseInsensitive) == 0)
            ini.eraseSection(section);
    }
    ini.eraseSection(id);
    ini.writeString(id, kProgId, entry.progId);
    ini.writeString(id, kFile, entry.file);
    ini.writeString(id, kKind, kindName(entry.kind));
    // Creates the registry's folder first, so saving works even when that folder does not exist
    // yet.
    QDir().mkpath(QFileInfo(file_).absolutePath());
    return ini.save(error);
}

// An invalid id and an unknown id give the same error, and the message quotes the caller's text,
// not the normalized form.
bool ComponentRegistry::unregisterClass(const QString& classId, QString* error) {
    const QString id = normalizeClassId(classId);
    TIniFile ini(file_);
    if (id.isEmpty() || !ini.sectionExists(id)) {
        if (error) *error = QStringLiteral("The class %1 is not registered").arg(classId);
        return false;
    }
    ini.eraseSection(id);
    return ini.save(error);
}

// Reads the document to its end even after a match, so an XML error later in the file still fails
// the read. Only the first registration element counts, and attribute names match in any case. A
// classid that is missing or does not normalize leaves classId empty, which fails at the end.
std::optional<ComponentRegistration> ReadComponentRegistration(const QString& path, QString* error) {
    const auto bytes = textfile::readBytes(path);
    if (!bytes) {
        if (error) *error = QStringLiteral("The file \"%1\" cannot be read").arg(path);
        return std::nullopt;
    }
    QXmlStreamReader xml(textfile::decodeXml(*bytes));
    std::optional<ComponentRegistration> found;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && !found &&
            xml.name().compare(QLatin1String("registration"), Qt::CaseInsensitive) == 0) {
            ComponentRegistration r;
            for (const auto& a : xml.attributes()) {
                const QString name = a.name().toString().toLower();
                if (name == QLatin1String("classid"))
                    r.classId = ComponentRegistry::normalizeClassId(a.value().toString());
                else if (name == QLatin1String("progid"))
                    r.progId = a.value().toString().trimmed();
                else if (name == QLatin1String("description"))
                    r.description = a.value().toString();
                else if (name == QLatin1String("version"))
                    r.version = a.value().toString();
            }
            found = r;
        }
    }
    if (xml.hasError()) {
        if (error)
            *error = QStringLiteral("\"%1\" is no well-formed component file: %2 (line %3)")
                         .arg(path, xml.errorString())
                         .arg(xml.lineNumber());
        return std::nullopt;
    }
    if (!found) {
        if (error) *error = QStringLiteral("\"%1\" has no registration element").arg(path);
        return std::nullopt;
    }
    if (found->classId.isEmpty()) {
        if (error) *error = QStringLiteral("\"%1\" has no valid class id").arg(path);
        return std::nullopt;
    }
    return found;
}

RegistrationResult RegisterComponentFile(const QString& path, const QString& registryFile, QString* error,
                                         ComponentRegistration* registered) {
    const auto reg = ReadComponentRegistration(path, error);
    if (!reg) return RegistrationResult::Unreadable;
    if (registered) *registered = *reg;
    ComponentRegistry registry(registryFile);
    if (!registry.registerClass({reg->classId, reg->progId, path, ComponentRegistry::Kind::Component}, error))
        return RegistrationResult::Refused;
    return RegistrationResult::Done;
}

} // namespace kx
