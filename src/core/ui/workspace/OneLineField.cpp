/*
 * A QLineEdit with a history drop button that shows a TSComboBox model and sends the user's
 * changes back to it. Updates go one way at a time: ShowModel writes the model into the edit with
 * showing_ set, so the edit's own signals do not write it back, while textEdited and TypeText go
 * through forwardEdit, which emits userEdited, copies the caret into the model and then emits
 * edited. A key filter handles history walking, Enter and bracket or unit-sign insertions.
 * Highlighter colours are pushed in as input-method formats. Every model access first passes
 * hasModel(), which also asks the owner's alive check.
 */
#include "core/ui/workspace/OneLineField.h"

#include "boards/highlighter/SynVBScriptSyn.h"
#include "core/text/TextHelpers.h"
#include "core/ui/workspace/FieldStyle.h"
#include "core/workspace/CalcItem.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace kx {

OneLineField::OneLineField(TSynVBScriptSyn& highlighter, TKeyTarget target, QWidget* parent)
    : QWidget(parent)
    , highlighter_(highlighter)
    , target_(target)
    , edit_(new QLineEdit(this))
    , drop_(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit_, 1);
    layout->addWidget(drop_);
    edit_->setFrame(false);
    drop_->setArrowType(Qt::DownArrow);
    drop_->setAutoRaise(true);
    // The button never takes the focus, so clicking it does not fire FocusOut on the edit and does
    // not push history.
    drop_->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(edit_);
    // Keys and focus changes on the edit are intercepted in eventFilter below.
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textEdited, this, &OneLineField::forwardEdit);
    // Caret moves and selection changes reach the model at once, unless showing_ is set.
    connect(edit_, &QLineEdit::cursorPositionChanged, this, &OneLineField::SyncSelection);
    connect(edit_, &QLineEdit::selectionChanged, this, &OneLineField::SyncSelection);
    connect(drop_, &QToolButton::clicked, this, &OneLineField::showHistory);
}

void OneLineField::ShowModel(int markedColor) {
    if (!hasModel()) return;
    showing_ = true;
    // Text and caret are reset only when the model text differs, so the caret stays where the user
    // typed. When they are reset, a marked model puts the caret on the mark, otherwise at the
    // model's SelStart.
    if (edit_->text() != model_->Text()) {
        edit_->setText(model_->Text());
        edit_->setCursorPosition(model_->Marked() ? int(model_->Text().indexOf(QChar(Pilcrow)))
                                                  : model_->SelStart());
    }
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Base, FieldBackground(*model_, markedColor));
    pal.setColor(QPalette::Text, Qt::black);
    edit_->setPalette(pal);
    // The selection length counts only for marked fields; unmarked ones pass 0, so no fuchsia
    // selection range is added.
    formats_ = ColourizeLine(highlighter_, model_->Text(), model_->Plain(), model_->Marked(),
                             model_->Marked() ? model_->SelLen() : 0);
    applyFormats();
    edit_->setReadOnly(model_->ReadOnly());
    edit_->setToolTip(HintPart(0, model_->hint));
    showing_ = false;
}

void OneLineField::SetFieldFont(const QString& family, int pointSize) {
    const QFont font = FieldFont(family, pointSize);
    edit_->setFont(font);
    // The history menu uses a font one point smaller than the clamped field size: size 20 is
    // clamped to 16 and gives 15.
    historyPointSize_ = font.pointSize() - 1;
}

void OneLineField::TypeText(const QString& text, int caretBack) {
    QString all = edit_->text();
    // Replaces the selection when there is one, otherwise inserts at the caret. For example,
    // inserting "()" with caretBack 1 leaves the caret between the brackets.
    int start = edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
    all.remove(start, int(edit_->selectedText().size()));
    all.insert(start, text);
    showing_ = true;
    // setText does not emit textEdited, so the edit is forwarded explicitly after showing_ is
    // cleared.
    edit_->setText(all);
    edit_->setCursorPosition(start + int(text.size()) - caretBack);
    showing_ = false;
    forwardEdit(all);
}

bool OneLineField::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyPressed(static_cast<QKeyEvent*>(event));
    case QEvent::FocusOut:
        // A menu popping up over the field does not take the focus away.
        if (hasModel() && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            model_->PushHistory();
        break;
    default:
        break;
    }
    // Keys that keyPressed does not consume, and every other event, carry on to the edit.
    return QWidget::eventFilter(watched, event);
}

