/*
 * Runs one function board: it opens a component file, or creates a new or imported one, and
 * registers the board with the board manager. It turns button clicks into editing, deleting,
 * renaming and drag-and-drop of functions. Text moves from the file into FileText, through
 * ParseBoardText into the shared inner_ content, and back out through ComposeBoardText and
 * SaveBoardFile. The board's registration with the manager is checked by key and identity. The
 * file is always written before the manager opens or reloads the board, and a board the manager
 * refuses stays loaded but disabled and highlighted.
 */
#include "Func.h"

#include "FuncButtons.h"
#include "boards/file/BoardFile.h"
#include "core/messages/Messages.h"
#include "core/script/BrdManager.h"
#include "core/system/Desktop.h"
#include "core/text/TextHelpers.h"
#include "databoards/BoardClassId.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "platform/UiHooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kx {

namespace {

// Failures throw EM with the native path. The size limit is 4 MiB characters times 3, which is
// 12,582,912 bytes.
QString readBoardText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EM(QDir::toNativeSeparators(path) + QStringLiteral(": ") + file.errorString());
    // UTF-8 takes at least one byte a character: a longer file cannot be a board.
    if (file.size() > MaxBoardTextSize * 3)
        throw EM(QDir::toNativeSeparators(path) + QStringLiteral(" is too large to be a board file."));
    // As the component loader reads it: by its declaration, else UTF-8 when
    // valid, else Windows-1252.
    return textfile::decodeXml(file.readAll());
}

