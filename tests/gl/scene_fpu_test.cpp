// A view of client height 0 (and of 0 x 0) divides by zero for its aspect.
// With the floating-point traps switched on and the program's control word
// loaded afterwards, as the program does at start-up, such a frame renders:
// the aspect is infinite (NaN for 0 x 0) and the projection shows it. Without
// the control word the same frame traps, which shows the division is real.
#include <gtest/gtest.h>

#include <fenv.h>
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "framework/system.h"
#include "tests/gl/scene_rig.h"

namespace {

constexpr int kAllTraps = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;

struct Size {
  int width, height;
};

class DegenerateSize : public ::testing::TestWithParam<Size> {
 protected:
  void TearDown() override {
    fedisableexcept(FE_ALL_EXCEPT);
    feclearexcept(FE_ALL_EXCEPT);
  }
};

TEST_P(DegenerateSize, RendersWithExceptionsMaskedByTheControlWord) {
  const Size size = GetParam();
  SceneRig rig;
  SceneView v = rig.AddView(0, 0, size.width, size.height);
  ASSERT_TRUE(v.view->IsContextValid());
  GLfloat projection[16] = {};
  GLint viewport[4] = {-1, -1, -1, -1};
  v.probe->body = [&](TObject*) {
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
  };

  ASSERT_NE(feenableexcept(kAllTraps), -1);
  Set8087CW(kDefault8087CW);
  EXPECT_EQ(fegetexcept() & kAllTraps, 0);
  v.view->RenderScene();

  ASSERT_EQ(v.probe->calls, 1);
  EXPECT_EQ(viewport[2], size.width);
  EXPECT_EQ(viewport[3], size.height);
  // The x scale is cot(angle / 2) / aspect: 0 for an infinite aspect, NaN
  // for 0 / 0.
  if (size.width == 0) {
    EXPECT_TRUE(std::isnan(projection[0])) << projection[0];
  } else {
    EXPECT_EQ(projection[0], 0.0f);
  }
  EXPECT_NEAR(projection[5], 1 / std::tan(22.5 * M_PI / 180), 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DegenerateSize, ::testing::Values(Size{160, 0}, Size{0, 0}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

constexpr int kTrapExit = 77;

void ExitOnTrap(int) {
  static const char message[] = "floating-point trap\n";
  ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
  (void)ignored;
  _exit(kTrapExit);
}

TEST(DegenerateSizeDeathTest, ZeroHeightTrapsWithoutTheControlWord) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SceneRig rig;
        SceneView v = rig.AddView(0, 0, 160, 0);
        if (!v.view->IsContextValid()) std::_Exit(1);
        struct sigaction action {};
        action.sa_handler = ExitOnTrap;
        sigaction(SIGFPE, &action, nullptr);
        feenableexcept(kAllTraps);
        v.view->RenderScene();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(kTrapExit), "floating-point trap");
}

}  // namespace
