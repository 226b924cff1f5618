/*
 * Each setter stores a changed value and calls UpdateTimer, which alone decides whether the
 * message loop holds this timer; the loop's ticks come back through Timer to the handler.
 */
#include "framework/windowing/timer.h"

#include "framework/windowing/message_loop.h"
#include "framework/core/props.h"

TPublished<TTimer> TTimer::Published() {
  static const TPropInfo props[] = {
      props::Bool<TTimer, &TTimer::Enabled, &TTimer::SetEnabled>("Enabled", true),
      props::Int<TTimer, &TTimer::Interval, &TTimer::SetInterval>("Interval", 1000),
      props::Event<TTimer, &TTimer::OnTimer, &TTimer::SetOnTimer>("OnTimer"),
  };
  return {{props}};
}

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

// The loop was given this pointer, so it is withdrawn before the object goes.
TTimer::~TTimer() { message_loop::RemoveTimer(this); }

void TTimer::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  UpdateTimer();
}

void TTimer::SetInterval(int value) {
  if (value == interval_) return;
  interval_ = value;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent value) {
  if (value == onTimer_) return;
  onTimer_ = value;
  UpdateTimer();
}

void TTimer::Loaded() {
  TComponent::Loaded();
  // Setters called under csLoading register nothing, so the timer is started here.
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  // Removing first makes a new interval replace the old registration, and leaves the timer stopped
  // when the test below fails.
  message_loop::RemoveTimer(this);
  if (enabled_ && interval_ > 0 && onTimer_ && !ComponentState().Contains(csDesigning) &&
      !ComponentState().Contains(csLoading))
    message_loop::AddTimer(this, std::chrono::milliseconds(interval_));
}

void TTimer::Timer() { onTimer_(this); }
