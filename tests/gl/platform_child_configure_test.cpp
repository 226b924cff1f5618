// The platform reports the new size of any window, a child's included: a
// child resized from outside (by another X client) arrives as a configure event for the child,
// in its parent's coordinates.
#include "tests/gl/gl_fixture.h"
#include "tests/support/window_probe.h"

namespace {

TEST(PlatformChildConfigure, AChildsNewBoundsArriveAsAConfigureEvent) {
  PrivateDisplay server;
  probe::WindowProbe x;
  ASSERT_TRUE(x.Ok());
  platform::Open();
  platform::WindowRequest top;
  top.width = 200;
  top.height = 150;
  top.caption = "top";
  platform::WindowId parent = platform::CreateWindow(top);
  platform::WindowRequest childParams;
  childParams.parent = parent;
  childParams.x = 10;
  childParams.y = 12;
  childParams.width = 40;
  childParams.height = 30;
  childParams.visible = true;  // a child: it has a parent
  platform::WindowId child = platform::CreateWindow(childParams);
  platform::Flush();

  x.SetBoundsFromOutside(child, {5, 6, 70, 55});
  std::optional<platform::Event> got;
  probe::WaitFor([&] {
    platform::Event ev;
    while (platform::NextEvent(ev))
      if (ev.type == platform::EventType::configure && ev.window == child) got = ev;
    return got && got->width == 70;
  });
  ASSERT_TRUE(got) << "no configure event for the child";
  EXPECT_EQ((std::vector<int>{got->x, got->y, got->width, got->height}), (std::vector<int>{5, 6, 70, 55}));
  platform::DestroyWindow(parent);
  platform::Close();
}

}  // namespace
