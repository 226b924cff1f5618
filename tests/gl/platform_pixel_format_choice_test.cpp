// The X11 pixel formats against the client GLX library's own answers: every
// format's description and options equal what glXGetConfig reports for its
// visual, and the choice over a table of requests is the first of the GL
// visuals (by glXGetConfig) that is closest key by key, as the ranking is
// defined (kind of buffer, stencil and alpha asked for, samples and sRGB,
// colour and depth sizes, extra buffers, format number). Runs on the
// session's X server.
#include <gtest/gtest.h>

#include <GL/glx.h>
#include <GL/glxext.h>
#include <X11/Xutil.h>

#include <tuple>
#include <vector>

#include "platform/platform.h"

namespace {

using platform::PixelFormatDescriptor;
using platform::PixelFormatOptions;

// The screen's visuals as formats: the default visual first, then the
// others in the server's order; each with its glXGetConfig values.
struct Reference {
  struct Visual {
    XVisualInfo info;
    bool gl = false;
    int rgba = 0, doubleBuffer = 0, stereo = 0, bufferSize = 0, alpha = 0, depth = 0, stencil = 0, aux = 0;
    int accum[4] = {};
    PixelFormatOptions options;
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
    if (get(GLX_SAMPLE_BUFFERS) > 0) v.options.samples = get(GLX_SAMPLES);
    v.options.srgb = get(GLX_FRAMEBUFFER_SRGB_CAPABLE_ARB) != 0;
    return v;
  }

  static int Distance(int have, int want) { return have >= want ? have - want : 2 * (want - have); }

  // The format the ranking defines: the least key, the first of equals.
  int Choose(const PixelFormatDescriptor& want, const PixelFormatOptions& options) const {
    bool withOptions = options != PixelFormatOptions{};
    auto key = [&](const Visual& v, size_t index) {
      int accum = v.accum[0] + v.accum[1] + v.accum[2] + v.accum[3];
      return std::make_tuple(
          int((v.rgba ? platform::pfTypeRGBA : platform::pfTypeColorIndex) != want.pixelType),
          int(bool(v.doubleBuffer) != bool(want.flags & platform::pfDoubleBuffer)),
          int(bool(v.stereo) != bool(want.flags & platform::pfStereo)),
          int(v.info.c_class != TrueColor && want.pixelType == platform::pfTypeRGBA),
          int(want.stencilBits > 0 && v.stencil == 0), int(want.alphaBits > 0 && v.alpha == 0),
          withOptions ? (v.options.samples <= options.samples ? options.samples - v.options.samples
                                                              : 1000 + v.options.samples)
                      : 0,
          withOptions ? int(v.options.srgb != options.srgb) : 0,
          Distance(v.bufferSize, want.colorBits) + Distance(v.alpha, want.alphaBits), Distance(v.depth, want.depthBits),
          Distance(v.stencil, want.stencilBits) + Distance(accum, want.accumBits) + Distance(v.aux, want.auxBuffers),
          index);
    };
    int best = 0;
    decltype(key(visuals[0], 0)) bestKey{};
    for (size_t i = 0; i < visuals.size(); ++i)
      if (visuals[i].gl && (!best || key(visuals[i], i) < bestKey)) best = int(i) + 1, bestKey = key(visuals[i], i);
    return best;
  }
};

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

TEST_F(PixelFormatChoice, EveryFormatIsDescribedAsGlxGetConfigHasIt) {
  Reference ref(display_);
  ASSERT_EQ(platform::DescribePixelFormat(0, 1, nullptr), int(ref.visuals.size()));
  int gl = 0;
  for (size_t i = 0; i < ref.visuals.size(); ++i) {
    const Reference::Visual& v = ref.visuals[i];
    PixelFormatDescriptor d;
    ASSERT_TRUE(platform::DescribePixelFormat(0, int(i) + 1, &d));
    SCOPED_TRACE("format " + std::to_string(i + 1));
    EXPECT_EQ(bool(d.flags & platform::pfSupportOpenGL), v.gl);
    if (!v.gl) continue;
    ++gl;
    EXPECT_EQ(bool(d.flags & platform::pfDoubleBuffer), bool(v.doubleBuffer));
    EXPECT_EQ(bool(d.flags & platform::pfStereo), bool(v.stereo));
    EXPECT_EQ(d.pixelType, v.rgba ? platform::pfTypeRGBA : platform::pfTypeColorIndex);
    EXPECT_EQ(std::make_tuple(int(d.colorBits), int(d.alphaBits), int(d.depthBits), int(d.stencilBits), int(d.auxBuffers)),
              std::make_tuple(v.bufferSize, v.alpha, v.depth, v.stencil, v.aux));
    EXPECT_EQ(std::make_tuple(int(d.accumRedBits), int(d.accumGreenBits), int(d.accumBlueBits), int(d.accumAlphaBits)),
              std::make_tuple(v.accum[0], v.accum[1], v.accum[2], v.accum[3]));
    EXPECT_EQ(platform::DescribePixelFormatOptions(0, int(i) + 1), v.options);
  }
  EXPECT_GT(gl, 0);
}

TEST_F(PixelFormatChoice, ChoosesTheClosestFormatAsTheRankingDefinesIt) {
  Reference ref(display_);
  PixelFormatDescriptor view;  // what a view asks for
  view.flags = platform::pfDrawToWindow | platform::pfSupportOpenGL | platform::pfDoubleBuffer;
  view.colorBits = 24;
  view.depthBits = 32;
  auto with = [&](auto change) {
    PixelFormatDescriptor d = view;
    change(d);
    return d;
  };
  struct Case {
    const char* what;
    PixelFormatDescriptor request;
    PixelFormatOptions options;
  };
  const Case cases[] = {
      {"the view's request", view, {}},
      {"stencil 8", with([](auto& d) { d.stencilBits = 8; }), {}},
      {"alpha 8", with([](auto& d) { d.alphaBits = 8; }), {}},
      {"alpha and stencil", with([](auto& d) { d.alphaBits = 8, d.stencilBits = 8; }), {}},
      {"4 samples", view, {4, false}},
      {"more samples than offered", view, {64, false}},
      {"sRGB", view, {0, true}},
      {"sRGB with 4 samples and stencil", with([](auto& d) { d.stencilBits = 8; }), {4, true}},
      {"single-buffered", with([](auto& d) { d.flags &= ~platform::pfDoubleBuffer; }), {}},
      {"16-bit colour, 16-bit depth", with([](auto& d) { d.colorBits = 16, d.depthBits = 16; }), {}},
      {"no depth", with([](auto& d) { d.depthBits = 0; }), {}},
      {"accumulation and aux buffers", with([](auto& d) { d.accumBits = 64, d.auxBuffers = 2; }), {}},
      {"stereo", with([](auto& d) { d.flags |= platform::pfStereo; }), {}},
      {"colour index", with([](auto& d) { d.pixelType = platform::pfTypeColorIndex, d.colorBits = 8; }), {}},
  };
  for (const Case& c : cases) {
    int want = ref.Choose(c.request, c.options);
    EXPECT_EQ(platform::ChoosePixelFormat(0, c.request, c.options), want) << c.what;
    // Asked again (the answer is kept), and with the options' overload.
    EXPECT_EQ(platform::ChoosePixelFormat(0, c.request, c.options), want) << c.what;
    if (c.options == PixelFormatOptions{}) {
      EXPECT_EQ(platform::ChoosePixelFormat(0, c.request), want) << c.what;
    }
  }
}

}  // namespace
