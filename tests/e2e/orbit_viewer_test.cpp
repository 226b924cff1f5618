// The orbit-viewer process under a private Xvfb, steered as a user steers
// it, through XTEST: it stands still by itself; wheel notches over the view
// bring the cube closer; a left-button drag turns it about its centre; the
// Home key gives back the first picture exactly; a close request ends it
// with 0. All seen in the window's pixels.
#include <chrono>
#include <thread>

#include "tests/e2e/demo_fixture.h"  // gtest, then Xlib

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

bool IsGold(Rgb c) { return c.r > 120 && c.r >= c.g && c.g > c.b + 30; }

// How many pixels of the middle row are the cube's.
int CubeWidth(const Capture& c) {
  int n = 0;
  for (int x = 0; x < c.width; ++x) n += IsGold(c.At(x, c.height / 2));
  return n;
}

class Viewer {
 public:
  Viewer() : app({.program = {ORBIT_VIEWER_PATH, "Orbit viewer"}}) {}
  Display* Dpy() { return app.XDisplay(); }
  // The pointer to (x, y) of the view.
  void MoveTo(int x, int y) {
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(Dpy(), app.View(), DefaultRootWindow(Dpy()), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(Dpy(), 0, rx, ry, CurrentTime);
  }
  void Click(unsigned button) {
    XTestFakeButtonEvent(Dpy(), button, True, CurrentTime);
    XTestFakeButtonEvent(Dpy(), button, False, CurrentTime);
  }
  void Tap(KeySym sym) {
    KeyCode code = XKeysymToKeycode(Dpy(), sym);
    XTestFakeKeyEvent(Dpy(), code, True, CurrentTime);
    XTestFakeKeyEvent(Dpy(), code, False, CurrentTime);
  }
  // The picture once it has changed from before and then held still.
  std::optional<Capture> Settled(const Capture& before) {
    XSync(Dpy(), False);
    std::optional<Capture> now = app.WaitForChange(before, 5000);
    for (int i = 0; i < 50 && now; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      std::optional<Capture> again = app.CaptureWindow(app.View());
      if (again && again->pixels == now->pixels) return again;
      now = again;
    }
    return now;
  }

  DemoUnderX app;
};

TEST(OrbitViewer, ZoomOrbitAndHomeAsAUserDoesThem) {
  Viewer v;
  ASSERT_TRUE(v.app.WaitForWindows(10000)) << "no mapped 'Orbit viewer' window";
  ASSERT_TRUE(v.app.WaitForFrame(10000));
  int xtestEvent = 0, xtestError = 0, major = 0, minor = 0;
  ASSERT_TRUE(XTestQueryExtension(v.Dpy(), &xtestEvent, &xtestError, &major, &minor));
  std::optional<Capture> home = v.app.CaptureWindow(v.app.View());
  ASSERT_TRUE(home);
  const int homeWidth = CubeWidth(*home);
  EXPECT_TRUE(IsGold(home->At(home->width / 2, home->height / 2))) << "the cube is not in the middle";
  EXPECT_GT(homeWidth, home->width / 4);

  // Nothing moves by itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::optional<Capture> still = v.app.CaptureWindow(v.app.View());
  ASSERT_TRUE(still);
  EXPECT_TRUE(still->pixels == home->pixels) << "the picture changed with nobody steering";

  // Three notches away from the user: closer.
  v.MoveTo(home->width / 2, home->height / 2);
  for (int i = 0; i < 3; ++i) v.Click(Button4);
  std::optional<Capture> zoomed = v.Settled(*home);
  ASSERT_TRUE(zoomed) << "the wheel did not zoom";
  EXPECT_GT(CubeWidth(*zoomed), homeWidth + 20);

  // Home, with the keyboard focus on the window as a window manager gives it.
  XSetInputFocus(v.Dpy(), v.app.Form(), RevertToParent, CurrentTime);
  v.Tap(XK_Home);
  std::optional<Capture> back = v.Settled(*zoomed);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->pixels == home->pixels) << "Home did not give the first picture back";

  // A drag to the right turns the cube about its centre, which stays in the middle.
  v.MoveTo(100, home->height / 2);
  XTestFakeButtonEvent(v.Dpy(), Button1, True, CurrentTime);
  for (int x = 110; x <= 200; x += 10) v.MoveTo(x, home->height / 2);
  XTestFakeButtonEvent(v.Dpy(), Button1, False, CurrentTime);
  std::optional<Capture> turned = v.Settled(*home);
  ASSERT_TRUE(turned) << "the drag did not orbit";
  EXPECT_TRUE(IsGold(turned->At(turned->width / 2, turned->height / 2)));

  v.Tap(XK_Home);
  back = v.Settled(*turned);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->pixels == home->pixels) << "Home did not undo the orbit";

  v.app.RequestClose();
  ProcessResult r = v.app.Process().Wait(10000);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 0) << r.stderrText;
}

}  // namespace
