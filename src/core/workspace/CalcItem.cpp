/*
 * Implements the editing model of the one-line text field, the combo box's history walk, and a
 * check for parentheses. In a marked field the pilcrow is stored inside text_, so every marked
 * position is found by searching for it, and markedLen_ counts the selected characters right after
 * it. Unmarked fields use selStart_ and selLen_ instead. Positions and lengths given to the
 * selection methods are clamped to the current text.
 */
#include "core/workspace/CalcItem.h"

#include <algorithm>

namespace kx {

namespace {
QString withoutMarks(QString text) {
    text.remove(QChar(TTextField::Mark));
    return text;
}
} // namespace

// Only the first mark in the given text counts. Its index is also its place in the plain text,
// because no mark stands before it: «ab¶c» keeps the mark at 2, and a text with no mark gets the
// mark at its end.
void TTextField::SetText(const QString& text) {
    if (marked_) {
        int m = text.indexOf(QChar(Mark));
        QString plain = withoutMarks(text);
        if (m < 0) m = int(plain.size());
        text_ = plain;
        text_.insert(m, QChar(Mark));
        markedLen_ = 0;
        selStart_ = int(text_.size());
    } else {
        text_ = withoutMarks(text);
        selStart_ = int(text_.size());
    }
    selLen_ = 0;
}

QString TTextField::PlainText() const {
    return withoutMarks(text_);
}

// If the text has a mark, the mark's place wins over the caret as the new insertion point. Turning
// the mark off leaves the caret where the mark was; turning it on puts the mark at the caret.
void TTextField::SetMarked(bool on) {
    int at = selStart_;
    int m = markIndex();
    if (m >= 0) at = m;
    text_ = withoutMarks(text_);
    at = std::clamp(at, 0, int(text_.size()));
    marked_ = on;
    markedLen_ = 0;
    selLen_ = 0;
    selStart_ = at;
    if (on) text_.insert(at, QChar(Mark));
}

int TTextField::SelPos() const {
    if (marked_) {
        int m = markIndex();
        return (m < 0 ? int(text_.size()) : m) + 1;
    }
    return selStart_ + 1;
}

// Position 1 is before the first character. Zero and negative positions clamp to 1, and positions
// past the end clamp to the end. A marked field moves its mark there and drops the marked count.
void TTextField::SetSelPos(int pos) {
    QString plain = PlainText();
    int at = std::clamp(pos - 1, 0, int(plain.size()));
    if (marked_) {
        text_ = plain;
        text_.insert(at, QChar(Mark));
        markedLen_ = 0;
        selStart_ = at;
    } else {
        selStart_ = at;
        selLen_ = 0;
    }
}

int TTextField::SelLen() const {
    return marked_ ? markedLen_ : selLen_;
}

void TTextField::SetSelLen(int len) {
    if (marked_) {
        int m = markIndex();
        int after = m < 0 ? 0 : int(text_.size()) - m - 1;
        markedLen_ = std::clamp(len, 0, after);
    } else {
        selLen_ = std::clamp(len, 0, int(text_.size()) - selStart_);
    }
}

QString TTextField::SelText() const {
    if (marked_) {
        int m = markIndex();
        return m < 0 ? QString() : text_.mid(m + 1, markedLen_);
    }
    return text_.mid(selStart_, selLen_);
}

// Only the end of the range matters here. With the mark at 2, Select(1, 4) ends at 5 and marks 5 -
// 2 - 1 = 2 characters.
void TTextField::Select(int start, int length) {
    if (marked_) {
        // A selection made in a marked field counts from the mark: only the
        // characters after it are taken.
        int m = markIndex();
        int end = start + length;
        markedLen_ = m < 0 ? 0 : std::clamp(end - m - 1, 0, int(text_.size()) - m - 1);
        return;
    }
    selStart_ = std::clamp(start, 0, int(text_.size()));
    selLen_ = std::clamp(length, 0, int(text_.size()) - selStart_);
}

void TTextField::SetSelText(const QString& text) {
    const bool backspace = text == QStringLiteral("\b");
    // A field that lost its mark gets one at the end. Inserted text replaces the marked characters
    // and stays marked after the mark, which does not move. A backspace with nothing marked
    // removes the character before the mark.
    if (marked_) {
        int m = markIndex();
        if (m < 0) {
            text_.append(QChar(Mark));
            m = int(text_.size()) - 1;
            markedLen_ = 0;
        }
        if (backspace) {
            if (markedLen_ > 0) {
                text_.remove(m + 1, markedLen_);
                markedLen_ = 0;
            } else if (m > 0) {
                text_.remove(m - 1, 1);
            }
        } else {
            QString inserted = withoutMarks(text);
            text_.replace(m + 1, markedLen_, inserted);
            markedLen_ = int(inserted.size());
        }
        selStart_ = markIndex();
        return;
    }
    // Unmarked: the caret ends after the inserted text, or one place back after a backspace that
    // had nothing selected.
    clampSelection();
    if (backspace) {
        if (selLen_ > 0) {
            text_.remove(selStart_, selLen_);
        } else if (selStart_ > 0) {
            text_.remove(selStart_ - 1, 1);
            --selStart_;
        }
        selLen_ = 0;
        return;
    }
    QString inserted = withoutMarks(text);
    text_.replace(selStart_, selLen_, inserted);
    selStart_ += int(inserted.size());
    selLen_ = 0;
}

void TTextField::clampSelection() {
    selStart_ = std::clamp(selStart_, 0, int(text_.size()));
    selLen_ = std::clamp(selLen_, 0, int(text_.size()) - selStart_);
}

// Beyond MaxHistory the oldest entries drop. The walk through the list restarts at the newest
// entry after each push.
void TSComboBox::PushHistory() {
    if (historyHeld_) return;
    QString t = PlainText().trimmed();
    if (t.isEmpty() || t == QStringLiteral("?")) return;
    if (!history_.isEmpty() && history_.first().compare(t, Qt::CaseInsensitive) == 0) return;
    history_.prepend(t);
    while (history_.size() > MaxHistory)
        history_.removeLast();
    historyIndex_ = -1;
}

void TSComboBox::SetHistory(const QStringList& items) {
    history_ = items.mid(0, MaxHistory);
    historyIndex_ = -1;
}

// Index -1 means the field is not in the list, so Up first shows entry 0, the newest. With 3
// entries Up stops at index 2 and returns false.
bool TSComboBox::HistoryUp() {
    if (historyIndex_ + 1 >= history_.size()) return false;
    ++historyIndex_;
    int keep = historyIndex_;
    SetText(history_[keep]);
    historyIndex_ = keep;
    return true;
}

// Down stops at the newest entry. It never goes back to -1, so the user's own text is not
// restored.
bool TSComboBox::HistoryDown() {
    if (historyIndex_ <= 0) return false;
    --historyIndex_;
    int keep = historyIndex_;
    SetText(history_[keep]);
    historyIndex_ = keep;
    return true;
}

void TSComboBox::SetMarked(bool on) {
    if (plain_) return;
    TTextField::SetMarked(on);
}

// Opening parentheses wait on a stack of 1-based positions. A closing one with an empty stack is
// unmatched, and openings left over join the sorted list: «(a))(» gives 4 and 5.
std::vector<int> UnmatchedParentheses(const QString& text) {
    std::vector<int> open, unmatched;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('(')) {
            open.push_back(i + 1);
        } else if (text[i] == QLatin1Char(')')) {
            if (open.empty())
                unmatched.push_back(i + 1);
            else
                open.pop_back();
        }
    }
    unmatched.insert(unmatched.end(), open.begin(), open.end());
    std::sort(unmatched.begin(), unmatched.end());
    return unmatched;
}

} // namespace kx
