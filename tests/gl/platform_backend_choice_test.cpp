// Which backend platform::Open takes: OGLVIEW_PLATFORM forces one (a name
// the build lacks, or one whose window system cannot be reached, is one
// clear error), else the first automatic one that answers, else the last
// one's error. Runs on the session's X server (DISPLAY).
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/seam.h"
#include "tests/support/scoped_env.h"

namespace {

struct ChoiceCase {
  const char* platform;  // OGLVIEW_PLATFORM, nullptr: unset
  const char* display;   // DISPLAY, nullptr: unset, "" : the session's
  const char* opens;     // the backend that opens, nullptr: none
  const char* error;     // else the start of the error
};

class BackendChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(BackendChoice, OpensTheBackendAskedForOrSaysWhyNot) {
  const ChoiceCase& c = GetParam();
  platform::Close();
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnv forced("OGLVIEW_PLATFORM", c.platform);
  std::optional<ScopedEnv> display;
  if (!c.display || *c.display) display.emplace("DISPLAY", c.display);
  if (c.opens) {
    ASSERT_NO_THROW(platform::Open());
    EXPECT_TRUE(platform::IsOpen());
    EXPECT_EQ(platform::BackendName(), c.opens);
    platform::Close();
    return;
  }
  try {
    platform::Open();
    ADD_FAILURE() << "Open succeeded with " << platform::BackendName();
    platform::Close();
  } catch (const platform::Error& e) {
    std::string message = e.what();
    EXPECT_EQ(message.rfind(c.error, 0), 0u) << message;
    EXPECT_FALSE(platform::IsOpen());
  }
}

TEST(BackendTables, EveryBackendOfTheBuildFillsEveryOperation) {
  ASSERT_FALSE(platform::Backends().empty());
  for (const platform::Backend* b : platform::Backends()) {
    EXPECT_TRUE(platform::Complete(*b->windows)) << b->name;
    EXPECT_TRUE(platform::Complete(*b->contexts)) << b->name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackendChoice,
    testing::Values(ChoiceCase{nullptr, "", "x11", nullptr}, ChoiceCase{"x11", "", "x11", nullptr},
                    ChoiceCase{"", "", "x11", nullptr},  // empty counts as unset
                    ChoiceCase{"headless", nullptr, "headless", nullptr},  // needs no display
                    ChoiceCase{nullptr, nullptr, nullptr, "X11: cannot open display: DISPLAY is not set"},
                    ChoiceCase{"x11", ":987", nullptr, "X11: cannot open display ':987'"},
                    ChoiceCase{"wayland", "", nullptr, "Wayland: cannot connect to a compositor: WAYLAND_DISPLAY is not set"},
                    ChoiceCase{"X11", "", nullptr, "OGLVIEW_PLATFORM: no backend 'X11' in this build (it has wayland, x11"},
                    ChoiceCase{"cocoa", "", nullptr, "OGLVIEW_PLATFORM: no backend 'cocoa' in this build (it has "}));

}  // namespace
