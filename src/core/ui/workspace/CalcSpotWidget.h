#pragma once
// The calculator workspace on screen: the expression lines (and the program
// editor in the Program view) above the grid of variables. It shows TCalcSpot,
// forwards the user's edits to it and re-reads it after every change.

#include <QWidget>

namespace kx {

class TCalcSpot;
class TOptions;
class TSynVBScriptSyn;

class CalcSpotWidget : public QWidget {
    Q_OBJECT
public:
    CalcSpotWidget(TCalcSpot& spot, const TOptions& options, TSynVBScriptSyn& highlighter,
                   QWidget* parent = nullptr);
    ~CalcSpotWidget() override;

    // Re-reads everything from the workspace (after a command, a calculation, a project load).
    void Refresh();
    // Fonts, colours, nominal width, syntax colouring from the options.
    void ApplyOptions();
    // Puts the keyboard focus into the active item (or the first expression).
    void FocusActiveItem();
    // The height the workspace needs in the current view (for the Reduced view's window height).
    int NeededHeight() const;
    // The widget of an item by the workspace's index scheme (expressions < 0,
    // variables >= 0, as TCalcSpot::ItemAt); null when none.
    QWidget* FieldOf(int itemIndex) const;

signals:
    void calculateRequested();        // Enter in an expression or value field
    void edited();                    // the user changed something (after the model took it)
    void hintChanged(const QString&); // a hint for the status bar's first panel

private:
    TCalcSpot& spot_;
    const TOptions& options_;
    TSynVBScriptSyn& highlighter_;
};

} // namespace kx
