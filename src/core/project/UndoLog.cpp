/*
 * Keeps an append-only log of project texts with a one-line-per-record index beside it. The
 * constructor opens the log, loads the index, and rebuilds it by scanning for the closing tag when
 * its lengths do not add up to the log's size. AddRecord appends a record and saves the index;
 * PopRecord cuts the log back to the last record's start. GetRecord reads a record through its
 * index line. TrimLog copies the newest records into a temporary file, replaces the log with it
 * and reindexes.
 */
#include "UndoLog.h"

#include "core/messages/Messages.h"
#include "platform/TextFile.h"

#include <filesystem>

namespace kx {

namespace {

// Returns the text after `attribute` up to the next quote, cut to 30 characters: with attribute
// `Modified="` the bytes `Modified="abc"` give "abc". Without a closing quote it runs to the
// record's end, and an absent attribute gives an empty key.
QString keyAfter(const QByteArray& record, const QByteArray& attribute) {
    const qsizetype at = record.indexOf(attribute);
    if (at < 0) return {};
    const qsizetype begin = at + attribute.size();
    qsizetype end = record.indexOf('"', begin);
    if (end < 0) end = record.size();
    QString key = QString::fromLatin1(record.mid(begin, std::min<qsizetype>(end - begin, 30)));
    // A key is one line of the index.
    key.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return key;
}

QByteArray encodeRecord(const QString& text) {
    return textfile::encode(text, textfile::encodingFor(text));
}

} // namespace

TUndoLog::TUndoLog(QString tempDir, UiHooks& ui, SameProject sameProject)
    : dir_(std::move(tempDir))
    , ui_(ui)
    , sameProject_(std::move(sameProject)) {
    openLog();
    const QString indexText = textfile::load(indexPath());
    // SkipEmptyParts drops the empty piece after the final newline that saveIndex writes.
    index_ = indexText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& line : index_)
        line = line.trimmed();
    bool valid = false;
    // Only an existing index file is validated. A malformed line makes entryAt throw EM, which
    // counts as an invalid index.
    if (QFile::exists(indexPath())) {
        try {
            valid = ValidateIndex();
        } catch (const EM&) {
            valid = false;
        }
    }
    // A missing or stale index (a crash between writing the log and its
    // index) is rebuilt from the log itself.
    if (!valid) {
        ReindexLog(false);
        TrimLog();
        // The index rebuilt by TrimLog is checked once more, and a failing check gets one more,
        // quiet, rebuild before the index is saved.
        if (!ValidateIndex()) {
            DevMsg(QStringLiteral("LogIdx problem"));
            ReindexLog(true);
        }
        saveIndex();
    }
}

TUndoLog::~TUndoLog() {
    saveIndex();
}

void TUndoLog::openLog() {
    log_.close();
    log_.setFileName(logPath());
    if (!log_.open(QIODevice::ReadWrite))
        throw EM(QStringLiteral("The undo log \"%1\" cannot be opened.").arg(logPath()), log_.errorString());
}

