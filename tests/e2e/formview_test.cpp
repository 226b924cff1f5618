// formview under a private Xvfb, watched as a user sees it: a good form,
// then a save with an error (the last good form stays, the title and stderr
// name the line and column), then a good save again (the new form in the same
// window, where the user had moved it), then a save by rename as editors do,
// then garbage, an empty file, deletion followed by re-creation and a FIFO in
// the file's place; closing the window ends it with 0. Then what a user made
// of the window survives a save: its size, the camera turned, the focus; and
// a save that keeps the file's size and time stamp is seen by its content.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>
#include <algorithm>
#include <string>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_probe.h"
#include "tests/support/xvfb_server.h"

namespace fs = std::filesystem;
using xprobe::Rgb;

namespace {

constexpr int kWaitMs = 5000;

std::string FormText(const std::string& caption, const std::string& colour, int left = 50) {
  return "// a preview of one view\n"
         "object Preview: TForm\n"
         "  Left = " + std::to_string(left) + "\n"
         "  Top = 40\n"
         "  Width = 160\n"
         "  Height = 120\n"
         "  Caption = '" + caption + "'\n"
         "  object View: TOGLView\n"
         "    Left = 0\n"
         "    Top = 0\n"
         "    Width = 160\n"
         "    Height = 120\n"
         "    BackgroundColor = " + colour + "  // what the test looks for\n"
         "    OnPaint = ViewPaint\n"
         "  end\n"
         "end\n";
}

// A view steered by a camera controller (no TabStop), drawing the axes on navy.
std::string SteeredForm(const std::string& caption, int width, const std::string& viewFar) {
  return "object Preview: TForm\n"
         "  Left = 40\n"
         "  Top = 40\n"
         "  Width = " + std::to_string(width) + "\n"
         "  Height = 120\n"
         "  Caption = '" + caption + "'\n"
         "  object View: TOGLView\n"
         "    Align = alClient\n"
         "    BackgroundColor = clNavy\n"
         "    Coordinates.Visible = True\n"
         "    Coordinates.Length = 1.0\n"
         "    Camera = Camera1\n"
         "  end\n"
         "  object Camera1: TOGLCamera\n"
         "    Position.Y = 0.5\n"
         "    Position.Z = 3.0\n"
         "    ViewNear = 0.1\n"
         "    ViewFar = " + viewFar + "\n"
         "  end\n"
         "  object Controller1: TOGLCameraController\n"
         "    View = View\n"
         "    Camera = Camera1\n"
         "  end\n"
         "end\n";
}

// The window's content as the server has it, row by row.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned long> pixels;
  bool operator==(const Picture&) const = default;
};

std::optional<Picture> PictureOf(Display* dpy, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, w, &a)) return std::nullopt;
  XImage* image = XGetImage(dpy, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  Picture p{a.width, a.height, {}};
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) p.pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return p;
}

class FormView : public ::testing::Test {
 protected:
  void Save(const std::string& text) { std::ofstream(file_, std::ios::binary | std::ios::trunc) << text; }
  // Writes beside the file and renames over it, as many editors save.
  void SaveByRename(const std::string& text) {
    std::string temp = file_ + ".swp";
    std::ofstream(temp, std::ios::binary) << text;
    ASSERT_EQ(std::rename(temp.c_str(), file_.c_str()), 0);
  }
  TempDir dir_{"formview"};
  std::string file_ = (dir_ / "preview.txt").string();
};

