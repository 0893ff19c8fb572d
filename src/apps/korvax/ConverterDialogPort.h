#pragma once
// The Units Converter command's hold on the converter window, which is made
// the first time it is shown: the converter itself (for the units in the
// fields) is there from the start.

#include "core/app/UnitsConverterCommand.h"
#include "units/ui/ConverterWindow.h"

#include <QPointer>
#include <functional>

namespace kx {

class ConverterDialogPort : public IConverterDialog {
public:
    // `make` builds the window on `converter` (its parent owns it); `converter` must outlive the port.
    using Maker = std::function<TfrmDimTrans*()>;
    ConverterDialogPort(const TUnitsConverter& converter, Maker make)
        : converter_(converter)
        , make_(std::move(make)) {}
    bool Enabled() const override { return converter_.Enabled(); }
    bool ConvertDialog(QString& text) override { return Window().ConvertDialog(text); }

    // The window, made now when it is not there yet.
    TfrmDimTrans& Window() {
        if (!window_) window_ = make_();
        return *window_;
    }
    // The window when it has been made; null before.
    TfrmDimTrans* Made() const { return window_; }

private:
    const TUnitsConverter& converter_;
    Maker make_;
    QPointer<TfrmDimTrans> window_;
};

} // namespace kx
