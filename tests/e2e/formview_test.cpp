// formview under a private Xvfb, watched as a user sees it: a good form,
// then a save with an error (the last good form stays, the title and stderr
// name the line and column), then a good save again (the new form, where
// the user had moved the window), then a save by rename as editors do, then
// garbage, an empty file, deletion followed by re-creation and a FIFO in the
// file's place; closing the window ends it with 0.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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

  Window w = x.WaitForTopLevel("First", kWaitMs);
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
  usleep(200 * 1000);  // the viewer takes the configure event on its next pass
  Save(FormText("Third", "clRed"));
  Window w3 = x.WaitForTopLevel("Third", kWaitMs);
  ASSERT_NE(w3, 0u) << "the good save after the error did not show";
  EXPECT_EQ(x.WaitForPixel(w3, 80, 60, Rgb{255, 0, 0}, kWaitMs), (Rgb{255, 0, 0}));
  EXPECT_TRUE(xprobe::WaitFor([&] { return !x.WindowExists(w); }, kWaitMs)) << "the old form stayed";
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(x.Dpy(), w3, &a));
  EXPECT_EQ(a.x, 300);
  EXPECT_EQ(a.y, 200);

  SaveByRename(FormText("Fourth", "clLime"));
  Window w4 = x.WaitForTopLevel("Fourth", kWaitMs);
  ASSERT_NE(w4, 0u) << "a save by rename was not followed";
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
  Window w5 = x.WaitForTopLevel("Fifth", kWaitMs);
  ASSERT_NE(w5, 0u) << "a re-created file was not followed";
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
