#pragma once
// Readable names for parameterised cases: "no fill" -> "NoFill", "at 0.85" -> "At0_85". GoogleTest takes only
// letters, digits and underscores, and prints a struct parameter as a byte dump otherwise.
//
//   INSTANTIATE_TEST_SUITE_P(Outcomes, WatchAd, Values(...), testing_support::NameBy(&WatchCase::name));
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testing_support {

inline std::string CaseName(const std::string& words) {
    std::string out;
    bool upper = true;
    for (char ch : words) {
        const unsigned char c = (unsigned char)ch;
        if (std::isalnum(c)) {
            out += upper ? (char)std::toupper(c) : ch;
            upper = false;
        } else if (ch == '.' || ch == '-') {
            out += '_';
            upper = true;
        } else {
            upper = true;
        }
    }
    return out.empty() ? "Case" : out;
}

// A name generator from a text field of the case.
template <class Case>
auto NameBy(const char* Case::*field) {
    return [field](const ::testing::TestParamInfo<Case>& info) { return CaseName(info.param.*field); };
}

}  // namespace testing_support
