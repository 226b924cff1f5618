// formview's time from a save to the new picture on the screen: formview
// runs on a private Xvfb showing a form text; the file is saved with a new
// background colour, alternating, and the screen is read every millisecond
// until the view shows it. Prints each run and the median.
//   formview_bench FORMVIEW [RUNS]
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_probe.h"
#include "tests/support/xvfb_server.h"

namespace {

std::string Form(const char* colour) {
  return std::string("object Preview: TForm\n  Width = 160\n  Height = 120\n  Caption = 'Bench'\n"
                     "  object View: TOGLView\n    Width = 160\n    Height = 120\n    BackgroundColor = ") +
         colour + "\n  end\nend\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: formview_bench FORMVIEW [RUNS]\n");
    return 2;
  }
  int runs = argc > 2 ? std::atoi(argv[2]) : 20;
  TempDir dir("formview_bench");
  std::string file = (dir / "form.txt").string();
  std::ofstream(file) << Form("clRed");

  XvfbServer server;
  xprobe::XProbe x(server.Display());
  ChildProcess viewer({argv[1], file}, {{"DISPLAY", server.Display()}});
  Window w = x.WaitForTopLevel("Bench", 10000);
  if (!w || !x.WaitForPixel(w, 80, 60, {255, 0, 0}, 10000)) {
    std::fprintf(stderr, "formview_bench: formview did not show the form\n");
    return 1;
  }
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    bool blue = i % 2 == 0;
    xprobe::Rgb want = blue ? xprobe::Rgb{0, 0, 255} : xprobe::Rgb{255, 0, 0};
    // Far enough from the last save that its look has ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    auto start = std::chrono::steady_clock::now();
    std::ofstream(file, std::ios::trunc) << Form(blue ? "clBlue" : "clRed");
    for (;;) {
      Window now = x.FindTopLevel("Bench");
      if (now && x.PixelAt(now, 80, 60) == want) break;
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) {
        std::fprintf(stderr, "formview_bench: no new picture after 10 s\n");
        return 1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    std::printf("save %2d: %.1f ms\n", i + 1, ms.back());
  }
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  std::printf("save to picture: median %.1f ms, min %.1f, max %.1f (%d saves)\n", sorted[sorted.size() / 2],
              sorted.front(), sorted.back(), runs);
  viewer.Signal(15);
  viewer.Wait(5000);
  x.Disconnect();
  return 0;
}
