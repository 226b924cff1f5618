// Alignment on a real X server: a view with Align alClient fills what its
// form's client area leaves (all of it, or below an alTop view), follows the
// form when a window manager resizes the form's window (a ConfigureNotify
// from the server) and when code sets the form's bounds, and its X window
// has the same geometry as the control.
// Needs: Xvfb (a private server: the form is resized from outside).
#include <string>

#include "tests/gl/gl_fixture.h"
#include "tests/support/x_probe.h"

namespace {

using xprobe::WaitFor;
using xprobe::XProbe;

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Geometry&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Geometry& g) {
  return os << g.x << "," << g.y << " " << g.width << "x" << g.height;
}

// The window's geometry as the server holds it.
Geometry ServerGeometry(Display* dpy, TWinControl* control) {
  Window root;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  if (!XGetGeometry(dpy, Window(control->Handle()), &root, &x, &y, &w, &h, &border, &depth)) return {};
  return {x, y, int(w), int(h)};
}

Geometry Bounds(TControl* c) { return {c->Left(), c->Top(), c->Width(), c->Height()}; }

TEST(FrameworkAlign, ClientViewFillsTheFormAndFollowsItsSize) {
  for (bool withTopBar : {false, true}) {
    SCOPED_TRACE(withTopBar ? "below a 20-pixel alTop view" : "alone on the form");
    PrivateDisplay server;
    XProbe x(server.server.Display());
    ASSERT_TRUE(x.Ok());
    GLScene scene;
    TForm* form = scene.form;
    TCountingView* view = scene.view;
    const int top = withTopBar ? 20 : 0;
    if (withTopBar) {
      auto* bar = new TCountingView(form);
      bar->SetParent(form);
      bar->SetHeight(20);
      bar->SetAlign(alTop);
    }
    view->SetAlign(alClient);
    EXPECT_EQ(Bounds(view), (Geometry{0, top, 200, 150 - top}));

    ASSERT_TRUE(scene.Show());
    EXPECT_EQ(ServerGeometry(x.Dpy(), view), (Geometry{0, top, 200, 150 - top}));

    // A window manager resizes the form's window.
    int paints = view->paints;
    XResizeWindow(x.Dpy(), Window(form->Handle()), 320, 260);
    XFlush(x.Dpy());
    ASSERT_TRUE(scene.PumpUntil([&] { return form->Width() == 320 && form->Height() == 260; }));
    EXPECT_EQ(Bounds(view), (Geometry{0, top, 320, 260 - top}));
    platform::Flush();
    EXPECT_TRUE(WaitFor([&] { return ServerGeometry(x.Dpy(), view) == Geometry{0, top, 320, 260 - top}; }))
        << ServerGeometry(x.Dpy(), view);
    // The view draws again at its new size.
    EXPECT_TRUE(scene.PumpUntil([&] { return view->paints > paints; }));

    // Code sets the form's bounds.
    form->SetBounds(10, 20, 240, 180);
    EXPECT_EQ(Bounds(view), (Geometry{0, top, 240, 180 - top}));
    platform::Flush();
    EXPECT_TRUE(WaitFor([&] { return ServerGeometry(x.Dpy(), form) == Geometry{10, 20, 240, 180}; }))
        << ServerGeometry(x.Dpy(), form);
    EXPECT_TRUE(WaitFor([&] { return ServerGeometry(x.Dpy(), view) == Geometry{0, top, 240, 180 - top}; }))
        << ServerGeometry(x.Dpy(), view);
    // The server's notice of that change changes nothing.
    scene.Pump(20);
    EXPECT_EQ(Bounds(form), (Geometry{10, 20, 240, 180}));
    EXPECT_EQ(Bounds(view), (Geometry{0, top, 240, 180 - top}));
    EXPECT_EQ(ServerGeometry(x.Dpy(), view), (Geometry{0, top, 240, 180 - top}));
  }
}

}  // namespace
