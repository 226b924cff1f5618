// The fixture of the offscreen tests: they run with no display (the CMake
// rule unsets DISPLAY; a Windows program always has its desktop) and with
// the framework's floating-point control word, and nothing they do may open
// the platform's display connection.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/core/fpu.h"
#include "platform/platform.h"

class NoDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef _WIN32
    ASSERT_EQ(std::getenv("DISPLAY"), nullptr) << "these tests must run without a display";
#endif
    Set8087CW(kDefault8087CW);
  }
  void TearDown() override { EXPECT_FALSE(platform::IsOpen()) << "something opened a display"; }
};
