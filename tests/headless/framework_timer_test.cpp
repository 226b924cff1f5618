// TTimer on the headless clock: a timer fires once its interval has passed
// and not before; an inactive one (disabled, no interval, no handler) never
// fires and fires once started again; one deleted inside a handler (its own,
// or another timer's due in the same pass) fires no more; after the loop was
// held up for several intervals each timer fires once, with no burst of
// missed ticks, and resyncs to now + interval; a waiting pass with nothing
// queued sleeps until the next deadline (the clock jumps there).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "framework/windowing/timer.h"
#include "tests/support/headless_input.h"

namespace {

using headless_input::Advance;

class TickCounter : public TObject {
 public:
  int count = 0;
  std::function<void(TTimer*)> then;
  void Tick(TObject* sender) {
    ++count;
    if (then) then(static_cast<TTimer*>(sender));
  }
  TNotifyEvent Handler() { return TNotifyEvent::Bind<&TickCounter::Tick>(this); }
};

TTimer* NewTimer(TComponent* owner, int interval, TickCounter* counter) {
  auto* t = new TTimer(owner);
  t->SetInterval(interval);
  if (counter) t->SetOnTimer(counter->Handler());
  return t;
}

TEST(HeadlessTimer, FiresWhenItsIntervalHasPassedAndNotBefore) {
  headless_input::App app;
  TickCounter ticks;
  NewTimer(app.form, 20, &ticks);
  Advance(19);
  EXPECT_EQ(ticks.count, 0);
  Advance(1);
  EXPECT_EQ(ticks.count, 1);
  Advance(0);  // a second pass at the same time
  EXPECT_EQ(ticks.count, 1);
  Advance(20);
  EXPECT_EQ(ticks.count, 2);
  // A waiting pass with nothing queued sleeps to the next deadline.
  int64_t before = platform::headless::ClockMicroseconds();
  message_loop::Pass(true);
  EXPECT_EQ(ticks.count, 3);
  EXPECT_EQ(platform::headless::ClockMicroseconds() - before, 20000);
}

TEST(HeadlessTimer, AnInactiveTimerNeverFiresAndFiresOnceStarted) {
  struct Case {
    const char* name;
    void (*stop)(TTimer*, TickCounter*);
    void (*start)(TTimer*, TickCounter*);
  };
  const Case cases[] = {
      {"Enabled false", [](TTimer* t, TickCounter*) { t->SetEnabled(false); },
       [](TTimer* t, TickCounter*) { t->SetEnabled(true); }},
      {"Interval 0", [](TTimer* t, TickCounter*) { t->SetInterval(0); },
       [](TTimer* t, TickCounter*) { t->SetInterval(5); }},
      {"negative Interval", [](TTimer* t, TickCounter*) { t->SetInterval(-5); },
       [](TTimer* t, TickCounter*) { t->SetInterval(5); }},
      {"no handler", [](TTimer* t, TickCounter*) { t->SetOnTimer({}); },
       [](TTimer* t, TickCounter* c) { t->SetOnTimer(c->Handler()); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    headless_input::App app;
    TickCounter ticks;
    TTimer* timer = NewTimer(app.form, 5, &ticks);
    k.stop(timer, &ticks);
    EXPECT_FALSE(message_loop::TimerActive(timer));
    for (int i = 0; i < 10; ++i) Advance(5);
    EXPECT_EQ(ticks.count, 0);
    k.start(timer, &ticks);
    Advance(4);
    EXPECT_EQ(ticks.count, 0);
    Advance(1);
    EXPECT_EQ(ticks.count, 1);
  }
}

TEST(HeadlessTimer, DeletedInsideAHandlerItFiresNoMore) {
  headless_input::App app;
  {
    SCOPED_TRACE("its own handler");
    TickCounter ticks;
    int owned = app.form->ComponentCount();
    TTimer* timer = NewTimer(app.form, 5, &ticks);
    ticks.then = [](TTimer* sender) { delete sender; };
    Advance(5);
    EXPECT_EQ(ticks.count, 1);
    EXPECT_FALSE(message_loop::TimerActive(timer));
    EXPECT_EQ(app.form->ComponentCount(), owned);
    Advance(50);
    EXPECT_EQ(ticks.count, 1);
  }
  {
    SCOPED_TRACE("the handler of another timer due in the same pass");
    TickCounter first, second;
    std::unique_ptr<TTimer> a(NewTimer(app.form, 10, &first));
    TTimer* b = NewTimer(app.form, 10, &second);
    first.then = [&](TTimer*) { delete b; };
    Advance(10);
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(second.count, 0);
    EXPECT_FALSE(message_loop::TimerActive(b));
  }
}

TEST(HeadlessTimer, AfterTheLoopWasHeldUpEachFiresOnceAndResyncs) {
  headless_input::App app;
  TickCounter steady, blocker;
  NewTimer(app.form, 200, &steady);
  NewTimer(app.form, 200, &blocker);
  // The first tick holds the loop up for five intervals.
  blocker.then = [&](TTimer*) {
    if (blocker.count == 1) platform::headless::AdvanceClock(5 * 200 * 1000);
  };
  Advance(200);
  ASSERT_EQ(blocker.count, 1);
  int steadyBefore = steady.count;
  Advance(0);  // both late by several intervals: once each
  EXPECT_EQ(steady.count, steadyBefore + 1);
  EXPECT_EQ(blocker.count, 2);
  for (int i = 0; i < 3; ++i) Advance(0);
  EXPECT_EQ(steady.count, steadyBefore + 1) << "missed ticks were fired in a burst";
  // Resynced: due one interval after the pass that fired them.
  Advance(199);
  EXPECT_EQ(steady.count, steadyBefore + 1);
  Advance(1);
  EXPECT_EQ(steady.count, steadyBefore + 2);
}

}  // namespace
