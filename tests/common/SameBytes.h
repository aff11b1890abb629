#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace testsupport {

// Compares two byte strings without printing them: a failing EXPECT_EQ on
// large texts makes the test framework build a line diff far larger than they
// are. Use as EXPECT_TRUE(sameBytes(actual, expected)).
inline ::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    const auto shorter = std::min(actual.size(), expected.size());
    const auto at = std::mismatch(actual.begin(), actual.begin() + static_cast<std::ptrdiff_t>(shorter),
                                  expected.begin())
                        .first -
                    actual.begin();
    return ::testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                         << " were expected; the first difference is at byte " << at;
}

} // namespace testsupport
