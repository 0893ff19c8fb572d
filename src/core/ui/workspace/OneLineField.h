#pragma once
// The one-line field of expressions and variables: an edit with a drop-down
// button for the history, showing a TSComboBox. The user's edits go to the
// owner (which gives them to the workspace) and the caret stays where the
// user types; the field then shows the model again.

#include "core/workspace/KeyInsertions.h"

#include <QList>
#include <QTextLayout>
#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

namespace kx {

class TSComboBox;
class TSynVBScriptSyn;

class OneLineField : public QWidget {
    Q_OBJECT
public:
    OneLineField(TSynVBScriptSyn& highlighter, TKeyTarget target, QWidget* parent = nullptr);

    // The model shown; null shows nothing.
    void Bind(TSComboBox* model) { model_ = model; }
    TSComboBox* Model() const { return model_; }
    // Asked before the field touches its model: false once the model's owner is gone.
    void SetAliveCheck(std::function<bool()> alive) { alive_ = std::move(alive); }
    // Shows the model: the text (the caret kept while the text is unchanged),
    // read-only state, background and colours.
    void ShowModel(int markedColor);
    void SetFieldFont(const QString& family, int pointSize);

    QLineEdit* Edit() const { return edit_; }
    QToolButton* DropButton() const { return drop_; }
    // The colour ranges last applied (plain text positions, marks included).
    const QList<QTextLayout::FormatRange>& Formats() const { return formats_; }
    // Puts a text into the field as if the user typed it, the caret `caretBack` before its end.
    void TypeText(const QString& text, int caretBack = 0);
    // The model takes the edit's caret and selection.
    void SyncSelection();

signals:
    // The user changed the text; the owner gives it to the model at once.
    void userEdited(const QString& text);
    // After the model took the edit.
    void edited();
    // Enter with the history list closed (the text went onto the history).
    void enterPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyPressed(class QKeyEvent* key);
    void walkHistory(bool up);
    void forwardEdit(const QString& text);
    void applyFormats();
    void showHistory();
    bool hasModel() const { return model_ && (!alive_ || alive_()); }

    TSynVBScriptSyn& highlighter_;
    TKeyTarget target_;
    TSComboBox* model_ = nullptr;
    std::function<bool()> alive_;
    QLineEdit* edit_;
    QToolButton* drop_;
    QList<QTextLayout::FormatRange> formats_;
    int historyPointSize_ = 8;
    bool showing_ = false;
};

} // namespace kx
