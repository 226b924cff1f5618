// The single-threaded message loop: waits on the display connection until the
// next timer deadline, handles every pending window event, paints the windows
// that have an update region once nothing is pending, then fires due timers
// (each at most once a pass, on a monotonic clock, without drift or bursts);
// while a paint waits behind pending events, the timers wait too. A lost
// connection ends the program from the loop, after the application freed
// what it owns.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/export.h"

class TWinControl;
class TTimer;

namespace message_loop {

// The monotonic clock of timer deadlines: the platform's
// (platform::MonotonicMicroseconds), which is the system's steady clock, or
// on the headless backend a clock that the program or its tests move.
struct OGLVIEW_API Clock {
  using rep = int64_t;                               // ticks, in microseconds
  using period = std::micro;                         // one tick: a microsecond
  using duration = std::chrono::microseconds;        // a span of ticks
  using time_point = std::chrono::time_point<Clock>; // a reading
  static constexpr bool is_steady = true;            // never goes back
  // The clock's reading now.
  static time_point now();
};

// One pass of the loop. With wait, it first blocks until there is something
// to do; without, it only handles what is already there. Once the
// connection to the window system is lost (platform::ConnectionLost: the
// backend has said so on stderr), it runs the lost-connection handler
// instead, which does not return.
OGLVIEW_API void Pass(bool wait);

// What a pass runs after the connection was lost: the application's frees
// its components and ends the program with exit status 1 (TApplication);
// without one (null), the platform is closed and the program ends with 1.
using LostConnectionHandler = void (*)();
// Installs the lost-connection handler; returns the one before.
OGLVIEW_API LostConnectionHandler SetLostConnectionHandler(LostConnectionHandler handler);

// Starts (or restarts) timer: first due one interval from now.
OGLVIEW_API void AddTimer(TTimer* timer, std::chrono::milliseconds interval);
// Stops timer; nothing happens for a timer that is not running.
OGLVIEW_API void RemoveTimer(TTimer* timer);
// Whether timer is running.
OGLVIEW_API bool TimerActive(const TTimer* timer);

// Windows with an update region, painted in the order they were first marked.
OGLVIEW_API void MarkForPaint(TWinControl* control);
// Takes control off the list (a window destroyed or freed).
OGLVIEW_API void UnmarkForPaint(TWinControl* control);
// Paints every marked window once; requests made meanwhile wait for the next pass.
OGLVIEW_API void PaintPending();

}  // namespace message_loop
