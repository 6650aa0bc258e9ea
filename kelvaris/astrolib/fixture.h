// Test fixture of the astronomy library: records the library's console
// notices instead of waiting for Enter on standard input, and puts back the
// program-wide site variables (LAT, LNG, ELEV) that a test changes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvaris/astrolib/astrolib.h"
#include "kelvaris/astrolib/math_t.h"

namespace astrolib::testing {

class RecordedNotices : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = SETNOTICEHOOK([this](const std::string& m) { notices.push_back(m); });
    }
    void TearDown() override
    {
        SETNOTICEHOOK(previous_);
        LAT = lat_;
        LNG = lng_;
        ELEV = elev_;
    }

    std::vector<std::string> notices;

private:
    NoticeHook previous_;
    long double lat_ = LAT, lng_ = LNG, elev_ = ELEV;
};

}  // namespace astrolib::testing
