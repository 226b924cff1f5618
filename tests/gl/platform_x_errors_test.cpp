// X protocol errors on a real server: our own requests' errors are reported
// by name, request and resource; the handlers act for our connection only,
// pass other connections' errors to the handlers installed before, and are
// put back when the display closes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "tests/support/native_window.h"
// Xlib's macros (None, Bool) would break the headers above.
#include <X11/Xlib.h>

namespace {

std::string Hex(uintptr_t id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(id));
  return text;
}

// A second client of the same server, as another program would be.
class OtherClient {
 public:
  OtherClient() : display_(XOpenDisplay(nullptr)) {}
  ~OtherClient() {
    if (display_) XCloseDisplay(display_);
  }
  Display* get() const { return display_; }

 private:
  Display* display_;
};

class PlatformXErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(other_.get()) << "no X server at DISPLAY";
    platform::Open();
  }
  void TearDown() override { platform::Close(); }

  // A top-level window of ours that another client has destroyed: our
  // records still hold it, the server no longer does.
  platform::WindowId WindowDestroyedByAnotherClient() {
    platform::WindowRequest params;
    params.width = params.height = 32;
    platform::WindowId window = platform::CreateWindow(params);
    // Creating another waits for the server, so the first one's set-up
    // requests are done before the other client destroys it.
    platform::CreateWindow(params);
    XDestroyWindow(other_.get(), probe::NativeWindow<Window>(window));
    XSync(other_.get(), False);
    return window;
  }

  OtherClient other_;
};

TEST_F(PlatformXErrors, TrappedRequestFailsWithTheErrorByName) {
  platform::WindowId gone = WindowDestroyedByAnotherClient();
  platform::WindowRequest child;
  child.parent = gone;
  try {
    platform::CreateWindow(child);
    FAIL() << "a window was created under a destroyed parent";
  } catch (const platform::Error& e) {
    EXPECT_EQ(std::string(e.what()), "X11: cannot create window: BadWindow in X_CreateWindow on window " + Hex(probe::NativeHandle(gone)));
  }
}

TEST_F(PlatformXErrors, UntrappedErrorIsReportedByNameRequestAndResource) {
  platform::WindowId gone = WindowDestroyedByAnotherClient();
  ::testing::internal::CaptureStderr();
  platform::SetWindowBounds(gone, 1, 2, 30, 40);
  // Creating a window waits for the server first, which delivers the error
  // of the request before; that error is not the new window's.
  platform::WindowRequest params;
  EXPECT_NE(platform::CreateWindow(params), 0u);
  std::string text = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(text, "X11: BadWindow in X_ConfigureWindow on window " + Hex(probe::NativeHandle(gone)) + "\n");
}

int g_foreignErrors = 0;
unsigned char g_foreignErrorCode = 0;
int CountForeignError(Display*, XErrorEvent* error) {
  ++g_foreignErrors;
  g_foreignErrorCode = error->error_code;
  return 0;
}
int IgnoreIOError(Display*) { return 0; }

TEST(PlatformXErrorHandlers, OtherConnectionsErrorsGoToTheEarlierHandlersWhichComeBackOnClose) {
  OtherClient other;
  ASSERT_TRUE(other.get()) << "no X server at DISPLAY";
  XErrorHandler before = XSetErrorHandler(CountForeignError);
  XIOErrorHandler beforeIO = XSetIOErrorHandler(IgnoreIOError);
  platform::Open();
  ::testing::internal::CaptureStderr();
  XMapWindow(other.get(), Window(0x1));  // no such window
  XSync(other.get(), False);
  std::string text = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_foreignErrors, 1);
  EXPECT_EQ(g_foreignErrorCode, BadWindow);
  EXPECT_EQ(text, "") << "our handler reported another connection's error";
  platform::Close();
  EXPECT_EQ(XSetErrorHandler(before), CountForeignError);
  EXPECT_EQ(XSetIOErrorHandler(beforeIO), IgnoreIOError);
}

}  // namespace
