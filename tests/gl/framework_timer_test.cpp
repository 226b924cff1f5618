// TTimer through the real message loop on a real window system: its
// defaults, and firing from a pass that waits for the deadline on the
// connection (or message queue). The timers' rules (inactive timers, deletion
// inside a handler, at most once a pass after a hold-up) are tested on the
// headless clock (tests/headless/framework_timer_test.cpp).
// Needs: a window system (the loop waits on its connection or message queue).
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "framework/windowing/timer.h"
#include "tests/gl/gl_fixture.h"
#include "tests/support/native_window.h"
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

// Wakes a loop that blocks too long: after timeoutMs it sends an event to
// the window from outside the loop and records that it had to.
class Watchdog {
 public:
  Watchdog(platform::WindowId window, int timeoutMs)
      : thread_([this, native = probe::NativeHandle(window), timeoutMs] {
      std::unique_lock lock(mutex_);
      if (cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done_; })) return;
      fired = true;
      WakeWindow(native);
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

}  // namespace
