#pragma once

#include "platform/UiHooks.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>

namespace kx {

// The persistent history of calculated workspace states: "Undo.log" holds
// the project texts one after another, "Undo.idx" one line «key=start:length»
// per record, oldest first, the key being the record's Modified time. The
// log survives restarts and keeps the newest 80 states.
class TUndoLog {
public:
    // Whether two project texts hold the same project (ignoring dates,
    // results and properties).
    using SameProject = std::function<bool(const QString& a, const QString& b)>;

    static constexpr qint64 ScanWindow = 5'000'000;
    static constexpr int MaxRecords = 99;
    static constexpr int KeptRecords = 80;
    static inline const QByteArray ClosingTag = QByteArrayLiteral("</Korvax_report>\r\n");

    // Opens (or creates) the log in `tempDir` (ending with "/"), loads or
    // rebuilds the index, and trims an over-long log. Throws EM, with the file
    // system's reason, when the log cannot be opened or trimmed.
    TUndoLog(QString tempDir, UiHooks& ui, SameProject sameProject);
    // Saves the index.
    ~TUndoLog();
    TUndoLog(const TUndoLog&) = delete;
    TUndoLog& operator=(const TUndoLog&) = delete;

    int RecordCount() const { return int(index_.size()); }
    // Appends a project text unless the last record holds the same project.
    // Throws EM when the text has no Modified attribute or is too large to index.
    void AddRecord(const QString& text);
    // Takes the last record off the log; empty when there is none. A damaged
    // last record is taken off as well, and reported by throwing EM.
    QString PopRecord();
    // Throws EM for an index out of range, a malformed index line or a record
    // that is not whole.
    QString GetRecord(int index) const;
    // The first record with that key, or empty.
    QString GetRecordByKey(const QString& key) const;
    QString RecordKey(int index) const;

    // Rebuilds the index by scanning the log. A damaged end of the log is cut
    // off; the records before it are kept.
    void ReindexLog(bool quiet);
    // The records' lengths add up to the log's size. Throws EM for a malformed line.
    bool ValidateIndex() const;
    // Keeps the newest 80 records when there are more than 99. Throws EM when
    // the shortened log cannot be written (the log is then left as it was).
    void TrimLog();

    QString logPath() const { return dir_ + QStringLiteral("Undo.log"); }
    QString indexPath() const { return dir_ + QStringLiteral("Undo.idx"); }

private:
    struct Entry {
        qint64 start = 0;
        qint64 length = 0;
    };
    Entry entryAt(int index) const;
    QByteArray readBytes(qint64 start, qint64 length) const;
    void saveIndex() const;
    // Throws EM when the log cannot be opened.
    void openLog();
    // Whether the last record holds the same project as `text`.
    bool sameAsLast(const QString& text) const;
    static QString keyOf(const QByteArray& record);

    QString dir_;
    UiHooks& ui_;
    SameProject sameProject_;
    mutable QFile log_;
    QStringList index_;
};

} // namespace kx
