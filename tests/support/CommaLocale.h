#pragma once

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>
#include <string>

namespace kx::test {

// Switches the process to a locale whose decimal separator is "," (German),
// for the C library and for Qt, and back on destruction. scripts/setup
// generates the locale; without it the test fails rather than proving nothing.
class CommaLocale {
public:
    CommaLocale() {
        const char* old = std::setlocale(LC_ALL, nullptr);
        previous_ = old ? old : "C";
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        EXPECT_TRUE(active_) << "the de_DE.UTF-8 locale is missing (scripts/setup generates it)";
        if (active_) {
            EXPECT_EQ(*std::localeconv()->decimal_point, ',');
        }
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, previous_.c_str());
        QLocale::setDefault(QLocale::c());
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

private:
    std::string previous_;
    bool active_ = false;
};

} // namespace kx::test
