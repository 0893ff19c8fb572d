#pragma once
// The grid of variables: one PmtWidget per TPmt, placed in piles and rows as
// TVars counts them, kept in step with the variables after every change. A
// variable's widget is keyed by its id and leaves the grid the moment the
// variable leaves the list.

#include "core/workspace/variables/Variables.h"

#include <QWidget>
#include <map>
#include <memory>

class QGridLayout;

namespace kx {

class HintRelay;
class PmtWidget;
class TOptions;
class TSynVBScriptSyn;

class VarGridWidget : public QWidget {
    Q_OBJECT
public:
    VarGridWidget(TVars& vars, const TOptions& options, TSynVBScriptSyn& highlighter, HintRelay& hints,
                  QWidget* parent = nullptr);

    // Creates and drops widgets to match the variables, places and shows them.
    void Sync();
    void ApplyOptions();
    // The widget of the variable at a 0-based index; null when none.
    PmtWidget* WidgetOf(int index) const;
    int NeededHeight() const;

signals:
    void edited();
    void calculateRequested();
    void unitsConverterRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PmtWidget* widgetFor(TPmt& pmt);
    // The variable left the list: its widget must never touch it again.
    void drop(TVarId id);

    TVars& vars_;
    const TOptions& options_;
    TSynVBScriptSyn& highlighter_;
    HintRelay& hints_;
    QGridLayout* grid_;
    std::map<TVarId, PmtWidget*> widgets_;
    std::shared_ptr<TVars::RemovalListener> removals_;
    int rowHeight_ = 0;
    int measuredWidth_ = 0; // 0 until the first resize
};

} // namespace kx
