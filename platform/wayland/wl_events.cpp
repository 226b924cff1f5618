// Wayland events: reading the connection, and handing out the events that
// the listeners translated into the queue. Reading never blocks but in
// WaitForEvents, which wakes for the compositor, the next key repeat (they
// are the client's to make) or the caller's timeout. A connection that ends
// while we read or flush is marked lost (wl_display.cpp): no events then.
#include <poll.h>

#include <cerrno>
#include <ctime>

#include "platform/wayland/wl_internal.h"

namespace platform::wl {
namespace {

// Reads what the compositor sent, waiting up to timeoutMicroseconds
// (negative: no limit, 0: not at all), and runs the listeners.
void Read(int64_t timeoutMicroseconds) {
  wl_display* display = wl_State().display;
  if (!display || wl_State().lost) return;
  while (wl_display_prepare_read(display) != 0) {
    wl_CheckConnection(wl_display_dispatch_pending(display));
    if (wl_State().lost) return;
  }
  if (wl_display_flush(display) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display);
    wl_CheckConnection(-1);
    return;
  }
  pollfd fd{wl_display_get_fd(display), POLLIN, 0};
  timespec ts{};
  if (timeoutMicroseconds >= 0) {
    ts.tv_sec = time_t(timeoutMicroseconds / 1000000);
    ts.tv_nsec = long(timeoutMicroseconds % 1000000) * 1000;
  }
  int ready = ppoll(&fd, 1, timeoutMicroseconds >= 0 ? &ts : nullptr, nullptr);
  if (ready > 0 && (fd.revents & (POLLIN | POLLHUP | POLLERR))) {
    // After a hang-up the read fails and the connection check ends the program.
    wl_CheckConnection(wl_display_read_events(display));
  } else {
    wl_display_cancel_read(display);
  }
  if (!wl_State().lost) wl_CheckConnection(wl_display_dispatch_pending(display));
}

bool Pending() {
  State& s = wl_State();
  wl_RepeatKeys();
  if (s.queue.empty()) Read(0);
  return !s.queue.empty();
}

}  // namespace
}  // namespace platform::wl

namespace platform::wl {

bool wl_EventsPending() { return wl_State().display && !wl_State().lost && Pending(); }

bool wl_NextEvent(Event& event) {
  State& s = wl_State();
  if (!s.display || s.lost || !Pending()) return false;
  event = std::move(s.queue.front());
  s.queue.pop_front();
  return true;
}

void wl_WaitForEvents(int64_t timeoutMicroseconds) {
  State& s = wl_State();
  if (!s.display || s.lost) return;
  int64_t repeat = wl_RepeatKeys();
  if (!s.queue.empty()) return;
  if (repeat >= 0 && (timeoutMicroseconds < 0 || repeat < timeoutMicroseconds)) timeoutMicroseconds = repeat;
  Read(timeoutMicroseconds);
  wl_RepeatKeys();
}

}  // namespace platform::wl
