// A private Xvfb server for tests that need a particular X server: one
// without GLX, an 8-bit screen, a DirectColor screen, or one to kill while a
// client is connected. The server picks its own display number.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// A 1024x768 screen of 24-bit TrueColor.
inline std::vector<std::string> DefaultXvfbArgs() { return {"-screen", "0", "1024x768x24"}; }

class XvfbServer {
 public:
  // Starts Xvfb with these extra arguments (for example {"-screen", "0",
  // "640x480x8"}); fails the current test when it does not come up.
  explicit XvfbServer(std::vector<std::string> args = DefaultXvfbArgs());
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool Running() const { return pid_ > 0; }
  const std::string& Display() const { return display_; }  // ":N"
  pid_t Pid() const { return pid_; }
  // Kills the server at once (SIGKILL) and reaps it.
  void Kill();

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Sets DISPLAY for the lifetime of the object and restores it after.
class ScopedDisplay {
 public:
  explicit ScopedDisplay(const std::string& display);
  ~ScopedDisplay();

 private:
  std::string old_;
  bool had_ = false;
};
