// A change handler for tests: counts the announcements it receives and keeps
// the last sender. Bind it with Handler() into any settings object or
// component after that object has been constructed.
#pragma once

#include "framework/core/events.h"
#include "framework/core/object.h"

class ChangeCounter : public TObject {
 public:
  void Hit(TObject* sender) {
    ++count;
    lastSender = sender;
  }
  TNotifyEvent Handler() { return TNotifyEvent::Bind<&ChangeCounter::Hit>(this); }

  int count = 0;
  TObject* lastSender = nullptr;
};