void TUndoLog::saveIndex() const {
    if (!log_.isOpen()) return;
    textfile::save(indexPath(),
                   index_.isEmpty() ? QString() : index_.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// Modified is tried first and Date_time second, so a rebuild can still key records that lack
// Modified. The key is empty when the record has neither.
QString TUndoLog::keyOf(const QByteArray& record) {
    const QString key = keyAfter(record, QByteArrayLiteral("Modified=\""));
    return key.isEmpty() ? keyAfter(record, QByteArrayLiteral("Date_time=\"")) : key;
}

TUndoLog::Entry TUndoLog::entryAt(int index) const {
    if (index < 0 || index >= index_.size()) throw EM(QStringLiteral("No such a record (%1)").arg(index));
    const QString& line = index_[index];
    // The last '=' is used because the key itself may hold '='. For example, "k=1=5:10" gives key
    // "k=1", start 5 and length 10.
    const qsizetype eq = line.lastIndexOf(QLatin1Char('='));
    const qsizetype colon = line.indexOf(QLatin1Char(':'), eq + 1);
    bool okStart = false, okLength = false;
    Entry e;
    // colon > eq + 1 requires at least one character for the start. When it is missing, both ok
    // flags stay false and the line is rejected.
    if (eq >= 0 && colon > eq + 1) {
        e.start = line.mid(eq + 1, colon - eq - 1).toLongLong(&okStart);
        e.length = line.mid(colon + 1).toLongLong(&okLength);
    }
    if (!okStart || !okLength || e.start < 0 || e.length < 0)
        throw EM(QStringLiteral("Wrong Undo.idx record"));
    return e;
}

QByteArray TUndoLog::readBytes(qint64 start, qint64 length) const {
    // A range past the log's end gives empty bytes. GetRecord then reports them as damaged because
    // they lack the closing tag.
    if (!log_.isOpen() || start + length > log_.size() || !log_.seek(start)) return {};
    return log_.read(length);
}

QString TUndoLog::RecordKey(int index) const {
    // This call only checks the index's range and the line's format.
    entryAt(index);
    const QString& line = index_[index];
    return line.left(line.lastIndexOf(QLatin1Char('=')));
}

QString TUndoLog::GetRecord(int index) const {
    const Entry e = entryAt(index);
    const QByteArray bytes = readBytes(e.start, e.length);
    // A record counts as whole only when its last bytes are the closing tag.
    if (!bytes.endsWith(ClosingTag))
        throw EM(QStringLiteral("The undo log is damaged: its record %1 cannot be read.").arg(index + 1),
                 QStringLiteral("%1 bytes at %2 do not end a project").arg(e.length).arg(e.start));
    return textfile::decodeXml(bytes);
}

QString TUndoLog::GetRecordByKey(const QString& key) const {
    // The scan goes oldest first, so with duplicate keys the earliest record is returned.
    for (int i = 0; i < index_.size(); ++i)
        if (RecordKey(i) == key) return GetRecord(i);
    return {};
}

void TUndoLog::AddRecord(const QString& text) {
    const QByteArray bytes = encodeRecord(text);
    const QString key = keyAfter(bytes, QByteArrayLiteral("Modified=\""));
    // The presence check is separate from the key, so an empty Modified value passes with an empty
    // key.
    if (!bytes.contains("Modified=\""))
        throw EM(QStringLiteral("Invalid Korvax project - \"Modified\" is missing"));
    // A record the scan could not index again would be lost at the next rebuild.
    if (bytes.size() >= ScanWindow)
        throw EM(QStringLiteral("The project is too large for the undo log (%1 bytes)").arg(bytes.size()));
    // A record holding the same project as the last one is skipped, which keeps repeated
    // calculations from filling the log.
    if (sameAsLast(text)) return;
    // The record always goes at the log's end, whatever the file's current position.
    const qint64 start = log_.size();
    if (!log_.seek(start) || log_.write(bytes) != bytes.size() || !log_.flush()) {
        // Keep the log whole: drop whatever part of the record was written.
        log_.resize(start);
        throw EM(QStringLiteral("The undo log cannot be written: ") + log_.errorString());
    }
    // With key "k", start 1200 and 800 bytes, the line is "k=1200:800".
    index_ << QStringLiteral("%1=%2:%3").arg(key).arg(start).arg(bytes.size());
    saveIndex();
}

bool TUndoLog::sameAsLast(const QString& text) const {
    // With no comparer or an empty log, every text is appended.
    if (index_.isEmpty() || !sameProject_) return false;
    try {
        return sameProject_(GetRecord(RecordCount() - 1), text);
    } catch (const EM&) {
        // A last record that cannot be read holds no project to compare with:
        // the new state goes after it, and Undo reports the damage when it gets there.
        return false;
    }
}

QString TUndoLog::PopRecord() {
    if (index_.isEmpty()) return {};
    const int last = RecordCount() - 1;
    // The start is read before the guard exists, so a malformed last index line throws with
    // nothing taken off.
    const qint64 start = entryAt(last).start;
    // Taken off whether it reads or not: a damaged record must not block the older ones.
    struct TakeOff {
        TUndoLog& log;
        qint64 start;
        // The guard's destructor runs after GetRecord has returned or thrown. The record is taken
        // off in both cases, after its text has been read.
        ~TakeOff() {
            log.log_.resize(start);
            log.index_.removeLast();
        }
    } takeOff{*this, start};
    return GetRecord(last);
}

bool TUndoLog::ValidateIndex() const {
    qint64 total = 0;
    for (int i = 0; i < index_.size(); ++i)
        total += entryAt(i).length;
    // Only the lengths are summed; the starts in the index are not compared with the log.
    return log_.isOpen() && total == log_.size();
}

void TUndoLog::ReindexLog(bool quiet) {
    index_.clear();
    if (!log_.isOpen() || log_.size() == 0) return;
    qint64 position = 0;
    const qint64 size = log_.size();
    while (size - position > 3) {
        // Each scan reads at most ScanWindow bytes from the current position, so a record must end
        // inside that window. This is why AddRecord refuses records of ScanWindow bytes or more.
        const QByteArray window = readBytes(position, std::min(ScanWindow, size - position));
        const qsizetype close = window.indexOf(ClosingTag);
        if (close < 0) {
            // The rest cannot be indexed (cut short or damaged): keep the
            // records before it and remove only the rest.
            ShowMsg(
                index_.isEmpty()
                    ? QStringLiteral("Cannot index the log file.\nThe log file will be deleted.")
                    : QStringLiteral(
                          "The end of the undo log is damaged and was removed; %1 earlier records are kept.")
                          .arg(index_.size()));
            log_.resize(position);
            break;
        }
        // The length includes the 18-byte closing tag. A tag found at offset 1000 of the window
        // gives a 1018-byte record.
        const qint64 length = close + ClosingTag.size();
        index_ << QStringLiteral("%1=%2:%3").arg(keyOf(window.left(close))).arg(position).arg(length);
        position += length;
        if (!quiet) ui_.setProgressText(QStringLiteral("Indexing Undo.Log (%1)").arg(index_.size()));
    }
    if (!quiet) ui_.setProgressText(QString());
}

void TUndoLog::TrimLog() {
    const int count = RecordCount();
    // Nothing is trimmed at 99 records or fewer.
    if (count <= MaxRecords) return;
    ui_.showPassingMessage(
        QStringLiteral("Releasing extra Undo.Log records (from total %1 to %2)").arg(count).arg(KeptRecords),
        3000);
    // With 100 records, copying starts at record 20 (0-based), so records 20 to 99 are kept.
    const qint64 from = entryAt(count - KeptRecords).start;
    const QByteArray kept = readBytes(from, log_.size() - from);
    const QString tmp = dir_ + QStringLiteral("Undo.tmp");
    QString error;
    if (!textfile::writeBytes(tmp, kept, &error))
        throw EM(QStringLiteral("The undo log cannot be shortened."), error);
    // The log is closed before the rename so that the file being replaced is not held open.
    log_.close();
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(tmp).toStdString(), QFile::encodeName(logPath()).toStdString(), ec);
    // On a failed rename, the temporary copy is removed and the old log stays as it was.
    if (ec) QFile::remove(tmp);
    // The log is reopened and reindexed even after a failure, so the object stays usable before
    // the error is thrown. After a successful rename, every start has moved.
    openLog();
    ReindexLog(false);
    if (ec) throw EM(QStringLiteral("The undo log cannot be shortened."), QString::fromStdString(ec.message()));
}

} // namespace kx
