#pragma once

#include "platform/Variant.h"

#include <QJSValue>

class QJSEngine;

namespace kx {

class DispatchBridge;

// Conversions between Variants and script values. Integral numbers within 32
// bits leave the script as Long, other numbers as Double; host arrays enter
// as VBArray values and script arrays leave as one-dimensional arrays; other
// script objects leave as dispatch objects.
QJSValue toScriptValue(const Variant& value, QJSEngine& js, DispatchBridge& bridge);
Variant fromScriptValue(const QJSValue& value, QJSEngine& js, DispatchBridge& bridge);

} // namespace kx
