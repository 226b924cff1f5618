// A private Wayland compositor for a test, started through
// scripts/with-wayland (sway, weston with --weston or kwin_wayland with
// --kwin, on a headless output of a chosen scale) and stopped with the fixture; the environment its
// clients need; and the tools that drive it as a user would: screenshots
// (grim on sway, weston-screenshooter on weston), the pointer
// and the wheel (swaymsg seat seat0 cursor), a window closed (swaymsg kill).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/bitmap_data.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

class Compositor {
 public:
  struct Options {
    bool weston = false;
    bool kwin = false;  // kwin_wayland, which offers fractional scales; no screenshots
    double scale = 1;   // a fraction on sway and kwin
  };
  // Starts the compositor and waits until it takes clients; Ok() says
  // whether it did, Error() why not.
  explicit Compositor(Options options);
  ~Compositor();
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  bool Ok() const { return ok_; }
  const std::string& Error() const { return error_; }
  // The environment change for a client of this compositor (DISPLAY unset).
  std::map<std::string, std::optional<std::string>> ClientEnv() const;
  // The compositor's process id, for a test that takes it away.
  int Pid() const { return pid_; }
  // Runs a tool of the compositor's to its end (20 s at most) with the
  // clients' environment; stdout goes to out when given. True on exit 0.
  bool Run(const std::vector<std::string>& argv, std::string* out = nullptr);
  // The whole screen, in pixels (none on kwin).
  std::optional<TBitmapData> Screenshot();

 private:
  TempDir dir_;
  std::unique_ptr<ChildProcess> script_;
  std::map<std::string, std::string> env_;
  bool weston_ = false, kwin_ = false, ok_ = false;
  int pid_ = 0;
  std::string error_;
};
