#pragma once
// The item interface of the workspace's editable fields, and the one-line
// field with its text, mark, selection and history. Widgets show these and
// forward the user's edits to them.

#include "core/text/TextHelpers.h"
#include "platform/Variant.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace kx {

// One editable item of the workspace: an expression line, a variable or the
// program editor. Positions and lengths are 1-based positions and counts of
// characters, marks not counted.
class ICalcItem {
public:
    virtual ~ICalcItem() = default;
    virtual QString GetName() const = 0;
    virtual QString GetText() const = 0;
    virtual QString GetInScript() = 0;
    virtual Variant GetResult() const = 0;
    virtual void SetText(const QString& text) = 0;
    virtual void UpdateValue() = 0;
    virtual int GetSelPos() const = 0;
    virtual void SetSelPos(int pos) = 0;
    virtual int GetSelLen() const = 0;
    virtual void SetSelLen(int len) = 0;
    virtual QString GetSelText() const = 0;
    virtual void SetSelText(const QString& text) = 0;
    virtual bool GetMarked() const = 0;
    virtual void SetMarked(bool on, int pos = 0) = 0;
};

// A text with a caret and a selection, and, when marked, the pilcrow at the
// insertion point with a count of marked characters after it.
class TTextField {
public:
    static constexpr char16_t Mark = Pilcrow;

    // The text as shown, marks included.
    const QString& Text() const { return text_; }
    // Replaces the whole text; the caret goes to its end. A marked field keeps
    // one mark (an empty text becomes the mark alone).
    void SetText(const QString& text);
    QString PlainText() const;

    bool Marked() const { return marked_; }
    // Removes all marks; when on, inserts the mark at the caret.
    void SetMarked(bool on);

    // 1-based position of the caret (marked: of the mark), counted without marks.
    int SelPos() const;
    void SetSelPos(int pos);
    int SelLen() const;
    void SetSelLen(int len);
    QString SelText() const;
    // Replaces the selection; "\b" deletes the selection or the character before the caret (or mark).
    void SetSelText(const QString& text);

    // Caret and selection in the text as shown (0-based), for the widget.
    int SelStart() const { return selStart_; }
    void Select(int start, int length);

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on) { readOnly_ = on; }

private:
    int markIndex() const { return text_.indexOf(QChar(Mark)); }
    void clampSelection();

    QString text_;
    int selStart_ = 0; // unmarked: caret, 0-based
    int selLen_ = 0;
    int markedLen_ = 0; // marked: characters after the mark that are selected
    bool marked_ = false;
    bool readOnly_ = false;
};

// The one-line field of expressions and variables: the text field, the
// plain flag (result fields) and the history list. It says what the field is
// (plain, read-only, marked); the widget decides how that looks.
class TSComboBox : public TTextField {
public:
    static constexpr int MaxHistory = 100;

    bool Plain() const { return plain_; }
    void SetPlain(bool on) { plain_ = on; }

    // Puts the text (marks removed, trimmed) on top of the history unless it
    // is empty, "?", equal to the top ignoring case, or the history is held.
    void PushHistory();
    const QStringList& History() const { return history_; }
    void SetHistory(const QStringList& items);
    // Held while the user picks from it: the list does not change under them.
    bool HistoryHeld() const { return historyHeld_; }
    void HoldHistory(bool on) { historyHeld_ = on; }
    // Up and Down keys: the next older or newer entry goes into the field.
    // False when there is none.
    bool HistoryUp();
    bool HistoryDown();
    // Any other key leaves the walk through the history.
    void LeaveHistory() { historyIndex_ = -1; }

    // Marks cannot be set in a plain field.
    void SetMarked(bool on);

    QString hint;

private:
    QStringList history_;
    int historyIndex_ = -1;
    bool plain_ = false;
    bool historyHeld_ = false;
};

// 1-based positions of the parentheses that have no partner, matched innermost first.
std::vector<int> UnmatchedParentheses(const QString& text);

} // namespace kx
