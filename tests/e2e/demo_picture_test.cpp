// What cube-demo's view shows, read back from the X server: the background
// exactly (0, 128, 0) at the corners, a golden cube lit by the demo's light in
// the middle, and a picture that changes as the cube turns.
//
// The cube's colour c = clamp(k * (0.8, 0.6, 0.1) + s): the material colour
// lit by the ambient light (global 0.5 + light 0.5, so k >= 1), plus diffuse
// (k up to 1.4) and white specular s >= 0. So no pixel is darker than the
// material's colour itself, red >= green >= blue, and while red is not
// clamped the hue is the material's own: 60 * (g - b) / (r - b) = 42.86
// degrees for any k and s.
#include <algorithm>
#include <set>

#include "tests/e2e/demo_fixture.h"

namespace {
class DemoPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(demo_.WaitForWindows(20000)) << demo_.Process().Wait(0).stderrText;
    ASSERT_TRUE(demo_.WaitForFrame(20000)) << "the view never showed green corners";
  }
  Capture View() {
    std::optional<Capture> c = demo_.CaptureWindow(demo_.View());
    EXPECT_TRUE(c);
    return c ? *c : Capture{};
  }
  DemoUnderX demo_;
};

bool IsCube(Rgb p) { return !(p == kBackgroundGreen); }
}  // namespace

TEST_F(DemoPicture, CornersAndBorderAreExactlyTheBackgroundGreen) {
  Capture c = View();
  ASSERT_EQ(c.width, 290);
  ASSERT_EQ(c.height, 290);
  for (auto [x, y] : {std::pair{0, 0}, {289, 0}, {0, 289}, {289, 289}}) {
    Rgb p = c.At(x, y);
    EXPECT_EQ(p, kBackgroundGreen) << "corner " << x << "," << y << " is " << int(p.r) << "," << int(p.g)
                                   << "," << int(p.b);
  }
  // The cube lies inside the view: its whole border is background.
  int off = 0;
  for (int i = 0; i < 290; ++i)
    off += !(c.At(i, 0) == kBackgroundGreen) + !(c.At(i, 289) == kBackgroundGreen) +
           !(c.At(0, i) == kBackgroundGreen) + !(c.At(289, i) == kBackgroundGreen);
  EXPECT_EQ(off, 0);
}

TEST_F(DemoPicture, GoldenCubeLitByTheDemosLightInTheMiddle) {
  Capture c = View();
  ASSERT_EQ(c.pixels.size(), 290u * 290u);
  EXPECT_TRUE(IsCube(c.At(145, 145))) << "the view's centre shows the cube";

  std::vector<Rgb> cube;
  std::copy_if(c.pixels.begin(), c.pixels.end(), std::back_inserter(cube), IsCube);
  ASSERT_GT(cube.size(), c.pixels.size() * 15 / 100) << "the cube fills a good part of the view";
  ASSERT_LT(cube.size(), c.pixels.size() * 60 / 100);

  size_t unclamped = 0, badOrder = 0, tooDark = 0, badHue = 0;
  std::set<std::tuple<int, int, int>> shades;
  int minG = 255, maxG = 0;
  for (Rgb p : cube) {
    badOrder += !(p.r >= p.g && p.g >= p.b && p.r > p.b);
    tooDark += p.r < 204 - 3 || p.g < 153 - 3 || p.b < 25 - 3;
    if (p.r < 255) {
      ++unclamped;
      double hue = 60.0 * (p.g - p.b) / std::max(1, p.r - p.b);
      badHue += hue < 42.86 - 6 || hue > 42.86 + 6;
    }
    shades.insert({p.r, p.g, p.b});
    minG = std::min<int>(minG, p.g);
    maxG = std::max<int>(maxG, p.g);
  }
  EXPECT_EQ(badOrder, 0u) << "red >= green >= blue everywhere on the cube";
  EXPECT_EQ(tooDark, 0u) << "no pixel darker than the material under the ambient light (204, 153, 25)";
  EXPECT_GT(unclamped, cube.size() / 20) << "the top face is lit below saturation";
  EXPECT_EQ(badHue, 0u) << "unsaturated pixels keep the material's hue";
  EXPECT_GE(shades.size(), 10u) << "lit, not flat";
  EXPECT_GE(maxG - minG, 20) << "the faces differ in brightness";
}

TEST_F(DemoPicture, CubeTurnsBetweenCaptures) {
  Capture first = View();
  std::optional<Capture> next = demo_.WaitForChange(first, 10000);
  ASSERT_TRUE(next) << "the picture did not change within 10 s";
  std::optional<Capture> third = demo_.WaitForChange(*next, 10000);
  ASSERT_TRUE(third) << "the picture stopped changing";
  for (const Capture* c : {&first, &*next, &*third}) {
    EXPECT_EQ(c->At(0, 0), kBackgroundGreen);
    EXPECT_TRUE(IsCube(c->At(145, 145)));
  }
}

// The window of cube-demo --profile core (and es): the same golden cube,
// drawn through the shader prelude, turning.
TEST(DemoPictureProfiles, CoreAndESWindowsShowTheTurningCube) {
  for (const char* profile : {"core", "es"}) {
    SCOPED_TRACE(profile);
    DemoSetup setup;
    setup.program.args = {"--profile", profile};
    DemoUnderX demo(setup);
    ASSERT_TRUE(demo.WaitForWindows(20000)) << demo.Process().Wait(0).stderrText;
    ASSERT_TRUE(demo.WaitForFrame(20000)) << "the view never showed green corners";
    std::optional<Capture> first = demo.CaptureWindow(demo.View());
    ASSERT_TRUE(first);
    std::vector<Rgb> cube;
    std::copy_if(first->pixels.begin(), first->pixels.end(), std::back_inserter(cube), IsCube);
    EXPECT_GT(cube.size(), first->pixels.size() * 15 / 100) << "the cube fills a good part of the view";
    size_t badOrder = 0;
    for (Rgb p : cube) badOrder += !(p.r >= p.g && p.g >= p.b && p.r > p.b);
    EXPECT_EQ(badOrder, 0u) << "golden everywhere";
    std::optional<Capture> next = demo.WaitForChange(*first, 10000);
    ASSERT_TRUE(next) << "the picture did not change within 10 s";
    EXPECT_TRUE(IsCube(next->At(145, 145)));
  }
}
