#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace kx {

// The component registry: which class ids are registered, under which
// program id, and which file serves them (a script component ".wsc" or a
// plug-in library). It is the ini file root + "Bin/Components.ini", one
// section per class id in braces and lower case:
//
//     [{0c8f0a52-3c3e-4d1f-9d3e-1b8a2f0c7e11}]
//     ProgId=Korvax.Trig
//     File=/home/me/korvax/BrdFunc/Trig.wsc
//     Kind=component
//
// Every change is written at once (atomically), so separate programs (the
// calculator and korvax-regsvr) see each other's registrations.
class ComponentRegistry {
public:
    enum class Kind { Component, Plugin };

    struct Entry {
        QString classId; // "{...}", lower case
        QString progId;
        QString file;
        Kind kind = Kind::Component;
    };

    // root + "Bin/Components.ini".
    static QString defaultFile();

    explicit ComponentRegistry(QString file = defaultFile());

    const QString& fileName() const { return file_; }

    // The class id in its registry form: braces, lower case; empty when the
    // text is no class id («clsid:» prefixes and missing braces are accepted).
    static QString normalizeClassId(const QString& text);

    // The registered program id of a class id; empty when not registered.
    QString progIdOf(const QString& classId) const;
    std::optional<Entry> findClass(const QString& classId) const;
    // By program id, ignoring case.
    std::optional<Entry> findProgId(const QString& progId) const;
    std::vector<Entry> entries() const;

    // Records (or replaces) a class. False with the reason when the class id
    // or program id is not valid or the file cannot be written.
    bool registerClass(const Entry& entry, QString* error = nullptr);
    // Removes a class; true when it was registered and the file was written.
    bool unregisterClass(const QString& classId, QString* error = nullptr);

private:
    QString file_;
};

// What a script component file says about itself in its `registration` element.
struct ComponentRegistration {
    QString classId; // as normalized; empty when missing or invalid
    QString progId;
    QString description;
    QString version;
};

// Reads the registration of a script component file; nothing (with the
// reason) when the file is missing, is no well-formed XML, or has no
// `registration` element with a valid class id.
std::optional<ComponentRegistration> ReadComponentRegistration(const QString& path, QString* error = nullptr);

// What registering a component file comes to, as the registrar's exit codes.
enum class RegistrationResult { Done = 0, Unreadable = 3, Refused = 4 };
// Records a script component file under its own class and program id in the
// registry file (the reason in `error` when it fails; what was recorded in
// `registered`).
RegistrationResult RegisterComponentFile(const QString& path, const QString& registryFile, QString* error = nullptr,
                                         ComponentRegistration* registered = nullptr);

} // namespace kx
