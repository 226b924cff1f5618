// What a program or a test can do with the headless backend besides the
// seam (OGLVIEW_PLATFORM=headless): put events in its queue, move its clock,
// and read what the windows are. Windows have no screen; views draw into EGL
// surfaces of their windows' size (platform/headless/egl_headless_context.cpp),
// so frames can be captured. Nothing happens by itself: events come only from
// here and from the backend's own answers to window calls (configure after
// SetWindowBounds, expose after a window is shown or grown), and the clock
// moves only when AdvanceClock is called or a wait with a timeout finds no
// event (it then jumps to the timeout's end, as if the program had slept).
// For the platform layer and its tests (tests/support/headless_input.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/export.h"
#include "platform/platform.h"

namespace platform::headless {

// Appends an event to the queue that NextEvent takes from.
OGLVIEW_API void PostEvent(const Event& event);
// The events waiting in the queue, oldest first.
OGLVIEW_API std::vector<Event> PendingEvents();
// Moves the clock on by microseconds (0 or more).
OGLVIEW_API void AdvanceClock(int64_t microseconds);
// The clock's reading in microseconds; 0 when the backend was opened.
OGLVIEW_API int64_t ClockMicroseconds();

// A window as the backend holds it.
struct OGLVIEW_API WindowState {
  WindowId parent = 0;                      // 0 for a top-level window
  int x = 0, y = 0, width = 0, height = 0;  // bounds as CreateWindow takes them
  std::string caption;                      // the title
  bool visible = false;                     // shown (and its own flag only: a shown child of a hidden parent is visible here)
};
// The window's state, nothing for a window that is not ours.
OGLVIEW_API std::optional<WindowState> DescribeWindow(WindowId window);
// The backend's windows, in the order they were created.
OGLVIEW_API std::vector<WindowId> Windows();

}  // namespace platform::headless
