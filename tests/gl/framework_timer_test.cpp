// TTimer through the real message loop: its defaults, firing from a pass
// that waits for the deadline, never firing while disabled, without an
// interval or without a handler, being deleted from inside a handler (its
// own or another due timer's), and firing at most once a pass, without a
// burst of missed ticks, after the loop was held up for several intervals.
// Needs: a window system (the loop waits on its connection or message queue).
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "framework/windowing/timer.h"
#include "tests/gl/gl_fixture.h"
#include "tests/support/wake_window.h"

namespace {

// Counts a timer's ticks; `then` runs after each count.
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

// Wakes a loop that blocks too long: after timeoutMs it sends an event to
// the window from outside the loop and records that it had to.
class Watchdog {
 public:
  Watchdog(platform::WindowId window, int timeoutMs) : thread_([this, window, timeoutMs] {
      std::unique_lock lock(mutex_);
      if (cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done_; })) return;
      fired = true;
      WakeWindow(window);
    }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    cv_.notify_one();
    thread_.join();
  }
  std::atomic<bool> fired{false};

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

TEST(FrameworkTimer, DefaultsAndFiringFromAWaitingPass) {
  GLScene scene;
  auto* timer = new TTimer(scene.form);
  EXPECT_EQ(timer->Interval(), 1000);
  EXPECT_TRUE(timer->Enabled());
  EXPECT_FALSE(message_loop::TimerActive(timer));  // no handler yet

  TickCounter ticks;
  timer->SetInterval(20);
  timer->SetOnTimer(ticks.Handler());
  EXPECT_TRUE(message_loop::TimerActive(timer));
  // Nothing else is waiting, so each pass sleeps until the timer is due.
  platform::WindowId window = scene.form->Handle();
  Watchdog watchdog(window, 20000);
  int passes = 0;
  while (ticks.count < 3 && !watchdog.fired) {
    message_loop::Pass(true);
    ++passes;
  }
  EXPECT_FALSE(watchdog.fired) << "a waiting pass did not wake for the timer";
  EXPECT_EQ(ticks.count, 3);
  EXPECT_LT(passes, 30) << "the passes did not wait for the deadline";
}

TEST(FrameworkTimer, InactiveTimerNeverFires) {
  struct Case {
    const char* name;
    void (*stop)(TTimer*, TickCounter*);
    void (*start)(TTimer*, TickCounter*);
  };
  const Case cases[] = {
      {"Enabled false", [](TTimer* t, TickCounter*) { t->SetEnabled(false); },
       [](TTimer* t, TickCounter*) { t->SetEnabled(true); }},
      {"Interval 0", [](TTimer* t, TickCounter*) { t->SetInterval(0); },
       [](TTimer* t, TickCounter*) { t->SetInterval(1); }},
      {"negative Interval", [](TTimer* t, TickCounter*) { t->SetInterval(-5); },
       [](TTimer* t, TickCounter*) { t->SetInterval(1); }},
      {"no handler", [](TTimer* t, TickCounter*) { t->SetOnTimer({}); },
       [](TTimer* t, TickCounter* c) { t->SetOnTimer(c->Handler()); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GLScene scene;
    TickCounter ticks, reference;
    TTimer* timer = NewTimer(scene.form, 1, &ticks);
    k.stop(timer, &ticks);
    NewTimer(scene.form, 5, &reference);
    EXPECT_FALSE(message_loop::TimerActive(timer));
    // Many of its intervals pass while another timer keeps firing.
    ASSERT_TRUE(scene.PumpUntil([&] { return reference.count >= 5; }));
    EXPECT_EQ(ticks.count, 0);
    // Started again, it fires.
    k.start(timer, &ticks);
    EXPECT_TRUE(scene.PumpUntil([&] { return ticks.count > 0; }));
  }
}

TEST(FrameworkTimer, DeletedInsideAHandler) {
  GLScene scene;
  {
    SCOPED_TRACE("its own handler");
    TickCounter ticks, reference;
    std::unique_ptr<TTimer> referenceTimer(NewTimer(scene.form, 5, &reference));
    int owned = scene.form->ComponentCount();
    TTimer* timer = NewTimer(scene.form, 1, &ticks);
    ticks.then = [](TTimer* sender) { delete sender; };
    ASSERT_TRUE(scene.PumpUntil([&] { return ticks.count == 1; }));
    EXPECT_FALSE(message_loop::TimerActive(timer));
    EXPECT_EQ(scene.form->ComponentCount(), owned);  // gone from its owner too
    int seen = reference.count;
    ASSERT_TRUE(scene.PumpUntil([&] { return reference.count >= seen + 5; }));
    EXPECT_EQ(ticks.count, 1);
  }
  {
    SCOPED_TRACE("the handler of another timer due in the same pass");
    TickCounter first, second;
    TTimer* a = NewTimer(scene.form, 10, &first);
    TTimer* b = NewTimer(scene.form, 10, &second);
    first.then = [&](TTimer*) { delete b; };
    std::this_thread::sleep_for(std::chrono::milliseconds(40));  // both are due
    message_loop::Pass(false);
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(second.count, 0);
    EXPECT_FALSE(message_loop::TimerActive(b));
    delete a;
  }
}

TEST(FrameworkTimer, AtMostOnceAPassAfterTheLoopWasHeldUp) {
  GLScene scene;
  constexpr int kInterval = 200;
  TickCounter steady, blocker;
  NewTimer(scene.form, kInterval, &steady);
  NewTimer(scene.form, kInterval, &blocker);
  // The first tick holds the loop up for five intervals.
  bool heldUp = false;
  blocker.then = [&](TTimer*) {
    if (!std::exchange(heldUp, true)) std::this_thread::sleep_for(std::chrono::milliseconds(5 * kInterval));
  };
  int passes = 0, most = 0;
  auto pass = [&] {
    int before = steady.count;
    message_loop::Pass(false);
    ++passes;
    most = std::max(most, steady.count - before);
    return steady.count - before;
  };
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (blocker.count == 0 && std::chrono::steady_clock::now() < until) {
    pass();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(blocker.count, 1);

  // Both timers are late by several intervals: each fires once in the next
  // pass, and the passes right after it fire nothing.
  int blockerBefore = blocker.count;
  EXPECT_EQ(pass(), 1);
  EXPECT_EQ(blocker.count, blockerBefore + 1);
  int after = 0;
  for (int i = 0; i < 3; ++i) after += pass();
  EXPECT_EQ(after, 0) << "missed ticks were fired in a burst";
  EXPECT_EQ(blocker.count, blockerBefore + 1);
  EXPECT_LE(most, 1);
}

}  // namespace
