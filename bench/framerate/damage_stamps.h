// Frame stamps seen from the X server: every window on the display gets a
// DAMAGE object (windows made later too, through SubstructureNotify), and
// each damage report (one for each drawing request) is stamped with CLOCK_MONOTONIC on arrival and put to
// the process that owns the window (X-Resource: the client's PID). A frame
// presented into a window damages it once, whatever the program links
// against: this counts the frames of programs the swap-stamp library cannot
// see into (under Wine, the X11 driver resolves GL through its own dlopen
// handle, past LD_PRELOAD). Reports for windows that have children are left
// out (a parent is damaged with its children, and by its own background).
// A destroyed window's stamps are kept apart: the server reuses its id.
//
// Needs: DAMAGE and X-Resource 1.2 on the server (Xvfb has both).
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// The PID of the client that owns resource (a window), -1 when unknown.
pid_t XClientPid(Display* display, XID resource);

class DamageStamps {
 public:
  // Starts watching the display's windows; false (and why) without the extensions.
  bool Start(Display* display, std::string& error);
  // Handles what has arrived, waiting up to timeoutMs for the first of it.
  void Poll(int timeoutMs);
  // The stamps of process pid: those of its most damaged leaf window (its
  // view), in ns, destroyed or not.
  std::vector<int64_t> StampsOf(pid_t pid) const;
  // That window while it exists, else 0.
  Window ViewOf(pid_t pid) const;
  // The PIDs of the clients that own damaged windows.
  std::set<pid_t> Owners() const;

 private:
  struct Track {
    Window window = 0;
    pid_t owner = -1;
    bool parent = false;
    std::vector<int64_t> stamps;
  };
  void Watch(Window w);
  // The leaf track of pid with the most stamps, live or gone.
  const Track* Best(pid_t pid) const;

  Display* d_ = nullptr;
  int damageEvent_ = 0;
  std::set<Window> watched_;
  std::map<Window, Track> live_;  // damaged windows that exist
  std::vector<Track> gone_;
  std::set<Window> parents_;
};
