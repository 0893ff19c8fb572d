#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace kx {

// An ini file with the semantics programs on the old desktop relied on:
// sections and keys match ignoring case, the first match wins, values are
// kept as written, and everything the program does not know (sections, keys,
// comments, their order) is written back as it was. A changed key is
// rewritten in its line; a new key goes to the end of its section; a new
// section to the end of the file.
//
// Reading trims blanks around keys and values. Booleans are written as 1 and
// 0 and read as integers (non-zero is true). Numbers use "." always.
class TIniFile {
public:
    TIniFile() = default;
    // Reads the file when it exists; a missing file is an empty ini.
    explicit TIniFile(QString path);

    static TIniFile fromText(const QString& text);
    QString toText() const;

    const QString& fileName() const { return path_; }
    // Reloads from the file; false when it cannot be read (the content is then empty).
    bool reload();
    // Writes the file atomically (Windows-1252 when every character fits, else UTF-8).
    bool save(QString* error = nullptr) const;
    bool saveAs(const QString& path, QString* error = nullptr) const;

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // The default when the key is missing or its value is no integer.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    double readFloat(const QString& section, const QString& key, double defaultValue) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    void writeFloat(const QString& section, const QString& key, double value);

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList sectionNames() const;
    // The keys of a section in their order (the first of duplicates only).
    QStringList keys(const QString& section) const;
    void deleteKey(const QString& section, const QString& key);
    void eraseSection(const QString& section);

    // List sections: every non-blank, non-comment line of the section, trimmed
    // (lines with "=" too, whole).
    QStringList sectionLines(const QString& section) const;
    // Replaces the section's content with these lines (created at the end when missing).
    void writeSectionLines(const QString& section, const QStringList& lines);

private:
    struct Line {
        QString raw;
        QString key; // lower-cased key for entries; empty otherwise
        bool isEntry = false;
    };
    struct Section {
        QString name; // as written
        QString header;
        std::vector<Line> lines;
    };

    void parse(const QString& text);
    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    Section& sectionForWrite(const QString& name);
    static const Line* findEntry(const Section& s, const QString& key);
    static QString valueOf(const Line& line);

    QString path_;
    std::vector<Line> preamble_; // lines before the first section
    std::vector<Section> sections_;
    QString newline_ = QStringLiteral("\n");
};

} // namespace kx
