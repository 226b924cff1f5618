// TTimer: fires OnTimer every Interval milliseconds from the message loop
// while Enabled, Interval > 0 and a handler is assigned.
#pragma once

#include "framework/core/component.h"
#include "platform/export.h"

// A component that fires OnTimer from the message loop (see the file's description).
class OGLVIEW_API TTimer : public TComponent {
  FW_CLASS(TTimer, TComponent)
  static TPublished<TTimer> Published();
 public:
  // An enabled timer of 1000 ms, owned by owner; it runs once it has a handler.
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  // Whether the timer may fire (default true).
  bool Enabled() const { return enabled_; }
  // Starts or stops the timer.
  void SetEnabled(bool value);
  // Milliseconds between ticks (default 1000); 0 stops the timer.
  int Interval() const { return interval_; }
  // Sets the interval; a running timer starts counting again.
  void SetInterval(int value);
  // The handler called at each tick.
  TNotifyEvent OnTimer() const { return onTimer_; }
  // Sets the handler; an empty one stops the timer.
  void SetOnTimer(TNotifyEvent value);

  // Called by the message loop when the timer is due.
  virtual void Timer();

  // Starts the timer once its stored settings are read.
  void Loaded() override;

 private:
  void UpdateTimer();
  bool enabled_ = true;
  int interval_ = 1000;
  TNotifyEvent onTimer_;
};
