// The headless backend's contexts through the seam: a context binds to its
// window and is the current one, a swap finishes its frame, and its id is
// refused once it is deleted or the platform closed (a stale id never
// reaches the driver); a context, and an offscreen surface, shares the
// objects of the one it names; a window's surface is what its request asked for, and a window's id is
// refused once the window is gone.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/gl_api.h"
#include "tests/support/shared_texture.h"

namespace {

struct Window {
  platform::WindowId dc = 0;
  Window() {
    platform::Open();
    platform::WindowRequest params;
    params.width = 32, params.height = 24;
    platform::SurfaceRequest surface;
    surface.stencilBits = 8;
    dc = platform::CreateWindow(params, surface);
    std::optional<platform::SurfaceFormat> got = platform::WindowSurface(dc);
    EXPECT_TRUE(got && got->gl && got->stencilBits == 8 && got->depthBits > 0);
  }
  ~Window() { platform::Close(); }
};

TEST(HeadlessContexts, AContextBindsToItsWindowAndItsIdGoesStaleWithIt) {
  Window w;
  ASSERT_EQ(platform::BackendName(), "headless");
  platform::ContextId rc = platform::CreateContext(w.dc, {});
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

TEST(HeadlessContexts, AWindowWithoutASurfaceGetsNoContext) {
  Window w;
  platform::WindowId plain = platform::CreateWindow(platform::WindowRequest{});
  EXPECT_FALSE(platform::WindowSurface(plain).has_value());
  EXPECT_EQ(platform::CreateContext(plain), 0u);
  EXPECT_NE(platform::LastContextError().find("no GL surface"), std::string::npos) << platform::LastContextError();
}

// A texture made in one context is one in a context made to share with it,
// and in no other; a context to share with that is gone is refused by id.
TEST(HeadlessContexts, AContextSharesTheObjectsOfTheOneItNames) {
  Window w;
  platform::ContextId first = platform::CreateContext(w.dc, {});
  ASSERT_NE(first, 0u) << platform::LastContextError();
  ASSERT_TRUE(platform::MakeCurrent(w.dc, first));
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);  // a name becomes a texture when first bound

  platform::ContextRequest sharing;
  sharing.shareWith = first;
  platform::ContextId second = platform::CreateContext(w.dc, sharing);
  ASSERT_NE(second, 0u) << platform::LastContextError();
  platform::ContextId apart = platform::CreateContext(w.dc, {});
  ASSERT_NE(apart, 0u) << platform::LastContextError();
  ASSERT_TRUE(platform::MakeCurrent(w.dc, second));
  EXPECT_TRUE(glIsTexture(texture));
  ASSERT_TRUE(platform::MakeCurrent(w.dc, apart));
  EXPECT_FALSE(glIsTexture(texture));

  ASSERT_TRUE(platform::MakeCurrent(0, 0));
  ASSERT_TRUE(platform::DeleteContext(apart));
  sharing.shareWith = apart;
  EXPECT_EQ(platform::CreateContext(w.dc, sharing), 0u);
  EXPECT_NE(platform::LastContextError().find("share with"), std::string::npos) << platform::LastContextError();
  EXPECT_NE(platform::LastContextError().find("does not exist"), std::string::npos) << platform::LastContextError();
  platform::DeleteContext(second);
  platform::DeleteContext(first);
}

// An offscreen surface asked to share with a window's context draws with a
// texture made there, a texture it makes is one in the window's context,
// and one made apart sees neither; a context to share with that is gone is
// refused by its id, and what a surface shares outlives the context.
TEST(HeadlessContexts, AnOffscreenSurfaceSharesTheObjectsOfTheContextItNames) {
  using namespace shared_texture;
  Window w;
  platform::ContextId window = platform::CreateContext(w.dc, {});
  ASSERT_NE(window, 0u) << platform::LastContextError();
  ASSERT_TRUE(platform::MakeCurrent(w.dc, window));
  const Rgb green = {10, 200, 30};
  GLuint fromWindow = MakeColourTexture(green);
  ASSERT_TRUE(platform::MakeCurrent(0, 0));

  platform::ContextRequest sharing;
  sharing.shareWith = window;
  platform::OffscreenId shared = platform::CreateOffscreen(8, 8, {}, sharing);
  ASSERT_NE(shared, 0u) << platform::LastOffscreenError();
  EXPECT_EQ(platform::LastOffscreenError(), "");
  platform::OffscreenId apart = platform::CreateOffscreen(8, 8);
  ASSERT_NE(apart, 0u) << platform::LastOffscreenError();

  ASSERT_TRUE(platform::MakeOffscreenCurrent(shared));
  EXPECT_EQ(DrawnTextureColour(fromWindow, 8, 8), green);
  GLuint fromSurface = MakeColourTexture({200, 40, 90});
  ASSERT_TRUE(platform::MakeOffscreenCurrent(apart));
  EXPECT_EQ(DrawnTextureColour(fromWindow, 8, 8), (Rgb{255, 255, 255})) << "a surface made apart shares";
  ASSERT_TRUE(platform::MakeCurrent(w.dc, window));
  EXPECT_EQ(DrawnTextureColour(fromSurface, 32, 24), (Rgb{200, 40, 90}));

  ASSERT_TRUE(platform::MakeCurrent(0, 0));
  ASSERT_TRUE(platform::DeleteContext(window));
  ASSERT_TRUE(platform::MakeOffscreenCurrent(shared));
  EXPECT_EQ(DrawnTextureColour(fromWindow, 8, 8), green) << "the share group went with the context";
  platform::MakeOffscreenCurrent(0);

  EXPECT_EQ(platform::CreateOffscreen(8, 8, {}, sharing), 0u);
  char id[32];
  std::snprintf(id, sizeof id, "0x%llx", static_cast<unsigned long long>(window));
  EXPECT_EQ(platform::LastOffscreenError(),
            "EGL: no legacy context: the context to share with (" + std::string(id) + ") does not exist");
  platform::DestroyOffscreen(apart);
  platform::DestroyOffscreen(shared);
}

TEST(HeadlessContexts, CloseReleasesTheContextsAndTheirIdsAreRefusedAfter) {
  platform::ContextId rc = 0;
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

namespace {

// Window ids are generation-checked on the headless backend too: one of a
// destroyed window, a number never handed out and every id of a closed
// display find no window, and a new window never takes an old id.
TEST(HeadlessContexts, StaleAndForeignWindowIdsFindNoWindow) {
  platform::Open();
  platform::WindowRequest request;
  request.width = request.height = 8;
  platform::WindowId kept = platform::CreateWindow(request, platform::SurfaceRequest{});
  platform::WindowId destroyed = platform::CreateWindow(request, platform::SurfaceRequest{});
  platform::DestroyWindow(destroyed);
  for (platform::WindowId id : {destroyed, kept + 1, platform::WindowId(1), platform::WindowId(2)}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(platform::headless::DescribeWindow(id).has_value());
    EXPECT_FALSE(platform::WindowSurface(id).has_value());
    EXPECT_EQ(platform::CreateContext(id), 0u);
    platform::WindowRequest under = request;
    under.parent = id;
    EXPECT_THROW(platform::CreateWindow(under), platform::Error);
  }
  EXPECT_TRUE(platform::headless::DescribeWindow(kept).has_value());
  platform::Close();
  platform::Open();
  platform::WindowId again = platform::CreateWindow(request);
  EXPECT_NE(again, kept);
  EXPECT_FALSE(platform::headless::DescribeWindow(kept).has_value());
  EXPECT_FALSE(platform::WindowSurface(kept).has_value());
  platform::Close();
}

}  // namespace
