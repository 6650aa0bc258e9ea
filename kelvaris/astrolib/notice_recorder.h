// Test fixture that records the library's console notices instead of waiting
// for Enter on standard input.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvaris/astrolib/math_t.h"

namespace astrolib::testing {

class RecordedNotices : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = SETNOTICEHOOK([this](const std::string& m) { notices.push_back(m); });
    }
    void TearDown() override { SETNOTICEHOOK(previous_); }

    std::vector<std::string> notices;

private:
    NoticeHook previous_;
};

}  // namespace astrolib::testing
