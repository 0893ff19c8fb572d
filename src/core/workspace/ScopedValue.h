#pragma once
// Gives a variable a value for a scope and puts the old one back at its end,
// however the scope is left (a flag that an exception must not leave set).

#include <utility>

namespace kx {

template <class T> class ScopedValue {
public:
    ScopedValue(T& target, T value)
        : target_(target)
        , saved_(std::exchange(target, std::move(value))) {}
    ~ScopedValue() { target_ = std::move(saved_); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& target_;
    T saved_;
};

} // namespace kx
