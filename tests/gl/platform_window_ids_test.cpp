// Window ids are the platform's own generation-checked ids, never the
// system's handles: a destroyed window's id, a live window's native handle,
// a number never handed out, another table's id (a context's) and every id
// of a closed display are refused by every window operation (nothing done,
// 0, false, none, or an Error naming the id) and never reach the system: the
// live windows keep their bounds and their context, and no X error is
// printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "tests/support/native_window.h"
#include "tests/support/window_probe.h"

namespace {

std::string Hex(platform::WindowId id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(id));
  return text;
}

TEST(PlatformWindowIds, StaleAndForeignIdsAreRefusedAndReachNoWindow) {
  probe::WindowProbe x;
  ASSERT_TRUE(x.Ok());
  platform::Open();
  platform::WindowRequest top;
  top.width = 64, top.height = 48;
  top.caption = "window ids";
  const platform::WindowId form = platform::CreateWindow(top);
  platform::WindowRequest child;
  child.parent = form;
  child.width = 32, child.height = 24;
  child.visible = true;
  const platform::WindowId view = platform::CreateWindow(child, platform::SurfaceRequest{});
  const platform::ContextId rc = platform::CreateContext(view);
  ASSERT_NE(rc, 0u) << platform::LastContextError();
  const std::optional<probe::Bounds> formBounds = x.BoundsOf(form), viewBounds = x.BoundsOf(view);
  ASSERT_TRUE(formBounds && viewBounds);

  platform::WindowId destroyed = platform::CreateWindow(top);
  const uintptr_t destroyedNative = probe::NativeHandle(destroyed);
  platform::DestroyWindow(destroyed);
  const uintptr_t formNative = probe::NativeHandle(form), viewNative = probe::NativeHandle(view);
  ASSERT_NE(formNative, 0u);
  EXPECT_NE(platform::WindowId(formNative), form) << "a window id is its native handle";

  struct Case {
    const char* what;
    platform::WindowId id;
  };
  const Case cases[] = {
      {"destroyed", destroyed},
      {"the form's native handle", platform::WindowId(formNative)},
      {"the view's native handle", platform::WindowId(viewNative)},
      {"the destroyed window's native handle", platform::WindowId(destroyedNative)},
      {"never handed out", view + 1},
      {"a context's id", platform::WindowId(rc)},
  };
  testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(platform::WindowSurface(c.id).has_value());
    EXPECT_FALSE(platform::MakeCurrent(c.id, rc));
    EXPECT_EQ(platform::CreateContext(c.id), 0u);
    EXPECT_NE(platform::LastContextError(), "");
    EXPECT_FALSE(platform::SwapBuffers(c.id));
    EXPECT_FALSE(platform::SetSwapInterval(c.id, 1));
    EXPECT_FALSE(platform::GetSwapInterval(c.id).has_value());
    EXPECT_EQ(platform::RealizePalette(c.id), 0);
    EXPECT_EQ(platform::WindowScale(c.id), 1.0);
    platform::SetWindowBounds(c.id, 3, 4, 50, 40);
    platform::ShowWindow(c.id, false);
    platform::SetWindowTitle(c.id, "renamed");
    platform::DestroyWindow(c.id);
    platform::WindowRequest under = child;
    under.parent = c.id;
    try {
      platform::CreateWindow(under);
      ADD_FAILURE() << "a window was made under " << Hex(c.id);
    } catch (const platform::Error& e) {
      EXPECT_NE(std::string(e.what()).find(Hex(c.id)), std::string::npos) << e.what();
    }
  }
  // A window made now waits for the system to have done every request
  // before it (X11: the creation's error trap syncs with the server).
  platform::DestroyWindow(platform::CreateWindow(top));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a refused id reached the system";
  EXPECT_EQ(x.BoundsOf(form), formBounds);
  EXPECT_EQ(x.BoundsOf(view), viewBounds);
  EXPECT_TRUE(x.Exists(view));
  EXPECT_EQ(x.Title(form), "window ids");
  ASSERT_TRUE(platform::WindowSurface(view).has_value());
  EXPECT_TRUE(platform::MakeCurrent(view, rc));
  EXPECT_TRUE(platform::SwapBuffers(view));
  EXPECT_TRUE(platform::MakeCurrent(0, 0));
  EXPECT_FALSE(x.Exists(destroyed)) << "the destroyed window is still on the screen";

  // Close makes every id of the display stale, after another Open too.
  platform::Close();
  platform::Open();
  const platform::WindowId again = platform::CreateWindow(top);
  for (platform::WindowId old : {form, view, destroyed}) {
    SCOPED_TRACE(Hex(old));
    EXPECT_NE(again, old);
    EXPECT_FALSE(platform::WindowSurface(old).has_value());
    EXPECT_EQ(platform::CreateContext(old), 0u);
  }
  EXPECT_TRUE(x.Exists(again));
  platform::Close();
}

}  // namespace
