// The viewers with model files, under private Xvfb servers, seen from
// outside: orbit-viewer MODEL shows the model framed in the middle and Home
// gives back that picture after a drag; a model it cannot load ends it with
// 1 naming the file. formview follows the model file a form names: a new
// version shows, a broken one keeps the last good picture with the error in
// the title, and a repaired one shows again; a save of the MTL file the
// model reads shows too.
#include <csignal>
#include <fstream>

#include "tests/e2e/demo_fixture.h"  // gtest, then Xlib
#include "tests/support/temp_dir.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

constexpr int kWaitMs = 10000;

// A cube from -1 to 1 in the material named name, of MTL file cube.mtl.
std::string CubeObj(const std::string& material, const std::string& lastFace = "f 1 2 6 5") {
  return "mtllib cube.mtl\n"
         "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
         "usemtl " + material + "\n"
         "f 5 6 7 8\nf 2 1 4 3\nf 1 5 8 4\nf 6 2 3 7\nf 8 7 3 4\n" + lastFace + "\n";
}
// Glowing colours, no light needed: what a pixel shows is the emission.
const char* kMtl = "newmtl red\nKa 0 0 0\nKd 0 0 0\nKe 1 0 0\n"
                   "newmtl blue\nKa 0 0 0\nKd 0 0 0\nKe 0 0 1\n";

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

bool IsRed(Rgb c) { return c.r > 30 && c.r > 2 * c.g && c.r > 2 * c.b; }

TEST(WorldViewers, OrbitViewerShowsAModelFramedAndHomeFramesItAgain) {
  TempDir dir("orbit-model");
  WriteFile((dir / "cube.mtl").string(), "newmtl red\nKa 0.2 0 0\nKd 0.9 0 0\n");
  WriteFile((dir / "cube.obj").string(), CubeObj("red"));
  DemoUnderX app({.program = {ORBIT_VIEWER_PATH, "Orbit viewer", {(dir / "cube.obj").string()}}});
  ASSERT_TRUE(app.WaitForWindows(kStartMs)) << "no mapped 'Orbit viewer' window";
  std::optional<Capture> home;
  ASSERT_TRUE(xprobe::WaitFor([&] {
    home = app.CaptureWindow(app.View());
    return home && IsRed(home->At(home->width / 2, home->height / 2));
  }, kWaitMs)) << "no red model in the middle";
  // Framed: the model is big in the view, and does not fill it.
  int across = 0;
  for (int x = 0; x < home->width; ++x) across += IsRed(home->At(x, home->height / 2)) ? 1 : 0;
  EXPECT_GT(across, home->width / 5);
  EXPECT_LT(across, home->width);
  EXPECT_FALSE(IsRed(home->At(0, 0)));

  // A drag turns it; Home gives back the first picture.
  Display* dpy = app.XDisplay();
  auto move = [&](int x, int y) {
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(dpy, app.View(), DefaultRootWindow(dpy), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(dpy, 0, rx, ry, CurrentTime);
  };
  move(20, 20);
  XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
  move(80, 40);
  XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
  XSync(dpy, False);
  ASSERT_TRUE(app.WaitForChange(*home, kWaitMs)) << "the drag changed nothing";
  KeyCode homeKey = XKeysymToKeycode(dpy, XK_Home);
  XTestFakeKeyEvent(dpy, homeKey, True, CurrentTime);
  XTestFakeKeyEvent(dpy, homeKey, False, CurrentTime);
  XSync(dpy, False);
  EXPECT_TRUE(xprobe::WaitFor([&] {
    std::optional<Capture> now = app.CaptureWindow(app.View());
    return now && now->pixels == home->pixels;
  }, kWaitMs)) << "Home did not give back the framed picture";
  ASSERT_TRUE(app.RequestClose());
  ProcessResult r = app.Process().Wait(kEndMs);
  EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r);
}

TEST(WorldViewers, OrbitViewerEndsWithAClearErrorForAModelItCannotLoad) {
  TempDir dir("orbit-broken");
  WriteFile((dir / "broken.obj").string(), "v 0 0 0\nf 1 2 3\n");
  XvfbServer server;
  ChildProcess viewer({ORBIT_VIEWER_PATH, (dir / "broken.obj").string()}, {{"DISPLAY", server.Display()}});
  ProcessResult r = viewer.Wait(kEndMs);
  EXPECT_TRUE(r.exited && r.exitCode == 1) << Describe(r);
  EXPECT_NE(r.stderrText.find("broken.obj"), std::string::npos) << r.stderrText;
}

TEST(WorldViewers, FormviewFollowsTheModelFileAFormNames) {
  TempDir dir("formview-model");
  std::string obj = (dir / "cube.obj").string(), form = (dir / "scene.txt").string();
  WriteFile((dir / "cube.mtl").string(), kMtl);
  WriteFile(obj, CubeObj("red"));
  WriteFile(form,
            "object Scene: TForm\n"
            "  Left = 40\n  Top = 40\n  Width = 160\n  Height = 120\n  Caption = 'Scene'\n"
            "  object View: TOGLView\n    Width = 160\n    Height = 120\n    Camera = Eye\n    World = World1\n  end\n"
            "  object Eye: TOGLCamera\n    Position.Z = 6.0\n  end\n"
            "  object World1: TOGLWorld\n    object Thing: TOGLMesh\n      ModelFile = 'cube.obj'\n    end\n  end\n"
            "end\n");
  XvfbServer server;
  xprobe::XProbe x(server.Display());
  ASSERT_TRUE(x.Ok());
  ChildProcess viewer({FORMVIEW_PATH, form}, {{"DISPLAY", server.Display()}});
  Window w = x.WaitForShown("Scene", kWaitMs);
  ASSERT_NE(w, 0u) << "no window titled Scene";
  EXPECT_EQ(x.WaitForPixel(w, 80, 60, Rgb{255, 0, 0}, kWaitMs), (Rgb{255, 0, 0}));

  // Each good version is a new form in the same window.
  auto shows = [&](Rgb colour) {
    return xprobe::WaitFor([&] { return x.WaitForShown("Scene", 0) == w && x.PixelAt(w, 80, 60) == colour; },
                           kWaitMs);
  };
  WriteFile(obj, CubeObj("blue"));
  ASSERT_TRUE(shows(Rgb{0, 0, 255})) << "a new model was not shown";

  // A face out of range: the last good picture stays, the title says why.
  WriteFile(obj, CubeObj("red", "f 1 2 99"));
  EXPECT_TRUE(xprobe::WaitFor([&] { return x.Title(w).find("cube.obj") != std::string::npos; }, kWaitMs))
      << x.Title(w);
  EXPECT_EQ(x.PixelAt(w, 80, 60), (Rgb{0, 0, 255}));

  WriteFile(obj, CubeObj("red"));
  EXPECT_TRUE(shows(Rgb{255, 0, 0})) << "the repaired model was not shown";

  // The files the model reads are followed too: a save of its MTL shows.
  WriteFile((dir / "cube.mtl").string(), "newmtl red\nKa 0 0 0\nKd 0 0 0\nKe 0 1 0\n");
  EXPECT_TRUE(shows(Rgb{0, 255, 0})) << "a save of the MTL file was not shown";
  viewer.Signal(SIGTERM);
  viewer.Wait(kEndMs);
}

}  // namespace
