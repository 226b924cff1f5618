// Freeing a windowed control: its window goes before any destructor runs, so
// a subclass's WMDestroy sees the whole object (its members, its overrides,
// csDestroying) although its own destructor does nothing for the window;
// the same when the control goes with its form, and for the view's context.
#include <string>
#include <vector>

#include "tests/gl/gl_fixture.h"

namespace {

// Logs, from WMDestroy, what only a whole object of this class can tell.
class TLoggingControl : public TCustomControl {
 public:
  TLoggingControl(TComponent* owner, std::vector<std::string>* log, std::string label)
      : TCustomControl(owner), log_(log), label_(std::move(label)) {}
  virtual std::string Kind() const { return "logging control"; }

 protected:
  void WMDestroy() override {
    log_->push_back(label_ + ": " + Kind() + (ComponentState().Contains(csDestroying) ? ", destroying" : ""));
    TCustomControl::WMDestroy();
  }

 private:
  std::vector<std::string>* log_;
  std::string label_;
};

TEST(FrameworkControlFree, WindowGoesThroughTheSubclassBeforeAnyDestructor) {
  GLScene scene;
  std::vector<std::string> log;
  auto* alone = new TLoggingControl(scene.form, &log, "alone");
  alone->SetParent(scene.form);
  auto* withForm = new TLoggingControl(scene.form, &log, "with the form");
  withForm->SetParent(scene.form);
  ASSERT_TRUE(scene.Show());
  ASSERT_TRUE(alone->HandleAllocated());
  ASSERT_TRUE(scene.view->IsContextValid());

  alone->RecreateWnd();  // a live control's window: not destroying
  delete alone;
  EXPECT_EQ(log, (std::vector<std::string>{"alone: logging control", "alone: logging control, destroying"}));

  log.clear();
  platform::ContextId rc = 0;
  scene.view->MakeCurrent(true);
  rc = platform::GetCurrentContext();
  scene.view->MakeCurrent(false);
  ASSERT_NE(rc, 0u);
  delete scene.form;
  EXPECT_EQ(log, (std::vector<std::string>{"with the form: logging control, destroying"}));
  EXPECT_FALSE(platform::DeleteContext(rc)) << "the view's context outlived it";
}

}  // namespace
