// TTimer: fires OnTimer every Interval milliseconds from the message loop
// while Enabled, Interval > 0 and a handler is assigned.
#pragma once

#include "framework/core/component.h"

class TTimer : public TComponent {
  FW_CLASS(TTimer, TComponent)
  static TPublished<TTimer> Published();
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  int Interval() const { return interval_; }
  void SetInterval(int value);
  TNotifyEvent OnTimer() const { return onTimer_; }
  void SetOnTimer(TNotifyEvent value);

  // Called by the message loop when the timer is due.
  virtual void Timer();

  void Loaded() override;

 private:
  void UpdateTimer();
  bool enabled_ = true;
  int interval_ = 1000;
  TNotifyEvent onTimer_;
};
