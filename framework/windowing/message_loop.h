// The single-threaded message loop: waits on the display connection until the
// next timer deadline, handles every pending window event, paints the windows
// that have an update region once nothing is pending, then fires due timers
// (each at most once a pass, on a monotonic clock, without drift or bursts);
// while a paint waits behind pending events, the timers wait too.
#pragma once

#include <chrono>
#include <cstdint>

class TWinControl;
class TTimer;

namespace message_loop {

using Clock = std::chrono::steady_clock;

// One pass of the loop. With wait, it first blocks until there is something
// to do; without, it only handles what is already there.
void Pass(bool wait);

void AddTimer(TTimer* timer, std::chrono::milliseconds interval);
void RemoveTimer(TTimer* timer);
bool TimerActive(const TTimer* timer);

// Windows with an update region, painted in the order they were first marked.
void MarkForPaint(TWinControl* control);
void UnmarkForPaint(TWinControl* control);
void PaintPending();

}  // namespace message_loop
