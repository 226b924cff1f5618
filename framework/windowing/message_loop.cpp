#include "framework/windowing/message_loop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "framework/core/exception_report.h"
#include "framework/core/ordered_ptr_set.h"
#include "framework/windowing/controls.h"
#include "framework/windowing/timer.h"
#include "platform/platform.h"

namespace message_loop {

Clock::time_point Clock::now() { return time_point(duration(platform::MonotonicMicroseconds())); }

namespace {
struct Schedule {
  Clock::duration interval;
  Clock::time_point deadline;
};
// Running timers in the order they started (an indexed set, so that
// starting and stopping one, as reading or freeing a form of many enabled
// timers does, takes constant time), and when each is due.
TOrderedPtrSet<TTimer> g_running;
std::unordered_map<const TTimer*, Schedule> g_schedules;
std::vector<TWinControl*> g_dirty;      // in the order they asked
std::unordered_set<TWinControl*> g_marked;  // the same, to ask in constant time
std::vector<TWinControl*> g_painting;  // the batch being painted

// An exception that escapes a control's handling of an event, a paint or a
// timer goes to the application's hook (ReportException) once, and the loop
// goes on with the next one.
void DispatchEvents() {
  platform::Event ev;
  while (platform::NextEvent(ev))
    if (TWinControl* control = TWinControl::FromHandle(ev.window))
      RunReporting(control, [&] { control->HandleEvent(ev); });
}

void FireTimers() {
  if (g_running.Empty()) return;
  Clock::time_point now = Clock::now();
  // Each timer due now fires once; a handler may add or remove timers.
  std::vector<TTimer*> due;
  g_running.ForEach([&](TTimer* t) {
    Schedule& e = g_schedules.at(t);
    if (e.deadline > now) return;
    e.deadline += e.interval;
    if (e.deadline <= now) e.deadline = now + e.interval;  // late by a whole interval: resync
    due.push_back(t);
  });
  for (TTimer* t : due)
    if (TimerActive(t)) RunReporting(t, [&] { t->Timer(); });
}

LostConnectionHandler g_lostConnection = nullptr;

// The connection is gone: nothing more will come from it, and a loop that
// went on would spin. Frames of the stack below are never returned to.
[[noreturn]] void EndAfterLostConnection() {
  if (LostConnectionHandler handler = g_lostConnection) {
    g_lostConnection = nullptr;
    handler();
  }
  RunReporting(nullptr, [] { platform::Close(); });
  std::fflush(nullptr);
  std::exit(1);
}

int64_t MicrosecondsToNextDeadline() {
  if (g_running.Empty()) return -1;
  Clock::time_point next = Clock::time_point::max();
  for (const auto& [timer, e] : g_schedules) next = std::min(next, e.deadline);
  auto wait = std::chrono::ceil<std::chrono::microseconds>(next - Clock::now()).count();
  return std::max<int64_t>(0, wait);
}
}  // namespace

LostConnectionHandler SetLostConnectionHandler(LostConnectionHandler handler) {
  return std::exchange(g_lostConnection, handler);
}

void Pass(bool wait) {
  if (platform::ConnectionLost()) EndAfterLostConnection();
  // WaitForEvents returns at once when events are already queued.
  if (wait && g_dirty.empty()) platform::WaitForEvents(MicrosecondsToNextDeadline());
  DispatchEvents();
  // Events go before paints and paints before timers: a window that waits for
  // its paint behind pending events holds the timers back too, so a tick can
  // never come before the paint that was asked for first (the first frame
  // shows the state the form was created with, however long start-up took).
  bool eventsWaiting = platform::EventsPending();
  if (!eventsWaiting) PaintPending();
  if (!eventsWaiting || g_dirty.empty()) FireTimers();
  platform::Flush();
  if (platform::ConnectionLost()) EndAfterLostConnection();
}

void AddTimer(TTimer* timer, std::chrono::milliseconds interval) {
  RemoveTimer(timer);
  g_running.Insert(timer);
  g_schedules[timer] = {interval, Clock::now() + interval};
}

void RemoveTimer(TTimer* timer) {
  if (g_running.Erase(timer)) g_schedules.erase(timer);
}

bool TimerActive(const TTimer* timer) { return g_schedules.count(timer) != 0; }

// Marking is constant time, so that a timer asking N views for a repaint
// costs N, not N squared.
void MarkForPaint(TWinControl* control) {
  if (g_marked.insert(control).second) g_dirty.push_back(control);
}

void UnmarkForPaint(TWinControl* control) {
  if (g_marked.erase(control))
    g_dirty.erase(std::remove(g_dirty.begin(), g_dirty.end(), control), g_dirty.end());
  std::replace(g_painting.begin(), g_painting.end(), control, static_cast<TWinControl*>(nullptr));
}

void PaintPending() {
  // Each window paints once; requests made while painting wait for the next
  // pass. A paint that destroys a later window of the batch unmarks it.
  // A paint that raises is reported and the batch goes on: the next pass
  // paints again.
  if (!g_painting.empty()) return;
  g_painting.swap(g_dirty);
  g_marked.clear();
  TScopeExit done([] { g_painting.clear(); });
  for (size_t i = 0; i < g_painting.size(); ++i)
    if (TWinControl* c = std::exchange(g_painting[i], nullptr)) RunReporting(c, [&] { c->PaintNow(); });
}

}  // namespace message_loop