TEST_F(FormView, FollowsGoodBadGoodAndRenameSaves) {
  XvfbServer server;
  xprobe::XProbe x(server.Display());
  ASSERT_TRUE(x.Ok());
  Save(FormText("First", "clBlue"));
  ChildProcess viewer({FORMVIEW_PATH, file_}, {{"DISPLAY", server.Display()}});

  Window w = x.WaitForShown("First", kWaitMs);
  ASSERT_NE(w, 0u) << "no window titled First";
  EXPECT_EQ(x.WaitForPixel(w, 80, 60, Rgb{0, 0, 255}, kWaitMs), (Rgb{0, 0, 255}));

  // A save with an error: the form stays, the title tells what and where.
  Save("object Preview: TForm\n  Caption = 'Second'\n  object View: TOGLView\n    Shine = 3\n  end\nend\n");
  std::string bad = "preview.txt: line 4, column 5 (byte 71): Preview.View.Shine: unknown property 'Shine'";
  EXPECT_TRUE(xprobe::WaitFor([&] { return x.Title(w).rfind(bad, 0) == 0; }, kWaitMs)) << x.Title(w);
  EXPECT_EQ(x.PixelAt(w, 80, 60), (Rgb{0, 0, 255}));

  // The user moves the window; the next good save shows there.
  XMoveWindow(x.Dpy(), w, 300, 200);
  XSync(x.Dpy(), False);
  ASSERT_TRUE(xprobe::WaitFor([&] {
    Window child;
    int rx = 0, ry = 0;
    XTranslateCoordinates(x.Dpy(), w, DefaultRootWindow(x.Dpy()), 0, 0, &rx, &ry, &child);
    return rx == 300 && ry == 200;
  }, kWaitMs));
  Save(FormText("Third", "clRed"));
  Window w3 = x.WaitForShown("Third", kWaitMs);
  ASSERT_EQ(w3, w) << "the good save after the error did not show in the same window";
  EXPECT_EQ(x.WaitForPixel(w3, 80, 60, Rgb{255, 0, 0}, kWaitMs), (Rgb{255, 0, 0}));
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(x.Dpy(), w3, &a));
  EXPECT_EQ(a.x, 300);
  EXPECT_EQ(a.y, 200);

  SaveByRename(FormText("Fourth", "clLime"));
  Window w4 = x.WaitForShown("Fourth", kWaitMs);
  ASSERT_EQ(w4, w) << "a save by rename was not followed";
  EXPECT_EQ(x.WaitForPixel(w4, 80, 60, Rgb{0, 255, 0}, kWaitMs), (Rgb{0, 255, 0}));

  // Garbage, an empty file, a deleted file: errors in the title, the form stays.
  const std::string garbage("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  for (auto [content, what] : {std::pair{garbage, "holds no NUL bytes"},
                                {std::string(), "starts with 'object', found the end of the text"}}) {
    Save(content);
    EXPECT_TRUE(xprobe::WaitFor([&] { return x.Title(w4).find(what) != std::string::npos; }, kWaitMs))
        << x.Title(w4);
    EXPECT_EQ(x.PixelAt(w4, 80, 60), (Rgb{0, 255, 0}));
  }
  fs::remove(file_);
  EXPECT_TRUE(xprobe::WaitFor([&] { return x.Title(w4).find("cannot open") != std::string::npos; }, kWaitMs))
      << x.Title(w4);
  Save(FormText("Fifth", "clYellow"));
  Window w5 = x.WaitForShown("Fifth", kWaitMs);
  ASSERT_EQ(w5, w) << "a re-created file was not followed";
  EXPECT_EQ(x.WaitForPixel(w5, 80, 60, Rgb{255, 255, 0}, kWaitMs), (Rgb{255, 255, 0}));

  // A FIFO in the file's place is never opened to read (that would wait for
  // a writer): an error in the title, and the window answers the close
  // request below.
  fs::remove(file_);
  ASSERT_EQ(mkfifo(file_.c_str(), 0600), 0);
  EXPECT_TRUE(xprobe::WaitFor([&] { return x.Title(w5).find("not a regular file (a FIFO)") != std::string::npos; },
                              kWaitMs))
      << x.Title(w5);
  EXPECT_EQ(x.PixelAt(w5, 80, 60), (Rgb{255, 255, 0}));

  ASSERT_TRUE(x.SendCloseRequest(w5));
  ProcessResult r = viewer.Wait(kWaitMs);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.stderrText.find(bad), std::string::npos) << r.stderrText;
  // The handler the form names is reported once, however often it is read.
  size_t at = r.stderrText.find("handler ViewPaint");
  EXPECT_NE(at, std::string::npos) << r.stderrText;
  EXPECT_EQ(r.stderrText.find("handler ViewPaint", at + 1), std::string::npos) << r.stderrText;
  x.Disconnect();
}

