// Alignment on the real window system: a view with Align alClient fills what
// its form's client area leaves (all of it, or below an alTop view), follows
// the form when a window manager resizes the form's window (a notice from
// the window system) and when code sets the form's bounds, and its window
// has the same geometry as the control.
// Needs on X11: Xvfb (a private server: the form is resized from outside).
#include <string>

#include "tests/gl/gl_fixture.h"
#include "tests/support/window_probe.h"

namespace {

using probe::WaitFor;
using Geometry = probe::Bounds;

// The window's geometry as the window system holds it.
Geometry ServerGeometry(probe::WindowProbe& x, TWinControl* control) {
  return x.BoundsOf(control->Handle()).value_or(Geometry{});
}

Geometry Bounds(TControl* c) { return {c->Left(), c->Top(), c->Width(), c->Height()}; }

TEST(FrameworkAlign, ClientViewFillsTheFormAndFollowsItsSize) {
  for (bool withTopBar : {false, true}) {
    SCOPED_TRACE(withTopBar ? "below a 20-pixel alTop view" : "alone on the form");
    PrivateDisplay server;
    probe::WindowProbe x;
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
    EXPECT_EQ(ServerGeometry(x, view), (Geometry{0, top, 200, 150 - top}));

    // A window manager resizes the form's window.
    int paints = view->paints;
    x.SetBoundsFromOutside(form->Handle(), {0, 0, 320, 260});
    ASSERT_TRUE(scene.PumpUntil([&] { return form->Width() == 320 && form->Height() == 260; }));
    EXPECT_EQ(Bounds(view), (Geometry{0, top, 320, 260 - top}));
    platform::Flush();
    EXPECT_TRUE(WaitFor([&] { return ServerGeometry(x, view) == Geometry{0, top, 320, 260 - top}; }))
        << ServerGeometry(x, view);
    // The view draws again at its new size.
    EXPECT_TRUE(scene.PumpUntil([&] { return view->paints > paints; }));

    // Code sets the form's bounds.
    form->SetBounds(10, 20, 240, 180);
    EXPECT_EQ(Bounds(view), (Geometry{0, top, 240, 180 - top}));
    platform::Flush();
    EXPECT_TRUE(WaitFor([&] { return ServerGeometry(x, form) == Geometry{10, 20, 240, 180}; }))
        << ServerGeometry(x, form);
    EXPECT_TRUE(WaitFor([&] { return ServerGeometry(x, view) == Geometry{0, top, 240, 180 - top}; }))
        << ServerGeometry(x, view);
    // The server's notice of that change changes nothing.
    scene.Pump(20);
    EXPECT_EQ(Bounds(form), (Geometry{10, 20, 240, 180}));
    EXPECT_EQ(Bounds(view), (Geometry{0, top, 240, 180 - top}));
    EXPECT_EQ(ServerGeometry(x, view), (Geometry{0, top, 240, 180 - top}));
  }
}

}  // namespace
