// cube-demo's windows as the X server sees them: one top-level window titled
// "Form1" holding one child, the 290x290 view at 8,8.
#include "tests/e2e/demo_fixture.h"

TEST(DemoWindow, Form1HoldsThe290SquareViewAt8x8) {
  DemoUnderX demo;
  ASSERT_TRUE(demo.WaitForWindows(20000)) << demo.Process().Wait(0).stderrText;
  Display* d = demo.XDisplay();
  xprobe::XProbe& probe = demo.Probe();

  int titled = 0;
  for (Window w : probe.Children(DefaultRootWindow(d))) titled += probe.Title(w) == "Form1";
  EXPECT_EQ(titled, 1) << "exactly one top-level window is titled Form1";

  std::vector<Window> children = probe.Children(demo.Form());
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0], demo.View());
  Window root;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  ASSERT_TRUE(XGetGeometry(d, demo.View(), &root, &x, &y, &w, &h, &border, &depth));
  EXPECT_EQ(x, 8);
  EXPECT_EQ(y, 8);
  EXPECT_EQ(w, 290u);
  EXPECT_EQ(h, 290u);
  EXPECT_EQ(border, 0u);
  EXPECT_TRUE(demo.Process().Running());
}