bool OneLineField::keyPressed(QKeyEvent* key) {
    // Without a live model, every key goes to the edit unchanged.
    if (!hasModel()) return false;
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    const QString before = edit_->text().left(edit_->cursorPosition());
    std::optional<TKeyInsertion> insertion;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Up and Down always walk the history and are consumed, even when the walk does nothing.
        walkHistory(key->key() == Qt::Key_Up);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter stores the text in the history before the owner reacts, and the key never reaches
        // the edit.
        model_->PushHistory();
        emit enterPressed();
        return true;
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_0:
        // Ctrl+2, Ctrl+3 and Ctrl+0 pass the digit 2, 3 or 0 to UnitSignInsertion along with the
        // text before the caret.
        if (ctrl) insertion = UnitSignInsertion(key->key() - Qt::Key_0, model_->Marked(), before);
        break;
    case Qt::Key_BracketRight:
        // When the next character is a ']' that the model says to step over, and there is no
        // selection, the caret moves past it instead of typing a second bracket.
        if (!ctrl && StepsOverClosingBracket(QLatin1Char(']'), model_->Marked(),
                                             edit_->text().mid(edit_->cursorPosition())) &&
            !edit_->hasSelectedText()) {
            edit_->setCursorPosition(edit_->cursorPosition() + 1);
            model_->LeaveHistory();
            return true;
        }
        break;
    case Qt::Key_BracketLeft:
        if (!ctrl)
            insertion = BracketInsertion(target_, model_->Marked(), before,
                                         highlighter_.WordList(TWordList::DataBoards));
        break;
    default:
        break;
    }
    // A bare modifier press leaves the history position unchanged; any other key that gets this
    // far ends the history walk.
    if (key->key() != Qt::Key_Shift && key->key() != Qt::Key_Control && key->key() != Qt::Key_Alt)
        model_->LeaveHistory();
    // With no insertion, or in a read-only field, the key goes to the edit as normal.
    if (!insertion || edit_->isReadOnly()) return false;
    TypeText(insertion->text, insertion->caretBack);
    return true;
}

void OneLineField::walkHistory(bool up) {
    // Read-only fields never walk; a false result from HistoryUp or HistoryDown means there is no
    // entry in that direction and nothing changes.
    if (edit_->isReadOnly() || !(up ? model_->HistoryUp() : model_->HistoryDown())) return;
    const QString text = model_->Text();
    showing_ = true;
    edit_->setText(text);
    showing_ = false;
    forwardEdit(text);
}

void OneLineField::forwardEdit(const QString& text) {
    // Ignores changes made by ShowModel or walkHistory while they write the edit, and any change
    // after the model's owner is gone.
    if (showing_ || !hasModel()) return;
    // The order matters: the owner stores the new text first, then the caret is stored against
    // that text, and only then is edited emitted.
    emit userEdited(text);
    SyncSelection();
    emit edited();
}

void OneLineField::SyncSelection() {
    if (showing_ || !hasModel()) return;
    // A selection is stored as its start and length; without one, the caret is stored with length
    // 0.
    if (edit_->hasSelectedText())
        model_->Select(edit_->selectionStart(), int(edit_->selectedText().size()));
    else
        model_->Select(edit_->cursorPosition(), 0);
}

void OneLineField::applyFormats() {
    // Colours reach a line edit as input-method formats, which leave its text and caret alone.
    QList<QInputMethodEvent::Attribute> attributes;
    const int caret = edit_->cursorPosition();
    // Input-method attribute starts are relative to the caret, so absolute positions are shifted:
    // with the caret at 5, a range at 2 starts at -3.
    for (const QTextLayout::FormatRange& r : formats_)
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, r.start - caret, r.length,
                                                   r.format);
    const bool readOnly = edit_->isReadOnly();
    edit_->setReadOnly(false); // a read-only edit ignores input-method events
    // The empty commit string leaves the text as it is; the event only carries the formats.
    QInputMethodEvent event(QString(), attributes);
    QCoreApplication::sendEvent(edit_, &event);
    edit_->setReadOnly(readOnly);
}

void OneLineField::showHistory() {
    // No menu is shown for an empty history.
    if (!hasModel() || model_->History().isEmpty()) return;
    QMenu menu(this);
    QFont font = edit_->font();
    // The reduced history size never goes below 6 points.
    font.setPointSize(std::max(6, historyPointSize_));
    menu.setFont(font);
    for (const QString& entry : model_->History())
        menu.addAction(entry);
    menu.setMinimumWidth(width());
    // The history is held while the modal menu is open and released as soon as exec returns,
    // whatever was chosen.
    model_->HoldHistory(true);
    QAction* chosen = menu.exec(mapToGlobal(QPoint(0, height())));
    model_->HoldHistory(false);
    if (chosen && !edit_->isReadOnly()) {
        // Selecting everything first makes the chosen entry replace the whole text, going through
        // the normal edit path.
        edit_->selectAll();
        TypeText(chosen->text());
    }
}

} // namespace kx
