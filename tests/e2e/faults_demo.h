// The cube-demo process on a private X server of a test's choosing, seen
// from outside: the server, a probe connection to it, the running demo, and
// its main window "Form1" and view window once they are on screen.
//
// Needs: Xvfb, and CUBE_DEMO_PATH naming the demo binary.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/xvfb_server.h"
#include "tests/support/x_probe.h"

namespace faults {

using xprobe::Rgb;
using xprobe::WaitFor;
using xprobe::XProbe;

// Limits for a slow machine and a sanitizer build; reaching one is a failure,
// never a measurement.
constexpr int kStartMs = 30000;
constexpr int kEndMs = 10000;

constexpr Rgb kGreen{0, 128, 0};

struct DemoOnServer {
  explicit DemoOnServer(std::vector<std::string> xvfbArgs = {"-screen", "0", "1024x768x24"})
      : server(std::move(xvfbArgs)),
        probe(server.Display()),
        demo({CUBE_DEMO_PATH}, {{"DISPLAY", server.Display()}}) {}

  // Waits for the demo's main window and its view (the child at 8, 8, 290
  // square) to be viewable; false when they do not appear.
  bool WaitForWindows() {
    if (!probe.Ok()) return false;
    form = probe.WaitForTopLevel("Form1", kStartMs);
    if (!form) return false;
    return WaitFor(
        [&] {
          for (Window child : probe.Children(form)) {
            auto a = probe.Attributes(child);
            if (a && a->x == 8 && a->y == 8 && a->width == 290 && a->height == 290 &&
                a->map_state == IsViewable && probe.Viewable(form)) {
              view = child;
              return true;
            }
          }
          return false;
        },
        kStartMs);
  }

  XvfbServer server;
  XProbe probe;
  ChildProcess demo;
  Window form = 0;
  Window view = 0;
};

}  // namespace faults
