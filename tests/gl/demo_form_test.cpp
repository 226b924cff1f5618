// The demo form inside the process, on the real driver: TForm1 made by
// Application->CreateForm, its frames watched through a wrapper around the
// view's paint handler that notes Angle and then draws with the form's own
// GL1Paint. Covers the first frame's angle (after a slow start too), the wrap from 359 to 0, and that
// a tick only invalidates, so several ticks before a paint give one frame.
//
// Each test has a private X server, so that no other client's window exposes
// the demo's and adds a frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "demo/main_form.h"
#include "framework/windowing/forms.h"
#include "framework/core/fpu.h"
#include "platform/platform.h"
#include "tests/gl/gl_fixture.h"

namespace {
// Notes the angle each frame shows, then draws the frame as the demo does.
class TFrameRecorder : public TObject {
 public:
  std::vector<int32_t> angles;
  bool stopAfterFirst = false;
  void Paint(TObject* sender) {
    angles.push_back(Angle);
    Form1->GL1Paint(sender);
    if (stopAfterFirst) Application->Terminate();
  }
};

class DemoForm : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = std::make_unique<PrivateDisplay>();
    Angle = 0;  // as at program start
    app_ = std::make_unique<TApplication>();
    Set8087CW(kDefault8087CW);
    app_->Initialize();
    Application->CreateForm(Form1);
    ASSERT_NE(Form1, nullptr);
    // Reading the form made no window: Run's Show (or the test's) makes them.
    ASSERT_FALSE(Form1->HandleAllocated());
    ASSERT_FALSE(Form1->GL1->HandleAllocated());
    // The form definition wires the view's paint handler to GL1Paint; the
    // recorder takes its place and calls it.
    ASSERT_TRUE(Form1->GL1->OnPaint() == TNotifyEvent::Bind<&TForm1::GL1Paint>(Form1));
    Form1->GL1->SetOnPaint(TNotifyEvent::Bind<&TFrameRecorder::Paint>(&recorder_));
  }
  void TearDown() override {
    app_.reset();
    Form1 = nullptr;
    display_.reset();
  }

  // Runs loop passes without blocking until done() or the limit.
  template <class F>
  bool PumpUntil(F done, int timeoutMs = 20000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Application->ProcessMessages();
      usleep(1000);
    }
    return true;
  }
  // Without the timer: shows the form and runs the loop until the first
  // frame is drawn and the exposures of mapping the windows are handled.
  void ShowWithoutTimer() {
    Form1->Timer1->SetEnabled(false);
    Form1->Show();
    ASSERT_TRUE(PumpUntil([&] { return !recorder_.angles.empty(); })) << "no frame";
    ASSERT_TRUE(PumpUntil([&] { return !Form1->GL1->HasUpdateRegion() && !platform::EventsPending(); }));
  }
  size_t Frames() const { return recorder_.angles.size(); }

  std::unique_ptr<PrivateDisplay> display_;
  std::unique_ptr<TApplication> app_;
  TFrameRecorder recorder_;
};
}  // namespace

TEST_F(DemoForm, FirstFrameShowsTheAngle45) {
  EXPECT_EQ(Angle, 45) << "FormCreate ran when the form was created";
  // The real loop with the timer running, stopped by the first frame.
  recorder_.stopAfterFirst = true;
  Application->Run();
  ASSERT_EQ(Frames(), 1u);
  EXPECT_EQ(recorder_.angles[0], 45);
}

// A start-up slower than the timer's interval (a loaded machine, a
// sanitizer build): the tick that is due by the time the loop runs waits for
// the first frame.
TEST_F(DemoForm, FirstFrameShowsTheAngle45AfterASlowStart) {
  std::this_thread::sleep_for(std::chrono::milliseconds(3 * Form1->Timer1->Interval()));
  recorder_.stopAfterFirst = true;
  Application->Run();
  ASSERT_EQ(Frames(), 1u);
  EXPECT_EQ(recorder_.angles[0], 45);
}

TEST_F(DemoForm, AfterThe315thTickTheAngleIs0AndNever360) {
  ShowWithoutTimer();
  std::vector<int32_t> seen;
  for (int i = 0; i < 315; ++i) {
    Form1->Timer1->Timer();
    seen.push_back(Angle);
  }
  for (size_t i = 0; i < seen.size(); ++i) {
    int32_t expected = (46 + int32_t(i)) % 360;
    ASSERT_EQ(seen[i], expected) << "tick " << i + 1;
  }
  EXPECT_EQ(Angle, 0);
  size_t before = Frames();
  ASSERT_TRUE(PumpUntil([&] { return Frames() > before; }));
  EXPECT_EQ(recorder_.angles.back(), 0);
  Form1->Timer1->Timer();
  EXPECT_EQ(Angle, 1);
}

TEST_F(DemoForm, ATickOnlyInvalidatesTheView) {
  ShowWithoutTimer();
  size_t before = Frames();
  Form1->Timer1->Timer();
  EXPECT_EQ(Angle, 46);
  EXPECT_EQ(Frames(), before) << "the tick drew a frame itself";
  ASSERT_TRUE(Form1->GL1->HasUpdateRegion());
  TRect r = Form1->GL1->UpdateRect();
  EXPECT_EQ(r.Left, 0);
  EXPECT_EQ(r.Top, 0);
  EXPECT_EQ(r.Right, 290);
  EXPECT_EQ(r.Bottom, 290);
  ASSERT_TRUE(PumpUntil([&] { return Frames() > before; }));
  EXPECT_EQ(recorder_.angles.back(), 46);
}

TEST_F(DemoForm, SeveralTicksBeforeAPaintGiveOneFrameWithTheLatestAngle) {
  ShowWithoutTimer();
  size_t before = Frames();
  for (int i = 0; i < 5; ++i) Form1->Timer1->Timer();
  EXPECT_EQ(Frames(), before);
  ASSERT_TRUE(PumpUntil([&] { return Frames() > before; }));
  ASSERT_TRUE(PumpUntil([&] { return !Form1->GL1->HasUpdateRegion() && !platform::EventsPending(); }));
  // Later passes have nothing left to paint.
  for (int i = 0; i < 20; ++i) Application->ProcessMessages();
  ASSERT_EQ(Frames(), before + 1);
  EXPECT_EQ(recorder_.angles.back(), 50);
}
