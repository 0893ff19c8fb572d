#pragma once
// What the open dialog and the board browser know about board and group
// files: the descriptive record and items of any kind of file, the lists of
// the files on disk by kind, and the "Common" list filtered by kind and keyword.

#include "databoards/BrdInfo.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace kx {

// The kinds the dialog lists; the numbers of the board kinds, with 0 for groups.
enum class TCatalogKind { Group = 0, Function = 1, Data = 2, Tool = 3 };

// Fills `info` and `items` ("name=description" lines) from a file's text.
// False for an empty text or one that cannot be read as its kind (a
// function or data board that is not well-formed XML, a group file without
// its sections); `info` and `items` are then left as they were.
bool DescribeBoard(TCatalogKind kind, const QString& text, QStringList& items, TBrdInfo& info);

// One listed file.
struct TBrdItem {
    TCatalogKind Kind = TCatalogKind::Group;
    QString Path;
    TBrdInfo Info;
    QStringList Items;
    // The first line of the mini help, as the lists show it.
    QString Description() const;
};

// The next (or previous) index after `from` whose mini help holds `text`
// (trimmed, ignoring case); −1 when none or when the text is blank. `from`
// may be −1 (before the first) or the count (after the last).
int FindMiniHelp(const QStringList& miniHelps, int from, const QString& text, bool down);

class TBoardCatalog {
public:
    // Lists and describes the files of the root's board folders ("*.wsc" in
    // BrdFunc/, "*.dbd" in BrdData/, "*.tbd" in BrdTool/) and the group
    // files of `groupFolder`; files that cannot be described are left out.
    // A group's items get the descriptions of the boards listed by kind.
    void Load(const QString& root, const QString& groupFolder);
    // Lists the group files of another folder, keeping the board lists.
    void LoadGroups(const QString& groupFolder);
    const std::vector<TBrdItem>& List(TCatalogKind kind) const { return lists_[size_t(kind)]; }

    // --- the "Common" page
    // Which kinds the common list takes (all at first).
    std::array<bool, 4> KindsShown{true, true, true, true};
    // The keyword filter: off shows every listed file.
    bool KeywordsOn = false;
    // The keywords of the listed files (lower case, sorted), each with the
    // number of files that carry it: "keyword (n)".
    QStringList KeywordCounts() const;
    // Keywords checked in the filter; CheckAll/UncheckAll set them all.
    QStringList CheckedKeywords;
    void CheckAll();
    void UncheckAll() { CheckedKeywords.clear(); }
    // Groups, functions, data, then tools, as the kind and keyword filters leave them.
    std::vector<const TBrdItem*> Common() const;

    // The next (or previous) row after `from` whose mini help holds `text`
    // (trimmed, ignoring case); −1 when none.
    static int Find(const std::vector<const TBrdItem*>& rows, int from, const QString& text, bool down);

private:
    void loadFolder(TCatalogKind kind, const QString& folder, const QString& pattern);
    std::vector<const TBrdItem*> kindFiltered() const;
    static QStringList keywordsOf(const TBrdItem& item);

    std::array<std::vector<TBrdItem>, 4> lists_;
};

} // namespace kx
