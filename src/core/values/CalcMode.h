#pragma once
// When the workspace calculates: only on the user's command, on a variable's
// change as well (semiautomatic), or after every change (automatic).

#include <cstdint>

namespace kx {

// The numbers are those scripts read from Calc_.CalcAutoMode; they are
// converted only where they cross that boundary.
enum class TCalcMode : std::uint8_t { Manual = 0, Semiauto = 1, Automatic = 2 };

// The number scripts read, and the mode of a number (out of range: the nearest mode).
constexpr int CalcModeNumber(TCalcMode mode) {
    return int(mode);
}
constexpr TCalcMode CalcModeOfNumber(int number) {
    return number <= 0 ? TCalcMode::Manual : number == 1 ? TCalcMode::Semiauto : TCalcMode::Automatic;
}

} // namespace kx
