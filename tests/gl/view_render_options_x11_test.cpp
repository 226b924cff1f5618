// The view's rendering options on an X server that cannot give a context.
#include "tests/gl/gl_fixture.h"

namespace {

// A server without GLX: the reason is kept for the caller, subsystem first.
TEST(ViewRenderOptions, WithoutGLXTheContextErrorSaysSo) {
  PrivateDisplay screen({"-extension", "GLX", "-screen", "0", "640x480x24"});
  GLScene scene;
  scene.view->SetCamera(scene.NewCamera());
  ASSERT_TRUE(scene.Show());
  EXPECT_FALSE(scene.view->IsContextValid());
  EXPECT_EQ(scene.view->ContextError(), "GLX: no legacy context: the server has no GLX extension");
  EXPECT_EQ(platform::LastContextError(), scene.view->ContextError());
}

}  // namespace
