// Palettes on X servers with writable colormaps: selecting a palette on a
// window of its visual sets the colormap on the window and succeeds,
// realising it installs it; on a window of another visual selecting fails
// with no X error and leaves the window's colormap alone. When the colormap
// state of a view's window changes (another client installs a colormap, or
// the view's own is installed again), the view's PaletteChanged runs and
// invalidates the view.
// Needs: Xvfb with an 8-bit PseudoColor screen and with a 24-bit DirectColor
// one (-cc 5), both private.
#include <algorithm>
#include <string>

#include "tests/gl/gl_fixture.h"
#include "tests/support/native_window.h"
#include "tests/support/x_probe.h"

namespace {

using xprobe::WaitFor;
using xprobe::XProbe;

// A view that records each PaletteChanged call: its argument and whether
// the view was marked for repainting once the inherited handling ran.
class TPaletteView : public TOGLView {
 public:
  using TOGLView::TOGLView;
  struct Call {
    bool foreground;
    bool invalidated;
  };
  std::vector<Call> calls;
  bool PaletteChanged(bool foreground) override {
    bool result = TOGLView::PaletteChanged(foreground);
    calls.push_back({foreground, HasUpdateRegion()});
    return result;
  }
};

Colormap WindowColormap(XProbe& x, Window window) {
  auto a = x.Attributes(window);
  return a ? a->colormap : 0;
}

bool Installed(XProbe& x, Colormap colormap) {
  int count = 0;
  Colormap* maps = XListInstalledColormaps(x.Dpy(), DefaultRootWindow(x.Dpy()), &count);
  bool found = maps && std::find(maps, maps + count, colormap) != maps + count;
  if (maps) XFree(maps);
  return found;
}

TEST(FrameworkPalette, EightBitScreenSelectsRealizesAndNotifiesTheView) {
  PrivateDisplay screen({"-screen", "0", "640x480x8"});
  ASSERT_TRUE(screen.server.Running());
  XProbe x(screen.server.Display());
  ASSERT_TRUE(x.Ok());
  Display* dpy = x.Dpy();

  testing::internal::CaptureStderr();
  {
    GLScene scene;
    auto* view = new TPaletteView(scene.form);
    view->SetParent(scene.form);
    view->SetBounds(80, 8, 64, 48);
    view->HandleNeeded();
    ASSERT_TRUE(scene.Show());
    const platform::PaletteHandle palette = view->Palette();
    ASSERT_NE(palette, 0u);
    const platform::WindowId window = view->Handle();
    const platform::WindowId dc = window;

    EXPECT_TRUE(platform::SelectPalette(dc, palette, true));
    platform::Flush();
    EXPECT_TRUE(WaitFor([&] { return WindowColormap(x, probe::NativeWindow<Window>(window)) == Colormap(palette); }));
    EXPECT_EQ(platform::RealizePalette(dc), 256);
    platform::Flush();
    EXPECT_TRUE(WaitFor([&] { return Installed(x, Colormap(palette)); })) << "the palette was not installed";

    // Another client installs its own colormap: the palette is uninstalled.
    ASSERT_TRUE(scene.PumpUntil([&] { return !view->HasUpdateRegion() && !view->calls.empty(); }));
    view->calls.clear();
    Colormap other = XCreateColormap(dpy, DefaultRootWindow(dpy), DefaultVisual(dpy, 0), AllocNone);
    XInstallColormap(dpy, other);
    XFlush(dpy);
    ASSERT_TRUE(scene.PumpUntil([&] { return !view->calls.empty(); }));
    EXPECT_FALSE(view->calls[0].foreground);
    EXPECT_TRUE(view->calls[0].invalidated);
    EXPECT_FALSE(Installed(x, Colormap(palette)));

    // The view's palette is installed again.
    ASSERT_TRUE(scene.PumpUntil([&] { return !view->HasUpdateRegion(); }));
    view->calls.clear();
    EXPECT_EQ(platform::RealizePalette(dc), 256);
    platform::Flush();
    ASSERT_TRUE(scene.PumpUntil([&] { return !view->calls.empty(); }));
    EXPECT_TRUE(view->calls[0].foreground);
    EXPECT_TRUE(view->calls[0].invalidated);
    EXPECT_TRUE(Installed(x, Colormap(palette)));

    // A window of the screen's 8-bit TrueColor visual, made by another
    // client: the palette does not suit it.
    XVisualInfo info;
    ASSERT_TRUE(XMatchVisualInfo(dpy, 0, 8, TrueColor, &info));
    XSetWindowAttributes attrs{};
    attrs.colormap = XCreateColormap(dpy, DefaultRootWindow(dpy), info.visual, AllocNone);
    attrs.border_pixel = 0;
    Window foreign = XCreateWindow(dpy, DefaultRootWindow(dpy), 0, 0, 16, 16, 0, 8, InputOutput, info.visual,
                                   CWColormap | CWBorderPixel, &attrs);
    XSync(dpy, False);
    EXPECT_FALSE(platform::SelectPalette(platform::WindowId(foreign), palette, true));
    EXPECT_EQ(platform::RealizePalette(platform::WindowId(foreign)), 0);
    platform::Flush();
    EXPECT_EQ(WindowColormap(x, foreign), attrs.colormap);
    XDestroyWindow(dpy, foreign);
    XFreeColormap(dpy, attrs.colormap);
    XFreeColormap(dpy, other);
    XSync(dpy, False);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// On a DirectColor screen the default visual has a writable colormap, but
// GL windows get a TrueColor visual: a palette suits the form's window and
// not the view's.
TEST(FrameworkPalette, WindowOfAnotherVisualRefusesThePalette) {
  PrivateDisplay screen({"-screen", "0", "640x480x24", "-cc", "5"});
  ASSERT_TRUE(screen.server.Running());
  XProbe x(screen.server.Display());
  ASSERT_TRUE(x.Ok());

  testing::internal::CaptureStderr();
  {
    GLScene scene;
    TCountingView* view = scene.view;
    ASSERT_TRUE(scene.Show());
    auto formAttrs = x.Attributes(probe::NativeWindow<Window>(scene.form->Handle()));
    auto viewAttrs = x.Attributes(probe::NativeWindow<Window>(view->Handle()));
    ASSERT_TRUE(formAttrs && viewAttrs);
    ASSERT_EQ(formAttrs->visual->c_class, DirectColor);
    ASSERT_NE(XVisualIDFromVisual(viewAttrs->visual), XVisualIDFromVisual(formAttrs->visual))
        << "the server gave the GL view the default visual";

    std::vector<platform::PaletteEntry> entries(256);
    for (int i = 0; i < 256; ++i) entries[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0};
    const platform::PaletteHandle palette = platform::CreatePalette(entries);
    ASSERT_NE(palette, 0u);

    const platform::WindowId viewDC = view->Handle();
    EXPECT_FALSE(platform::SelectPalette(viewDC, palette, true));
    EXPECT_EQ(platform::RealizePalette(viewDC), 0);
    const platform::WindowId formDC = scene.form->Handle();
    EXPECT_TRUE(platform::SelectPalette(formDC, palette, true));
    EXPECT_EQ(platform::RealizePalette(formDC), 256);
    platform::Flush();
    EXPECT_TRUE(WaitFor([&] { return WindowColormap(x, probe::NativeWindow<Window>(scene.form->Handle())) == Colormap(palette); }));
    EXPECT_EQ(WindowColormap(x, probe::NativeWindow<Window>(view->Handle())), viewAttrs->colormap);
    EXPECT_TRUE(WaitFor([&] { return Installed(x, Colormap(palette)); }));
    EXPECT_TRUE(scene.Paint());  // the view still draws

    // Deleting the palette gives the form's window the default colormap back.
    EXPECT_TRUE(platform::DeletePalette(palette));
    platform::Flush();
    EXPECT_TRUE(WaitFor([&] { return WindowColormap(x, probe::NativeWindow<Window>(scene.form->Handle())) == formAttrs->colormap; }));
    EXPECT_FALSE(x.QueryColors(Colormap(palette), 1).has_value()) << "the palette was not freed";
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
