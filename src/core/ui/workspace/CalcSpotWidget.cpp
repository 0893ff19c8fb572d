#include "core/ui/workspace/CalcSpotWidget.h"

#include "boards/highlighter/SynVBScriptSyn.h"
#include "core/options/Options.h"
#include "core/workspace/CalcSpot.h"

namespace kx {

CalcSpotWidget::CalcSpotWidget(TCalcSpot& spot, const TOptions& options, TSynVBScriptSyn& highlighter,
                               QWidget* parent)
    : QWidget(parent)
    , spot_(spot)
    , options_(options)
    , highlighter_(highlighter) {}

CalcSpotWidget::~CalcSpotWidget() = default;

void CalcSpotWidget::Refresh() {}
void CalcSpotWidget::ApplyOptions() {}
void CalcSpotWidget::FocusActiveItem() {}
int CalcSpotWidget::NeededHeight() const { return 0; }
QWidget* CalcSpotWidget::FieldOf(int) const { return nullptr; }

} // namespace kx
