// A view with a client height of 0 (aspect infinite) or a size of 0x0
// (aspect NaN) draws its frame with a camera without a floating-point trap,
// once the process has masked the exceptions the way the program does. The
// test first unmasks division by zero and invalid operation, so a masking
// that misses the SSE unit, or an integer division, ends the test process.
#include <cfenv>
#include <cmath>

#include "tests/gl/gl_fixture.h"
#include "tests/support/float_traps.h"

namespace {

// Unmasks the traps for the test and puts the environment back after.
class TrapsUnmasked {
 public:
  TrapsUnmasked() {
    std::fegetenv(&saved_);
    UnmaskFloatTraps(FE_DIVBYZERO | FE_INVALID);
  }
  ~TrapsUnmasked() { std::fesetenv(&saved_); }

 private:
  std::fenv_t saved_;
};

TEST(ViewDegenerateSize, ZeroHeightAndZeroSizeRenderWithExceptionsMasked) {
  struct Case {
    const char* name;
    int width, height;
    int flag;  // the exception the aspect's division raises
  };
  for (const Case& c : {Case{"0 high", 64, 0, FE_DIVBYZERO}, Case{"0x0", 0, 0, FE_INVALID}}) {
    SCOPED_TRACE(c.name);
    TrapsUnmasked traps;
    GLScene scene(c.width, c.height);  // masks the exceptions first
    EXPECT_EQ(Get8087CW(), kDefault8087CW);
    TPaintProbe probe;
    scene.view->SetOnPaint(probe.Handler());
    scene.view->SetCamera(scene.NewCamera());
    ASSERT_TRUE(scene.view->IsContextValid());
    std::feclearexcept(FE_ALL_EXCEPT);

    ASSERT_TRUE(scene.PumpUntil([&] { return probe.calls == 1; }));
    EXPECT_TRUE(std::fetestexcept(c.flag)) << "the aspect was not computed by a float division";
    // x scale = cot(fovy / 2) / aspect: 0 for an infinite aspect, NaN for NaN.
    if (c.width) EXPECT_EQ(probe.projection[0], 0.0f);
    else EXPECT_TRUE(std::isnan(probe.projection[0]));
    EXPECT_TRUE(std::isfinite(probe.projection[5]));
    EXPECT_EQ(Get8087CW(), kDefault8087CW);

    ASSERT_TRUE(scene.Paint());  // and again
    EXPECT_EQ(probe.calls, 2);
  }
}

}  // namespace
