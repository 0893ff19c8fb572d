/*
 * Builds the lists the open dialog and board browser show. Each file matching its kind's pattern
 * is read, decoded and passed to that kind's parser. The parser turns it into a TBrdItem holding a
 * descriptive record and "name=description" item lines; files that fail are left out. Group items
 * are then rewritten with descriptions looked up by file name in the board lists, so the boards
 * must be loaded before the groups. The Common list joins the shown kinds in a fixed order and can
 * filter them by checked keyword. KeywordCounts feeds CheckAll, and Find searches the rows' mini
 * helps.
 */
#include "BoardCatalog.h"

#include "boards/file/BoardText.h"
#include "boards/groups/GroupFile.h"
#include "core/messages/Messages.h"
#include "databoards/DataboardError.h"
#include "databoards/DataboardXml.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <map>

namespace kx {

namespace {
// The text before the first newline, trimmed: "  Sine table\nmore" gives "Sine table".
QString firstLine(const QString& text) {
    return text.section(QLatin1Char('\n'), 0, 0).trimmed();
}

// Parses into a copy of `info` and a scratch board, so a text that fails leaves the caller's
// record and items untouched.
bool describeFunction(const QString& text, QStringList& items, TBrdInfo& info) {
    TBrdInfo read = info;
    TInnerFB board;
    if (!ParseBoardText(QStringLiteral("Board"), text, read, board).Ok) return false;
    QStringList found;
    // Slots are numbered from 1 to SlotCount inclusive; undefined slots give no item, so
    // "f(x,y)=first help line" appears once per defined function.
    for (int slot = 1; slot <= TInnerFB::SlotCount; ++slot) {
        const tFn& fn = board.Fn(slot);
        if (!fn.Defined) continue;
        QStringList params;
        for (const TFnParam& p : fn.Params)
            params << p.ParName;
        found << fn.FnName + QLatin1Char('(') + params.join(QLatin1Char(',')) + QStringLiteral(")=") +
                     firstLine(fn.FnHelp);
    }
    read.MiniHelp = read.MiniHelp.trimmed();
    // Written back only after the parse succeeded.
    info = read;
    items = found;
    return true;
}

// Returns false on either exception type, leaving `info` and `items` as they were.
bool describeData(const QString& text, QStringList& items, TBrdInfo& info) {
    TXMLDataboardType board;
    try {
        // Bytes in the encoding the text's declaration names, as the reader expects them.
        const QString declared = textfile::xmlDeclaredEncoding(text.left(256).toLatin1());
        const TextEncoding encoding =
            declared.isEmpty() || declared.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0
                ? TextEncoding::Utf8
                : textfile::encodingFor(text);
        board = ParseDataboard(textfile::encode(text, encoding));
    } catch (const EDataboard&) {
        return false;
    } catch (const EM&) {
        return false;
    }
    TBrdInfo read = BrdInfoOf(board, QString());
    // The record is named after the registration progid; when that is empty, loadFolder puts the
    // file's base name back.
    read.Name = board.registration.progid;
    read.MiniHelp = read.MiniHelp.trimmed();
    QStringList found;
    const auto& columns = board.Table.Columns;
    // The items depend on the table type. A misc table pairs each row's cell in column 0 with the
    // cell in column 2; value() gives an empty string where column 2 is shorter. A column table
    // lists each column's name and description. A uni table gives two lines naming its first row
    // and first column. Any other type gives no items.
    switch (dbTypeOf(board)) {
    case dtMisc:
        // A misc table with fewer than three columns gives no items.
        if (columns.size() >= 3)
            for (qsizetype r = 0; r < columns[0].Cells.size(); ++r)
                found << columns[0].Cells.value(r) + QLatin1Char('=') + columns[2].Cells.value(r);
        break;
    case dtColumn:
        for (const TXMLColumnType& c : columns)
            found << c.Name + QLatin1Char('=') + c.Description;
        break;
    case dtUni:
        found << QStringLiteral("Rows are=") + board.Table.FirstRow
              << QStringLiteral("Columns are=") + board.Table.FirstCol;
        break;
    default:
        break;
    }
    info = read;
    items = found;
    return true;
}

// The record's Name is not touched here, so a group keeps the file base name that loadFolder set.
// Its items are the board entries exactly as the file writes them.
bool describeGroup(const QString& text, QStringList& items, TBrdInfo& info) {
    TGroupText group;
    try {
        group = ParseGroupText(text);
    } catch (const EM&) {
        return false;
    }
    info.MiniHelp = group.MiniHelp.join(QLatin1Char('\n'));
    info.Hyperlink = group.Hyperlink;
    info.Keywords = group.Keywords;
    items = group.Boards;
    return true;
}

// The name a file is listed under in the other lists (its file name, any case).
QString fileKey(const QString& entry) {
    // For example, "C:/X/BrdFunc/Sine.WSC" gives "sine.wsc", so entries with a different folder or
    // case still match.
    return QFileInfo(entry).fileName().toLower();
}
} // namespace

bool DescribeBoard(TCatalogKind kind, const QString& text, QStringList& items, TBrdInfo& info) {
    // A blank text fails before any parser runs.
    if (text.trimmed().isEmpty()) return false;
    switch (kind) {
    case TCatalogKind::Function:
        return describeFunction(text, items, info);
    case TCatalogKind::Data:
        return describeData(text, items, info);
    case TCatalogKind::Group:
        return describeGroup(text, items, info);
    case TCatalogKind::Tool:
        // Because this kind always returns false, loadFolder lists no tool files.
        return false; // tool boards come with their own part of the program
    }
    // Reached only by a value outside the enum.
    return false;
}

QString TBrdItem::Description() const {
    return firstLine(Info.MiniHelp);
}

// The root is joined to the folder names without a separator, so it must end with one.
void TBoardCatalog::Load(const QString& root, const QString& groupFolder) {
    // Boards first: the groups take their descriptions from these lists.
    loadFolder(TCatalogKind::Tool, root + QStringLiteral("BrdTool/"), QStringLiteral("*.tbd"));
    loadFolder(TCatalogKind::Data, root + QStringLiteral("BrdData/"), QStringLiteral("*.dbd"));
    loadFolder(TCatalogKind::Function, root + QStringLiteral("BrdFunc/"), QStringLiteral("*.wsc"));
    LoadGroups(groupFolder);
}

// The board lists are left as they are. Each call re-reads the group files, so item lines are
// never rewritten twice.
void TBoardCatalog::LoadGroups(const QString& groupFolder) {
    loadFolder(TCatalogKind::Group, groupFolder, QStringLiteral("*.grp"));
    std::map<QString, QString> descriptions; // file name → description, from the board lists
    for (TCatalogKind kind : {TCatalogKind::Function, TCatalogKind::Data, TCatalogKind::Tool})
        for (const TBrdItem& board : lists_[size_t(kind)])
            descriptions.emplace(fileKey(board.Path), board.Description());
    for (TBrdItem& group : lists_[size_t(TCatalogKind::Group)])
        for (QString& board : group.Items) {
            const auto found = descriptions.find(fileKey(board));
            // Each item becomes "Sine.wsc=description"; a file that no board list holds gets an
            // empty description. The shown name keeps its case.
            board = QFileInfo(board).fileName() + QLatin1Char('=') +
                    (found == descriptions.end() ? QString() : found->second);
        }
}

void TBoardCatalog::loadFolder(TCatalogKind kind, const QString& folder, const QString& pattern) {
    std::vector<TBrdItem>& list = lists_[size_t(kind)];
    // The old list is cleared even when the folder is empty and nothing is loaded.
    list.clear();
    if (folder.isEmpty()) return;
    const QFileInfoList files = QDir(folder).entryInfoList({pattern}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        // Oversized and unreadable files are skipped silently. Group files are decoded as plain
        // text and board files as XML.
        if (file.size() > MaxBoardTextSize) continue;
        const auto bytes = textfile::readBytes(file.absoluteFilePath());
        if (!bytes) continue;
        const QString text =
            kind == TCatalogKind::Group ? textfile::decode(*bytes) : textfile::decodeXml(*bytes);
        TBrdItem item;
        item.Kind = kind;
        item.Path = file.absoluteFilePath();
        item.Info.Name = file.completeBaseName();
        if (!DescribeBoard(kind, text, item.Items, item.Info)) continue;
        if (item.Info.Name.isEmpty()) item.Info.Name = file.completeBaseName();
        list.push_back(std::move(item));
    }
}

// Splits on commas and lower-cases each entry. Entries that are blank after trimming are dropped,
// and duplicates are dropped keeping first order: "Math,math,," gives just "math".
QStringList TBoardCatalog::keywordsOf(const TBrdItem& item) {
    QStringList words;
    for (const QString& k : item.Info.Keywords.split(QLatin1Char(','))) {
        const QString word = k.toLower();
        if (!word.trimmed().isEmpty() && !words.contains(word)) words << word;
    }
    return words;
}

// The pointers point into lists_ and stay valid only until the next Load or LoadGroups.
std::vector<const TBrdItem*> TBoardCatalog::kindFiltered() const {
    std::vector<const TBrdItem*> rows;
    for (TCatalogKind kind :
         {TCatalogKind::Group, TCatalogKind::Function, TCatalogKind::Data, TCatalogKind::Tool}) {
        if (!KindsShown[size_t(kind)]) continue;
        for (const TBrdItem& item : lists_[size_t(kind)])
            rows.push_back(&item);
    }
    return rows;
}

QStringList TBoardCatalog::KeywordCounts() const {
    // std::map keeps the words sorted, and each file counts once per word: two files carrying
    // "math" give "math (2)".
    std::map<QString, int> counts;
    for (const TBrdItem* item : kindFiltered())
        for (const QString& word : keywordsOf(*item))
            ++counts[word];
    QStringList lines;
    for (const auto& [word, count] : counts)
        lines << word + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
    return lines;
}

void TBoardCatalog::CheckAll() {
    CheckedKeywords.clear();
    for (const QString& line : KeywordCounts())
        CheckedKeywords << line.left(line.lastIndexOf(QStringLiteral(" (")));
}

std::vector<const TBrdItem*> TBoardCatalog::Common() const {
    std::vector<const TBrdItem*> rows = kindFiltered();
    // With the filter on, a file is kept if any of its keywords is checked; files without keywords
    // are then dropped.
    if (!KeywordsOn) return rows;
    std::vector<const TBrdItem*> kept;
    for (const TBrdItem* item : rows) {
        const QStringList words = keywordsOf(*item);
        if (std::any_of(words.begin(), words.end(),
                        [&](const QString& w) { return CheckedKeywords.contains(w); }))
            kept.push_back(item);
    }
    return kept;
}

int TBoardCatalog::Find(const std::vector<const TBrdItem*>& rows, int from, const QString& text, bool down) {
    QStringList miniHelps;
    for (const TBrdItem* row : rows)
        miniHelps << row->Info.MiniHelp;
    return FindMiniHelp(miniHelps, from, text, down);
}

// `from` is clamped to −1..n before stepping. With n = 5, down from −1 starts at 0 and up from 5
// starts at 4; down from 99 clamps to 5, steps to 6 and returns −1.
int FindMiniHelp(const QStringList& miniHelps, int from, const QString& text, bool down) {
    const QString wanted = text.trimmed();
    if (wanted.isEmpty()) return -1;
    const int n = int(miniHelps.size());
    for (int i = std::clamp(from, -1, n) + (down ? 1 : -1); i >= 0 && i < n; i += down ? 1 : -1)
        if (miniHelps[i].contains(wanted, Qt::CaseInsensitive)) return i;
    return -1;
}

} // namespace kx
