// The X11 surfaces against the client GLX library's own answers: the
// screen's format and every surface a window gets equal what glXGetConfig
// reports for the visual, and a window made for each of a table of surface
// requests has the visual that is the first of the GL visuals (by
// glXGetConfig) that is closest key by key, as the ranking is defined (kind
// of buffer, stencil and alpha asked for, samples and sRGB, colour and depth
// sizes, extra buffers, the server's order with the default visual first).
// Runs on the session's X server.
#include <gtest/gtest.h>

#include <GL/glx.h>
#include <GL/glxext.h>
#include <X11/Xutil.h>

#include <tuple>
#include <vector>

#include "platform/platform.h"
#include "tests/support/native_window.h"

namespace {

using platform::SurfaceFormat;
using platform::SurfaceRequest;

// The screen's visuals as formats: the default visual first, then the
// others in the server's order; each with its glXGetConfig values.
struct Reference {
  struct Visual {
    XVisualInfo info;
    bool gl = false;
    int rgba = 0, doubleBuffer = 0, stereo = 0, bufferSize = 0, alpha = 0, depth = 0, stencil = 0, aux = 0;
    int accum[4] = {};
    int samples = 0;
    bool srgb = false;
  };
  std::vector<Visual> visuals;

  explicit Reference(Display* display) {
    int screen = DefaultScreen(display);
    XVisualInfo tmpl{};
    tmpl.screen = screen;
    int count = 0;
    XVisualInfo* list = XGetVisualInfo(display, VisualScreenMask, &tmpl, &count);
    VisualID defaultId = XVisualIDFromVisual(DefaultVisual(display, screen));
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0; i < count; ++i)
        if ((list[i].visualid == defaultId) == (pass == 0)) visuals.push_back(Read(display, list[i]));
    XFree(list);
  }

  static Visual Read(Display* display, XVisualInfo info) {
    auto get = [&](int attribute) {
      int value = 0;
      return glXGetConfig(display, &info, attribute, &value) == 0 ? value : 0;
    };
    Visual v;
    v.info = info;
    v.gl = get(GLX_USE_GL);
    if (!v.gl) return v;
    v.rgba = get(GLX_RGBA), v.doubleBuffer = get(GLX_DOUBLEBUFFER), v.stereo = get(GLX_STEREO);
    v.bufferSize = get(GLX_BUFFER_SIZE), v.alpha = get(GLX_ALPHA_SIZE), v.depth = get(GLX_DEPTH_SIZE);
    v.stencil = get(GLX_STENCIL_SIZE), v.aux = get(GLX_AUX_BUFFERS);
    int k = 0;
    for (int a : {GLX_ACCUM_RED_SIZE, GLX_ACCUM_GREEN_SIZE, GLX_ACCUM_BLUE_SIZE, GLX_ACCUM_ALPHA_SIZE}) v.accum[k++] = get(a);
    if (get(GLX_SAMPLE_BUFFERS) > 0) v.samples = get(GLX_SAMPLES);
    v.srgb = get(GLX_FRAMEBUFFER_SRGB_CAPABLE_ARB) != 0;
    return v;
  }

  static int Distance(int have, int want) { return have >= want ? have - want : 2 * (want - have); }

  // The visual the ranking defines: the least key, the first of equals. An
  // indexed request takes the default visual's sizes.
  const Visual* Choose(SurfaceRequest want) const {
    if (want.indexed && visuals[0].gl) {
      const Visual& first = visuals[0];
      want.colorBits = first.bufferSize, want.alphaBits = first.alpha, want.depthBits = first.depth;
      want.stencilBits = first.stencil, want.auxBuffers = first.aux;
      want.accumBits = first.accum[0] + first.accum[1] + first.accum[2] + first.accum[3];
    }
    bool withOptions = want.samples != 0 || want.srgb;
    auto key = [&](const Visual& v, size_t index) {
      int accum = v.accum[0] + v.accum[1] + v.accum[2] + v.accum[3];
      return std::make_tuple(
          int(!v.rgba != want.indexed), int(bool(v.doubleBuffer) != want.doubleBuffer),
          int(bool(v.stereo) != want.stereo), int(v.info.c_class != TrueColor && !want.indexed),
          int(want.stencilBits > 0 && v.stencil == 0), int(want.alphaBits > 0 && v.alpha == 0),
          withOptions ? (v.samples <= want.samples ? want.samples - v.samples : 1000 + v.samples) : 0,
          withOptions ? int(v.srgb != want.srgb) : 0,
          Distance(v.bufferSize, want.colorBits) + Distance(v.alpha, want.alphaBits), Distance(v.depth, want.depthBits),
          Distance(v.stencil, want.stencilBits) + Distance(accum, want.accumBits) + Distance(v.aux, want.auxBuffers),
          index);
    };
    const Visual* best = nullptr;
    decltype(key(visuals[0], 0)) bestKey{};
    for (size_t i = 0; i < visuals.size(); ++i)
      if (visuals[i].gl && (!best || key(visuals[i], i) < bestKey)) best = &visuals[i], bestKey = key(visuals[i], i);
    return best;
  }
};

