#pragma once
// One variable on screen: the name field, the type indicator, the value
// field and the result panel of a TPmt, with their menus. Edits go to the
// variable; the widget then shows it again.

#include <QFrame>

class QLabel;
class QLineEdit;
class QMenu;

namespace kx {

class HintRelay;
class OneLineField;
class TOptions;
class TPmt;
class TSynVBScriptSyn;

class PmtWidget : public QFrame {
    Q_OBJECT
public:
    PmtWidget(TPmt& pmt, const TOptions& options, TSynVBScriptSyn& highlighter, HintRelay& hints,
              QWidget* parent = nullptr);

    TPmt& Pmt() const { return pmt_; }
    // The variable left the list: the widget hides and never touches it again.
    void Detach();
    // Shows the variable's current state.
    void ShowModel();
    void ApplyOptions();

    QLineEdit* NameField() const { return name_; }
    OneLineField* ValueField() const { return value_; }
    QLabel* TypeIndicator() const { return type_; }
    QLabel* ResultPanel() const { return result_; }
    QWidget* Splitter() const { return splitter_; }

    // The menus as they would pop up now (built fresh each time).
    QMenu* BuildValueMenu();
    QMenu* BuildTypeMenu();
    QMenu* BuildResultMenu();
    // The window "Internal Variable Report".
    void ShowReport();
    // The variable takes the name field's caret and selection.
    void SyncNameSelection();

signals:
    void edited();
    void calculateRequested();
    // The value menu's "Units Converter": the window runs it on the active variable.
    void unitsConverterRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the variable is still there (a widget outlives it until its events are over).
    bool alive() const { return !detached_; }
    void layOut();
    void watchHints(HintRelay& hints);
    void connectEdits();
    void connectMenus();
    void nameTyped(const QString& text);
    void showName();
    void showType();
    void showResult();
    void addUnitConversions(QMenu* menu);
    void deleteVariable();
    // Runs a change of the variable and tells the workspace.
    template <class F> void change(F&& f);

    TPmt& pmt_;
    const TOptions& options_;
    bool detached_ = false;
    QLineEdit* name_;
    QLabel* type_;
    QFrame* splitter_;
    OneLineField* value_;
    QLabel* result_;
    int resultWidth_ = 0;
    bool showing_ = false;
};

} // namespace kx