// What the user made of the window outlives a save: the size it was given,
// the camera turned with the keys (a click gave the view the focus: the form
// sets no TabStop) and the focus itself; a save that changes the camera's
// stored settings or the form's size brings those from the file. A save
// that keeps the file's size and time stamp is seen all the same.
TEST_F(FormView, KeepsTheWindowItsSizeTheCameraAndTheFocusAcrossSaves) {
  XvfbServer server;
  xprobe::XProbe x(server.Display());
  ASSERT_TRUE(x.Ok());
  Display* dpy = x.Dpy();
  Save(SteeredForm("One", 160, "100.0"));
  ChildProcess viewer({FORMVIEW_PATH, file_}, {{"DISPLAY", server.Display()}});
  Window w = x.WaitForShown("One", kWaitMs);
  ASSERT_NE(w, 0u);
  const Rgb navy{0, 0, 128};
  ASSERT_EQ(x.WaitForPixel(w, 150, 110, navy, kWaitMs), navy);

  // The user makes the window larger; the view follows (navy to the new corner).
  XResizeWindow(dpy, w, 220, 150);
  XSync(dpy, False);
  ASSERT_EQ(x.WaitForPixel(w, 215, 145, navy, kWaitMs), navy) << "the view did not follow the new size";
  std::optional<Picture> unturned;
  // The frame at the new size: the axes are drawn where it puts them.
  ASSERT_TRUE(xprobe::WaitFor([&] {
    unturned = PictureOf(dpy, w);
    return unturned && unturned->width == 220 &&
           std::count(unturned->pixels.begin(), unturned->pixels.end(), 0x000080ul) < 220 * 150 - 50;
  }, kWaitMs));

  // A click on the view, then the left arrow: one orbit step.
  XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
  int rx = 0, ry = 0;
  Window child;
  XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 110, 75, &rx, &ry, &child);
  XTestFakeMotionEvent(dpy, 0, rx, ry, CurrentTime);
  XTestFakeButtonEvent(dpy, Button1, True, CurrentTime);
  XTestFakeButtonEvent(dpy, Button1, False, CurrentTime);
  auto tap = [&](KeySym sym) {
    KeyCode code = XKeysymToKeycode(dpy, sym);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    XSync(dpy, False);
  };
  tap(XK_Left);
  std::optional<Picture> turned;
  ASSERT_TRUE(xprobe::WaitFor([&] { return (turned = PictureOf(dpy, w)) && !(*turned == *unturned); }, kWaitMs))
      << "the arrow key did not turn the camera: the click gave the view no focus";

  // The same length of text and the time stamp put back: only the content
  // tells the save. The same window keeps its size, the turned camera and
  // the focus.
  fs::file_time_type stamp = fs::last_write_time(file_);
  Save(SteeredForm("Two", 160, "100.0"));
  fs::last_write_time(file_, stamp);
  ASSERT_TRUE(xprobe::WaitFor([&] { return x.Title(w) == "Two"; }, kWaitMs)) << x.Title(w);
  std::optional<Picture> now;
  EXPECT_TRUE(xprobe::WaitFor([&] { return (now = PictureOf(dpy, w)) && *now == *turned; }, kWaitMs))
      << "the camera the user turned was not kept (or the window's size)";
  tap(XK_Left);
  EXPECT_TRUE(xprobe::WaitFor([&] { return (now = PictureOf(dpy, w)) && !(*now == *turned); }, kWaitMs))
      << "the keys no longer reach the view after the save";

  // The camera's stored settings changed: the file's camera, not turned.
  Save(SteeredForm("Two", 160, "200.0"));
  EXPECT_TRUE(xprobe::WaitFor([&] { return (now = PictureOf(dpy, w)) && *now == *unturned; }, kWaitMs))
      << "a changed camera in the file did not replace the turned one";

  // The form's stored size changed: the window takes it.
  Save(SteeredForm("Two", 200, "200.0"));
  EXPECT_TRUE(xprobe::WaitFor([&] {
    auto a = x.Attributes(w);
    return a && a->width == 200 && a->height == 120;
  }, kWaitMs));

  ASSERT_TRUE(x.SendCloseRequest(w));
  ProcessResult r = viewer.Wait(kWaitMs);
  EXPECT_EQ(r.exitCode, 0) << r.stderrText;
  x.Disconnect();
}

// A value the setter ignores is read as a program reads it (the camera keeps
// its angle) and said, with its place and the values allowed.
TEST_F(FormView, WarnsOfAValueItsSetterIgnores) {
  XvfbServer server;
  xprobe::XProbe x(server.Display());
  ASSERT_TRUE(x.Ok());
  Save("object Preview: TForm\n  Caption = 'Wide'\n  Width = 100\n  Height = 80\n"
       "  object Camera1: TOGLCamera\n    ViewAngle = 270.0\n  end\nend\n");
  ChildProcess viewer({FORMVIEW_PATH, file_}, {{"DISPLAY", server.Display()}});
  Window w = x.WaitForShown("Wide", kWaitMs);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(x.SendCloseRequest(w));
  ProcessResult r = viewer.Wait(kWaitMs);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.stderrText.find(file_ + ": line 6, column 5 (byte 102): warning: Preview.Camera1.ViewAngle = 270.0 "
                                      "is not taken (allowed: 0..180); it stays 45.0\n"),
            std::string::npos)
      << r.stderrText;
  x.Disconnect();
}

TEST_F(FormView, BadArgumentsExit2) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{FORMVIEW_PATH}, {FORMVIEW_PATH, "a.txt", "b.txt"}, {FORMVIEW_PATH, "--watch"}}) {
    ChildProcess p(args);
    ProcessResult r = p.Wait(kWaitMs);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find("usage: formview"), std::string::npos) << r.stderrText;
  }
}

}  // namespace
