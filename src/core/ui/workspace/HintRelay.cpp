/*
 * Mirrors each watched field's hint into a dynamic property and its status tip, and emits
 * hintChanged with the long part whenever the mouse enters the field or it gains focus. Watch is
 * called once per field; SetHint can be called again later and changes what the next Enter or
 * FocusIn reports.
 */
#include "core/ui/workspace/HintRelay.h"

#include "core/text/TextHelpers.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace kx {

namespace {
// Dynamic property name under which each field keeps its full hint.
const char* const HintProperty = "kxHint";
}

void HintRelay::Watch(QWidget* field, const QString& hint) {
    SetHint(field, hint);
    field->installEventFilter(this);
}

void HintRelay::SetHint(QWidget* field, const QString& hint) {
    field->setProperty(HintProperty, hint);
    // Part 1 of the hint is the long text; part 0 is used elsewhere as the tooltip.
    field->setStatusTip(HintPart(1, hint));
}

bool HintRelay::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::FocusIn)
        emit hintChanged(HintPart(1, watched->property(HintProperty).toString()));
    // The filter only observes: events always continue to the field.
    return QObject::eventFilter(watched, event);
}

} // namespace kx
