// The cube-demo process under a private Xvfb, looked at from outside through
// a connection of the test's own: its windows found by title and tree, the
// view's pixels read back with XGetImage, a window-manager close request sent
// as a ClientMessage. The server may be a particular one (without GLX, one
// to kill under the demo). Needs CUBE_DEMO_PATH and the Xvfb binary; another
// program of ours (orbit-viewer) runs in it the same way.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/x_probe.h"
#include "tests/support/xvfb_server.h"

using xprobe::Rgb;

struct Capture {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;  // row by row
  Rgb At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Limits for the demo's start and end on a slow machine and in a sanitizer
// build; reaching one is a failure, never a measurement.
constexpr int kStartMs = 30000;
constexpr int kEndMs = 10000;

// A program of ours with one top-level window holding one view.
struct ProgramUnderTest {
  std::string path = CUBE_DEMO_PATH;
  std::string title = "Form1";  // its window's title
  std::vector<std::string> args = {};  // its arguments
};

// How DemoUnderX runs the program.
struct DemoSetup {
  // Runs in front of the program (for example a Valgrind command line).
  std::vector<std::string> prefix = {};
  // Changes to the program's environment (nullopt: unset); DISPLAY is the server's.
  std::map<std::string, std::optional<std::string>> env = {};
  ProgramUnderTest program = {};
  // The Xvfb server's arguments (for example {"-extension", "GLX", ...}).
  std::vector<std::string> xvfbArgs = DefaultXvfbArgs();
};

class DemoUnderX {
 public:
  // Starts a private Xvfb and the program (cube-demo unless told) on it.
  explicit DemoUnderX(DemoSetup setup = {});
  ~DemoUnderX();

  // Waits until the program's top-level window and its child view are mapped.
  bool WaitForWindows(int timeoutMs);
  // Waits until the view shows a frame: all four corners background green.
  bool WaitForFrame(int timeoutMs);
  // Waits until the view's picture differs from before.
  std::optional<Capture> WaitForChange(const Capture& before, int timeoutMs);

  std::optional<Capture> CaptureWindow(Window window);
  // WM_DELETE_WINDOW, as a window manager sends it; false when it could not be sent.
  bool RequestClose();

  xprobe::XProbe& Probe() { return *probe_; }
  Display* XDisplay() const { return probe_ ? probe_->Dpy() : nullptr; }
  Window Form() const { return form_; }
  Window View() const { return view_; }
  // The program's process; throws (the test fails there) when it was never
  // started because the server or the probe's connection failed.
  ChildProcess& Process();
  XvfbServer& Server() { return server_; }

 private:
  XvfbServer server_;
  std::unique_ptr<ChildProcess> process_;
  std::unique_ptr<xprobe::XProbe> probe_;
  Window form_ = 0;
  Window view_ = 0;
  std::string title_;
};

constexpr Rgb kBackgroundGreen{0, 128, 0};

