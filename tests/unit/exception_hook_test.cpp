// The application's exception hook and teardown that never raises: what
// HandleException hands to OnException for each kind of thrown object, the
// default line on stderr, a hook that raises itself, and components whose
// free-notifications raise while they and their owners go. No display.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/windowing/forms.h"

namespace {

class THook : public TObject {
 public:
  std::vector<std::string> messages;
  std::vector<TObject*> senders;
  bool raise = false;
  void Seen(TObject* sender, const Exception& e) {
    messages.push_back(e.Message());
    senders.push_back(sender);
    if (raise) throw std::runtime_error("the hook failed");
  }
};

// A component whose notification of a removal raises.
class TRaisingComponent : public TComponent {
  FW_CLASS(TRaisingComponent, TComponent)
 public:
  using TComponent::TComponent;
  int told = 0;

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    ++told;
    throw EComponentError(Name() + ": told of " + component->Name());
  }
};

// A component that owns hooks: the application's hook may sit on one.
class THookOwner : public TComponent {
  FW_CLASS(THookOwner, TComponent)
 public:
  using TComponent::TComponent;
  void Seen(TObject*, const Exception&) { ++seen; }
  int seen = 0;
};

template <class Fn>
void RaiseAndHandle(TApplication& app, TObject* sender, Fn raise) {
  try {
    raise();
  } catch (...) {
    app.HandleException(sender);
  }
}

TEST(ExceptionHook, EveryKindOfThrownObjectReachesOnExceptionOnce) {
  TApplication app;
  THook hook;
  app.SetOnException(TExceptionEvent::Bind<&THook::Seen>(&hook));
  TObject sender;
  RaiseAndHandle(app, &sender, [] { throw platform::Error("GLX: the driver said no"); });
  RaiseAndHandle(app, nullptr, [] { throw std::out_of_range("index 7"); });
  RaiseAndHandle(app, &sender, [] { throw 42; });
  app.HandleException(&sender);  // outside a catch block: nothing
  ReportException(&sender, std::make_exception_ptr(EReadError("F.V: bad")));  // what teardown calls
  EXPECT_EQ(hook.messages,
            (std::vector<std::string>{"GLX: the driver said no", "index 7", "unknown exception", "F.V: bad"}));
  EXPECT_EQ(hook.senders, (std::vector<TObject*>{&sender, nullptr, &sender, &sender}));
}

TEST(ExceptionHook, WithoutAHandlerTheMessageGoesToStderrOnOneLine) {
  TApplication app;
  testing::internal::CaptureStderr();
  RaiseAndHandle(app, nullptr, [] { throw platform::Error("X11: two\nlines and \x1b]0;a title\x07"); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "X11: two\\x0Alines and \\x1B]0;a title\\x07\n");
}

TEST(ExceptionHook, AHookThatRaisesHasBothShownAndNothingEscapes) {
  TApplication app;
  THook hook;
  hook.raise = true;
  app.SetOnException(TExceptionEvent::Bind<&THook::Seen>(&hook));
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(RaiseAndHandle(app, nullptr, [] { throw EInvalidOperation("V: first"); }));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "V: first\nthe hook failed\n");
  EXPECT_EQ(hook.messages, std::vector<std::string>{"V: first"});
}

TEST(ExceptionHook, TheApplicationsReporterGoesWithIt) {
  {
    TApplication app;
    THook hook;
    app.SetOnException(TExceptionEvent::Bind<&THook::Seen>(&hook));
  }
  testing::internal::CaptureStderr();
  ReportException(nullptr, std::make_exception_ptr(Exception("EGL: after the application")));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "EGL: after the application\n");
}

TEST(Teardown, NotificationsThatRaiseAreReportedOnceAndEverythingGoes) {
  TApplication app;
  THook hook;
  app.SetOnException(TExceptionEvent::Bind<&THook::Seen>(&hook));
  // Two components linked to a third that goes: each is told, each report
  // arrives once, and the one that went is gone from its owner.
  auto* owner = new TComponent(&app);
  auto* first = new TRaisingComponent(owner);
  auto* second = new TRaisingComponent(owner);
  auto* going = new TComponent(owner);
  first->SetName("First");
  second->SetName("Second");
  going->SetName("Going");
  first->FreeNotification(going);
  second->FreeNotification(going);
  delete going;
  EXPECT_EQ(first->told + second->told, 2);
  EXPECT_EQ(hook.messages.size(), 2u);
  EXPECT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->FindComponent("Going"), nullptr);

  // An owner whose notification of a removal raises still gives it up.
  auto* raisingOwner = new TRaisingComponent(&app);
  raisingOwner->SetName("Owner");
  auto* child = new TComponent(raisingOwner);
  child->SetName("Child");
  hook.messages.clear();
  EXPECT_THROW(raisingOwner->RemoveComponent(child), EComponentError);  // a direct call raises to its caller
  EXPECT_EQ(child->Owner(), nullptr);
  EXPECT_EQ(raisingOwner->ComponentCount(), 0);
  raisingOwner->InsertComponent(child);
  delete child;  // freeing never raises
  EXPECT_EQ(hook.messages, std::vector<std::string>{"Owner: told of Child"});
  EXPECT_EQ(raisingOwner->ComponentCount(), 0);
  delete owner;  // the raising components go with it; no link is left
}

TEST(Teardown, AHookOnAComponentBeingFreedIsNotCalled) {
  TApplication app;
  auto* hookOwner = new THookOwner(&app);
  app.SetOnException(TExceptionEvent::Bind<&THookOwner::Seen>(hookOwner));
  auto* listener = new TRaisingComponent(hookOwner);
  listener->SetName("Listener");
  auto* linked = new TComponent(hookOwner);
  linked->SetName("Linked");
  listener->FreeNotification(linked);
  testing::internal::CaptureStderr();
  delete hookOwner;  // Linked goes first and tells Listener, which raises
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Listener: told of Linked\n");
  // The freed component's handler is dropped.
  EXPECT_FALSE(app.OnException());
  testing::internal::CaptureStderr();
  RaiseAndHandle(app, nullptr, [] { throw Exception("later"); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "later\n");
}

}  // namespace
