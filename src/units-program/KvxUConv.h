#pragma once
// KvxUConv, the units converter's automation object: conversions, the units
// of a dimension, the converter's window driven from outside, and formulas
// with named variables. The D-Bus service (dbus/) publishes it; this class
// holds its behaviour and knows nothing of the bus.

#include "units/FormulaParser.h"

#include <QString>

namespace kx {

class TUnitsConverter;

// What the automation object drives in the converter's window.
class IConverterWindow {
public:
    virtual ~IConverterWindow() = default;
    // OK/Cancel (true) or Copy/Hide (false).
    virtual bool OkMode() const = 0;
    virtual void SetOkMode(bool on) = 0;
    // The source text followed by the arrow's action (OK for a number).
    virtual void Execute(const QString& valDim) = 0;
    // Restores the window and brings it to the front.
    virtual void ShowWindow() = 0;
    // Minimises the program into the notification area.
    virtual void HideWindow() = 0;
    // Shows a failure on the server's screen without waiting for anyone.
    virtual void ShowMessage(const QString& text) = 0;
};

// The automation object itself: the service and the window call it.
class TKvxUConv {
public:
    static constexpr int MinPrecision = 1;
    static constexpr int MaxPrecision = 15;

    // Both must outlive the object.
    TKvxUConv(TUnitsConverter& converter, IConverterWindow& window);

    bool OKbutton() const;
    void SetOKbutton(bool on);
    void Execute(const QString& valDim);
    // Significant digits of every number the converter writes, 1 to 15.
    int ResPrec() const;
    void SetResPrec(int digits);
    void Hide();
    void Show();
    // The units of the symbol's dimension, each line ending in CR LF; empty
    // when the symbol is unknown or simpleOnly excludes its dimension.
    QString UnitList(const QString& unitAbrv, bool simpleOnly, bool fullNames) const;
    // Converts value between two units texts. showError: the window also
    // shows a failure. Returns true when the conversion failed (value is
    // then unchanged and *message says why).
    bool Convert(const QString& sourceDim, const QString& targetDim, double& value, bool showError,
                 QString* message = nullptr);

    // The formula parser of the object's own (the converter's formulas never
    // disturb a client's expression). Errors are EMathParserError.
    QString P_Expression() const;
    void SetP_Expression(const QString& text);
    void P_SetVar(const QString& name, double value);
    double P_GetVar(const QString& name) const;
    double P_ExprValue();
    // Forgets the expression and the named variables; the built-in
    // variables A, B, C, D, E, T, X, Y stay, set to 0.
    void P_Clear();

private:
    TUnitsConverter& converter_;
    IConverterWindow& window_;
    TParser parser_;
};

} // namespace kx