// Compares absolute paths as plain strings, so a relative and an absolute spelling of one file
// match. Paths differing only in letter case do not.
bool sameFile(const QString& a, const QString& b) {
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

TFunc::TFunc(TBrdManager& manager, UiHooks& ui, QString root, QString groupName)
    : TBoard(BoardKind::Function, std::move(groupName))
    , manager_(manager)
    , ui_(ui)
    , root_(std::move(root)) {
    // The trailing slash lets boardPath append the folder directly, so "C:/kx" becomes "C:/kx/".
    if (!root_.endsWith(QLatin1Char('/'))) root_ += QLatin1Char('/');
}

TFunc::~TFunc() {
    // A board destroyed without CloseBoard leaves no dangling entry in the
    // manager's lists; the script drops its object at the next reload.
    if (isRegistered()) manager_.Functions().RemoveFuncBoard(*this);
}

// Builds root_, then the BrdFunc folder, then the name with ".wsc" appended.
QString TFunc::boardPath(const QString& name) const {
    return root_ + QLatin1String(folder::BrdFunc) + name + QStringLiteral(".wsc");
}

// --- opening

bool TFunc::OpenBoard(const QString& fileName) {
    SetKind(BoardKind::Function);
    // The two marker names take the creation path, and every other string is treated as a file
    // path or bare board name.
    if (fileName.contains(NewBoardName) || fileName.contains(ImportBoardName)) {
        if (!makeNewBoard(fileName)) return false;
    } else {
        const QFileInfo given(fileName);
        // completeBaseName strips only the last suffix, so "a.b.wsc" gives "a.b", which then fails
        // the identifier check below.
        Info.Name = given.completeBaseName();
        // A path to a file anywhere is opened where it is; a bare name from BrdFunc/.
        SetFileName(given.isFile() ? given.absoluteFilePath() : boardPath(Info.Name));
        if (!QFileInfo(FileName()).isFile()) throw EM(FileName() + QStringLiteral(" not found."));
        // The board becomes a script object of this name.
        if (!IsIdentifier(Info.Name))
            throw EM(
                QDir::toNativeSeparators(FileName()) + QStringLiteral(": \"") + Info.Name +
                QStringLiteral("\" is not a valid board name (a board's file name must be an identifier)."));
        // ReadContent parses this text later. It reads the file again only if FileText is empty.
        FileText = readBoardText(FileName());
    }
    return registerWithManager();
}

// Returns true only when the manager accepts the board. A refusal that leaves this board
// unregistered is reported as the name being open in another group.
bool TFunc::registerWithManager() {
    if (manager_.OpenBoard(*this)) {
        SetEnabled(true);
        Highlighted = false;
        RefreshView();
        return true;
    }
    if (!isRegistered())
        throw EM(QStringLiteral("The function board ") + Info.Name + QStringLiteral(" is already open in ") +
                 GroupName() + QLatin1Char('.'));
    // Read but the script does not take it: it stays, disabled, and the
    // script is composed again without it so that the other boards work.
    Highlighted = true;
    SetEnabled(false);
    manager_.Reload();
    RefreshView();
    return false;
}

// Looking up the key is not enough, because another board may hold the same key; the entry must be
// this object.
bool TFunc::isRegistered() const {
    const TFuncManager& functions = manager_.Functions();
    const int index = functions.IndexOf(TItemManager::KeyOf(*this));
    return index >= 0 && functions.Board(index) == this;
}

// fresh_ holds the new content only until it is composed and saved. Returns false when the user
// cancels, leaving nothing on disk. Each new board gets a fresh class id.
bool TFunc::makeNewBoard(const QString& fileName) {
    Info = TBrdInfo{};
    Info.Classid = NewBoardClassId();
    Info.Version = QStringLiteral("1.0");
    fresh_ = std::make_unique<TInnerFB>();
    if (fileName.contains(NewBoardName)) {
        if (!askNewBoard()) return false;
    } else {
        fresh_->Language = ScriptLanguage::VBScript;
        // Importing depends on the ImportBoard callback and fills fresh_ and the name through it.
        if (!ImportBoard) throw EM(QStringLiteral("Importing old function boards is not available."));
        QString name;
        if (!ImportBoard(*fresh_, name)) return false;
        Info.Name = name;
    }
    if (!askFreeName()) return false;
    Info.Created = QDateTime::currentDateTime();
    // A null Modified marks a board never edited after creation.
    Info.Modified = QDateTime();
    fresh_->BoardName = Info.Name;
    FileText = ComposeBoardText(*fresh_, Info);
    SetFileName(SaveBoardFile(root_, boardPath(Info.Name), FileText));
    fresh_.reset();
    return true;
}

// Asks again until the name is an identifier or the user cancels. askChoice returns the index
// chosen: 1 gives JScript, 0 gives VBScript, and a negative value means cancel.
bool TFunc::askNewBoard() {
    for (;;) {
        bool ok = false;
        const QString name =
            ui_.inputText(QStringLiteral("Board Name"), QStringLiteral("New Function Board"), QString(), &ok)
                .trimmed();
        if (!ok) return false;
        if (IsIdentifier(name)) {
            Info.Name = name;
            break;
        }
        ui_.showMessage(QStringLiteral("Wrong board name."));
    }
    const int language = ui_.askChoice(QStringLiteral(" Script Language of the Board "),
                                       {QStringLiteral("VBScript"), QStringLiteral("JScript")});
    if (language < 0) return false;
    fresh_->Language = language == 1 ? ScriptLanguage::JScript : ScriptLanguage::VBScript;
    return true;
}

// Asks for a new name only once, and only when the file already exists. A second clash throws
// instead of asking again.
bool TFunc::askFreeName() {
    if (!QFileInfo::exists(boardPath(Info.Name))) return true;
    bool ok = false;
    const QString answer = ui_.inputText(QStringLiteral("New name"),
                                         QStringLiteral("Please, rename the func.board"), Info.Name, &ok)
                               .trimmed();
    // Giving back the same name in any letter case, such as "trig" for "Trig", counts as a cancel.
    if (!ok || answer.compare(Info.Name, Qt::CaseInsensitive) == 0) return false;
    if (!IsIdentifier(answer)) throw EM(QStringLiteral("Wrong board name."));
    if (QFileInfo::exists(boardPath(answer)))
        throw EM(QStringLiteral("Function board name is still duplicated"));
    Info.Name = answer;
    return true;
}

// A board the manager does not hold has nothing to release, so closing it succeeds.
bool TFunc::CloseBoard() {
    if (!isRegistered()) return true;
    return manager_.CloseBoard(*this);
}

void TFunc::RefreshView() {
    if (OnViewChanged) OnViewChanged(*this);
}

// --- content

void TFunc::SetInner(std::shared_ptr<TInnerFB> inner) {
    inner_ = std::move(inner);
}

// Returns an empty string for a null class id.
QString TFunc::ClassId() const {
    return Info.Classid.isNull() ? QString() : Info.Classid.toString(QUuid::WithBraces);
}

// Parses into copies, so a failed read throws with Info and inner_ unchanged. Notices are shown
// but do not stop the read. The reader does not set Name, so the old name is put back.
bool TFunc::ReadContent() {
    if (FileText.isEmpty()) FileText = readBoardText(FileName());
    auto content = std::make_shared<TInnerFB>();
    TBrdInfo info = Info;
    const TBoardReadResult read = ParseBoardText(Info.Name, FileText, info, *content);
    if (!read.Ok) throw EM(QDir::toNativeSeparators(FileName()) + QStringLiteral(": ") + read.Error);
    for (const QString& notice : read.Notices)
        ShowMsg(QDir::toNativeSeparators(FileName()) + QStringLiteral(": ") + notice);
    info.Name = Info.Name;
    content->BoardName = Info.Name;
    Info = info;
    inner_ = std::move(content);
    return true;
}

// Valid slots are 1 to SlotCount. Any other slot, or a board with no content, gives null.
const tFn* TFunc::Slot(int slot) const {
    if (!inner_ || slot < 1 || slot > TInnerFB::SlotCount) return nullptr;
    return &inner_->Fn(slot);
}

bool TFunc::IsDefined(int slot) const {
    const tFn* f = Slot(slot);
    return f && f->Defined;
}

// --- buttons and menu

void TFunc::ButtonReleased(int slot, bool leftButton, bool shift) {
    // The release that ends a drag is no click.
    if (Dragging) {
        Dragging = false;
        return;
    }
    // FuncButtonAction chooses the action from the mouse button, the shift state and whether the
    // slot holds a function.
    switch (FuncButtonAction(leftButton, shift, IsDefined(slot))) {
    case TButtonAction::Insert:
        if (OnInsertFunction) OnInsertFunction(*this, slot);
        break;
    case TButtonAction::Menu:
        if (OnMenuRequested) OnMenuRequested(*this, slot);
        break;
    case TButtonAction::Nothing:
        break;
    }
}

void TFunc::MiniHelpClicked(int slot) {
    // On an empty slot, mini help opens the editor instead.
    if (!IsDefined(slot)) return EditClicked(slot);
    if (OnShowMiniHelp) OnShowMiniHelp(*this);
}

void TFunc::HyperlinkClicked(int slot) {
    if (IsDefined(slot)) {
        OpenWebPage(Slot(slot)->FnHyperlink.trimmed(), QString(), ui_);
        return;
    }
    if (!inner_ || !Slot(slot)) return;
    // A defined but empty slot tells the editor to make the function from
    // the workspace's state.
    inner_->Fn(slot).Defined = true;
    // If the editor is cancelled, runEditor resets the flag to false.
    runEditor(slot, false);
}

void TFunc::EditClicked(int slot) {
    runEditor(slot, IsDefined(slot));
}

// The editor returns the whole new file text, which is saved as it is; inner_ is not changed here.
// std::nullopt means cancel, and the slot's Defined flag goes back to its earlier value.
bool TFunc::runEditor(int slot, bool definedBefore) {
    std::optional<QString> text;
    if (OnEditBoard)
        text = OnEditBoard(*this, slot);
    else
        ui_.showInformation(QStringLiteral("The function-board editor is not available."));
    if (text) {
        FileText = *text;
        SaveFileText();
        setContentEdited();
        return true;
    }
    if (inner_ && Slot(slot)) inner_->Fn(slot).Defined = definedBefore;
    return false;
}

void TFunc::EditBoardClicked() {
    // Slot 0 is outside 1 to SlotCount, so it counts as undefined and there is no flag to restore.
    EditClicked(0);
}

void TFunc::DeleteClicked(int slot) {
    if (!IsDefined(slot)) return;
    // Confirmation is asked only in Beginners mode.
    if (Beginners && ui_.askYesNo(QStringLiteral("Delete \"") + Slot(slot)->FnName +
                                  QStringLiteral("\" function ?")) != MsgButton::Yes)
        return;
    // Only the Defined flag is cleared before the content is composed and saved again.
    inner_->Fn(slot).Defined = false;
    SaveContent();
}

// --- saving

void TFunc::SaveContent() {
    // Requires inner_ to be set.
    FileText = ComposeBoardText(*inner_, Info);
    SaveFileText();
    setContentEdited();
}

void TFunc::SaveFileText() {
    // SaveBoardFile returns the path it wrote, which becomes the board's file name.
    SetFileName(SaveBoardFile(root_, FileName(), FileText));
}

void TFunc::setContentEdited() {
    // When OnEdited is set, it is responsible for refreshing the view.
    if (OnEdited)
        OnEdited(*this);
    else
        RefreshView();
}

// --- renaming

bool TFunc::RenameBoard() {
    bool ok = false;
    QString name =
        ui_.inputText(QStringLiteral("New function board name"), QStringLiteral("Rename"), Info.Name, &ok);
    if (!ok) return false;
    // The name is cut to MaxFnNameLength (10) before it is checked, so "LongBoardName1" becomes
    // "LongBoardN".
    name = name.trimmed().left(MaxFnNameLength);
    if (!IsIdentifier(name)) throw EM(QStringLiteral("Invalid board name - ") + name);
    // Only an exact match is a no-op, so a rename that changes only letter case goes ahead.
    if (name == Info.Name) return false;
    const QString target = boardPath(name);
    // Another board's file is never overwritten.
    if (QFileInfo::exists(target) && !sameFile(target, FileName()))
        throw EM(QStringLiteral("Function board ") + name + QStringLiteral(" already exists."));

    // These snapshots let restoreRefusedName put the board back exactly as it was.
    const TBrdInfo oldInfo = Info;
    const QString oldFile = FileName();
    const QString oldText = FileText;
    TBrdInfo info = Info;
    // The text is built before anything changes, so a parse failure throws with the board still
    // open under its old name.
    const QString newText = renamedText(name, info);
    if (isRegistered()) manager_.CloseBoard(*this);
    Info = info;
    FileText = newText;
    // The file is there before the manager's reload loads the component.
    SetFileName(SaveBoardFile(root_, target, FileText));
    QString refusal;
    bool accepted = false;
    try {
        // A throw from the manager is kept as the reason shown to the user.
        accepted = manager_.OpenBoard(*this);
    } catch (const EM& e) {
        refusal = e.message();
    }
    if (!isRegistered()) {
        restoreRefusedName(oldInfo, oldFile, oldText, refusal);
        return false;
    }
    // Registered but refused: the board is handled as in registerWithManager.
    if (!accepted) {
        Highlighted = true;
        SetEnabled(false);
        manager_.Reload();
    }
    setContentEdited();
    return true;
}

// The renamed component gets a new class id as well as the new name in its record and content.
QString TFunc::renamedText(const QString& name, TBrdInfo& info) const {
    TInnerFB content;
    const TBoardReadResult read = ParseBoardText(Info.Name, FileText, info, content);
    if (!read.Ok) throw EM(QDir::toNativeSeparators(FileName()) + QStringLiteral(": ") + read.Error);
    info.Name = name;
    info.Classid = NewBoardClassId();
    content.BoardName = name;
    return ComposeBoardText(content, info);
}

// Back under the old name, as it was; the old file never moved.
void TFunc::restoreRefusedName(const TBrdInfo& oldInfo, const QString& oldFile, const QString& oldText,
                               const QString& refusal) {
    const QString refusedName = Info.Name;
    // Only the newly written file is removed; the old file was never touched.
    QFile::remove(FileName());
    Info = oldInfo;
    FileText = oldText;
    SetFileName(oldFile);
    try {
        // Any failure here is ignored, and the message below still reports the outcome.
        manager_.OpenBoard(*this);
    } catch (const EM&) {
        // It was open under this name a moment ago; the message below says
        // what happened to the rename.
    }
    RefreshView();
    ui_.showMessage(QStringLiteral("The board cannot be opened as ") + refusedName +
                    (refusal.isEmpty() ? QString() : QStringLiteral(" (") + refusal + QLatin1Char(')')) +
                    QStringLiteral("; it keeps the name ") + oldInfo.Name + QLatin1Char('.'));
}

// --- drag and drop

bool TFunc::CanDrop(const TFunc& source, int sourceSlot, int targetSlot) const {
    // A drop needs content on both boards, a defined source, and a valid, empty target that
    // differs from the source slot. Both boards must use the same language.
    if (!inner_ || !source.inner_ || !source.IsDefined(sourceSlot) || !Slot(targetSlot)) return false;
    if (&source == this && sourceSlot == targetSlot) return false;
    if (IsDefined(targetSlot)) return false;
    if (inner_->Language != source.inner_->Language) return false;
    // Shared content means the same board, where the function moves and no name clash is possible.
    if (inner_ == source.inner_) return true;
    const QString& name = source.Slot(sourceSlot)->FnName;
    // Across boards, a function whose name matches any defined function on the target, ignoring
    // case, is refused.
    for (int i = 1; i <= TInnerFB::SlotCount; ++i)
        if (IsDefined(i) && Slot(i)->FnName.compare(name, Qt::CaseInsensitive) == 0) return false;
    return true;
}

void TFunc::Drop(TFunc& source, int sourceSlot, int targetSlot) {
    if (!CanDrop(source, sourceSlot, targetSlot)) return;
    if (!QFileInfo::exists(FileName()))
        throw EM(InternalErrorText(125), FileName() + QStringLiteral(" is missing"));
    const tFn dropped = *source.Slot(sourceSlot);
    // The name is checked before anything changes, so a bad name leaves both boards as they were.
    CheckFnName(dropped.FnName);
    const bool move = inner_ == source.inner_;
    inner_->Fn(targetSlot) = dropped;
    // A move empties the source slot; a copy leaves the source board unchanged, so it is not
    // saved.
    if (move) inner_->Fn(sourceSlot) = tFn{};
    // Saved before the manager reads the board again, so nothing is lost.
    FileText = ComposeBoardText(*inner_, Info);
    SaveFileText();
    setContentEdited();
    // The source board is refreshed so that it shows the result of the drop.
    if (&source != this) source.RefreshView();
}

} // namespace kx
