// The headless backend's contexts through the seam: a context binds to its
// window and is the current one, a swap finishes its frame, and its id is
// refused once it is deleted or the platform closed (a stale id never
// reaches the driver); a pixel format is set once per window.
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

struct Window {
  platform::WindowId id = 0;
  platform::DCHandle dc = 0;
  Window() {
    platform::Open();
    platform::WindowParams params;
    params.width = 32, params.height = 24;
    id = platform::CreateWindow(params);
    dc = platform::GetDC(id);
    platform::PixelFormatDescriptor request;
    request.stencilBits = 8;
    int format = platform::ChoosePixelFormat(dc, request, {});
    EXPECT_TRUE(platform::SetPixelFormat(dc, format, request));
    EXPECT_FALSE(platform::SetPixelFormat(dc, platform::ChoosePixelFormat(dc, {}, {}), {}));  // once only
  }
  ~Window() { platform::Close(); }
};

TEST(HeadlessContexts, AContextBindsToItsWindowAndItsIdGoesStaleWithIt) {
  Window w;
  ASSERT_EQ(platform::BackendName(), "headless");
  platform::RCHandle rc = platform::CreateContext(w.dc, {});
  ASSERT_NE(rc, 0u) << platform::LastContextError();
  EXPECT_TRUE(platform::MakeCurrent(w.dc, rc));
  EXPECT_EQ(platform::GetCurrentContext(), rc);
  EXPECT_TRUE(platform::SwapBuffers(w.dc));
  EXPECT_TRUE(platform::MakeCurrent(0, 0));
  EXPECT_EQ(platform::GetCurrentContext(), 0u);
  EXPECT_FALSE(platform::SwapBuffers(w.dc));  // nothing bound to it

  EXPECT_TRUE(platform::DeleteContext(rc));
  EXPECT_FALSE(platform::DeleteContext(rc));
  EXPECT_FALSE(platform::MakeCurrent(w.dc, rc));
  EXPECT_FALSE(platform::MakeCurrent(w.dc, rc + 1));  // never handed out
}

TEST(HeadlessContexts, CloseReleasesTheContextsAndTheirIdsAreRefusedAfter) {
  platform::RCHandle rc = 0;
  {
    Window w;
    rc = platform::CreateContext(w.dc, {});
    ASSERT_NE(rc, 0u) << platform::LastContextError();
    ASSERT_TRUE(platform::MakeCurrent(w.dc, rc));
  }  // closed with the context bound
  EXPECT_EQ(platform::GetCurrentContext(), 0u);
  Window again;
  EXPECT_FALSE(platform::DeleteContext(rc));
  EXPECT_FALSE(platform::MakeCurrent(again.dc, rc));
}

}  // namespace