// A surface as glXGetConfig describes the visual behind it.
void ExpectDescribes(const SurfaceFormat& d, const Reference::Visual& v) {
  EXPECT_EQ(d.gl, v.gl);
  if (!v.gl) return;
  EXPECT_EQ(d.doubleBuffer, bool(v.doubleBuffer));
  EXPECT_EQ(d.stereo, bool(v.stereo));
  EXPECT_EQ(d.indexed, !v.rgba);
  EXPECT_EQ(std::make_tuple(d.colorBits, d.alphaBits, d.depthBits, d.stencilBits, d.auxBuffers),
            std::make_tuple(v.bufferSize, v.alpha, v.depth, v.stencil, v.aux));
  EXPECT_EQ(std::make_tuple(d.accumRedBits, d.accumGreenBits, d.accumBlueBits, d.accumAlphaBits),
            std::make_tuple(v.accum[0], v.accum[1], v.accum[2], v.accum[3]));
  EXPECT_EQ(std::make_pair(d.samples, d.srgb), std::make_pair(v.samples, v.srgb));
}

class PixelFormatChoice : public testing::Test {
 protected:
  void SetUp() override {
    platform::Open();
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
    platform::Close();
  }
  Display* display_ = nullptr;
};

TEST_F(PixelFormatChoice, TheScreenFormatIsTheDefaultVisual) {
  Reference ref(display_);
  ASSERT_FALSE(ref.visuals.empty());
  SurfaceFormat screen = platform::ScreenFormat();
  ExpectDescribes(screen, ref.visuals[0]);
  EXPECT_FALSE(screen.needsPalette);  // a true-colour screen
  EXPECT_EQ(screen.colorBits, ref.visuals[0].gl ? ref.visuals[0].bufferSize : ref.visuals[0].info.depth);
}

TEST_F(PixelFormatChoice, AWindowGetsTheClosestVisualAsTheRankingDefinesIt) {
  Reference ref(display_);
  const SurfaceRequest view;  // what a view asks for: 24 colour, 32 depth, double-buffered
  auto with = [&](auto change) {
    SurfaceRequest r = view;
    change(r);
    return r;
  };
  struct Case {
    const char* what;
    SurfaceRequest request;
  };
  const Case cases[] = {
      {"the view's request", view},
      {"stencil 8", with([](auto& r) { r.stencilBits = 8; })},
      {"alpha 8", with([](auto& r) { r.alphaBits = 8; })},
      {"alpha and stencil", with([](auto& r) { r.alphaBits = 8, r.stencilBits = 8; })},
      {"4 samples", with([](auto& r) { r.samples = 4; })},
      {"more samples than offered", with([](auto& r) { r.samples = 64; })},
      {"sRGB", with([](auto& r) { r.srgb = true; })},
      {"sRGB with 4 samples and stencil", with([](auto& r) { r.stencilBits = 8, r.samples = 4, r.srgb = true; })},
      {"single-buffered", with([](auto& r) { r.doubleBuffer = false; })},
      {"16-bit colour, 16-bit depth", with([](auto& r) { r.colorBits = 16, r.depthBits = 16; })},
      {"no depth", with([](auto& r) { r.depthBits = 0; })},
      {"accumulation and aux buffers", with([](auto& r) { r.accumBits = 64, r.auxBuffers = 2; })},
      {"stereo", with([](auto& r) { r.stereo = true; })},
      {"colour index", with([](auto& r) { r.indexed = true; })},
  };
  platform::WindowRequest request;
  request.width = request.height = 8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Reference::Visual* want = ref.Choose(c.request);
    ASSERT_NE(want, nullptr);
    // Twice: the second answer is the kept one.
    for (int round = 0; round < 2; ++round) {
      platform::WindowId window = platform::CreateWindow(request, c.request);
      XWindowAttributes attrs{};
      ASSERT_TRUE(XGetWindowAttributes(display_, probe::NativeWindow<Window>(window), &attrs));
      EXPECT_EQ(XVisualIDFromVisual(attrs.visual), want->info.visualid);
      std::optional<SurfaceFormat> got = platform::WindowSurface(window);
      ASSERT_TRUE(got.has_value());
      ExpectDescribes(*got, *want);
      platform::DestroyWindow(window);
    }
  }
  // A window without a surface request has none.
  platform::WindowId plain = platform::CreateWindow(request);
  EXPECT_FALSE(platform::WindowSurface(plain).has_value());
  platform::DestroyWindow(plain);
}

}  // namespace
