// GLX pixel formats: the screen's visuals as numbered formats, their
// descriptions, and the choice of the closest GL visual to a request.
//
// Format 1 is the screen's default visual and formats 2.. are the other
// visuals in the server's order. An indexed default visual of at most 8 bits
// with a writable colormap (PseudoColor, GrayScale, DirectColor) needs a
// palette; deeper screens are true colour whatever their class. The choice
// never fails while the screen has any GL visual: it ranks every GL visual by
// how far it is from the request and takes the first of the best. Options
// (samples, sRGB) add one ranking stage; each distinct request is ranked once
// per connection and its answer kept.
#include <GL/glx.h>
#include <GL/glxext.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/x11/x11_internal.h"

namespace platform::x11 {

namespace {
// A visual and, once asked for, its description. Describing every visual up
// front would cost thousands of glXGetConfig calls (each a search of the
// driver's visual list) on a server with hundreds of visuals.
struct Format {
  XVisualInfo info{};
  PixelFormatDescriptor pfd;
  bool described = false;
  int gl = -1;  // GL support: -1 not yet asked
};

struct Cache {
  Display* display = nullptr;
  bool loaded = false;
  bool glx = false;
  std::vector<Format> formats;  // formats[0] is format 1
  // Requests already ranked and their answers: every view asks twice (for
  // its window's visual, then for its context), and many views ask alike.
  struct Choice {
    PixelFormatDescriptor request;
    std::optional<PixelFormatOptions> options;
    int format = 0;
  };
  std::vector<Choice> choices;
};
Cache g_cache;

void MaskToBits(unsigned long mask, uint8_t& bits, uint8_t& shift) {
  if (!mask) {
    bits = shift = 0;
    return;
  }
  shift = uint8_t(std::countr_zero(mask));
  bits = uint8_t(std::popcount(mask));
}

int GlxInt(Display* display, XVisualInfo* vi, int attribute) {
  int value = 0;
  if (glXGetConfig(display, vi, attribute, &value) != 0) return 0;
  return value;
}

PixelFormatDescriptor Describe(Display* display, XVisualInfo& vi, bool glx, bool& gl) {
  PixelFormatDescriptor d;
  d.flags = pfDrawToWindow;
  d.colorBits = uint8_t(vi.depth);
  MaskToBits(vi.red_mask, d.redBits, d.redShift);
  MaskToBits(vi.green_mask, d.greenBits, d.greenShift);
  MaskToBits(vi.blue_mask, d.blueBits, d.blueShift);
  bool indexed = vi.c_class == PseudoColor || vi.c_class == GrayScale || vi.c_class == StaticColor ||
                 vi.c_class == StaticGray;
  d.pixelType = indexed ? pfTypeColorIndex : pfTypeRGBA;
  bool writable = vi.c_class == PseudoColor || vi.c_class == GrayScale || vi.c_class == DirectColor;
  if (writable && vi.depth <= 8) d.flags |= pfNeedPalette;
  gl = glx && GlxInt(display, &vi, GLX_USE_GL);
  if (gl) {
    d.flags |= pfSupportOpenGL;
    if (GlxInt(display, &vi, GLX_DOUBLEBUFFER)) d.flags |= pfDoubleBuffer;
    if (GlxInt(display, &vi, GLX_STEREO)) d.flags |= pfStereo;
    d.pixelType = GlxInt(display, &vi, GLX_RGBA) ? pfTypeRGBA : pfTypeColorIndex;
    d.colorBits = uint8_t(GlxInt(display, &vi, GLX_BUFFER_SIZE));
    d.alphaBits = uint8_t(GlxInt(display, &vi, GLX_ALPHA_SIZE));
    d.depthBits = uint8_t(GlxInt(display, &vi, GLX_DEPTH_SIZE));
    d.stencilBits = uint8_t(GlxInt(display, &vi, GLX_STENCIL_SIZE));
    d.auxBuffers = uint8_t(GlxInt(display, &vi, GLX_AUX_BUFFERS));
    d.accumRedBits = uint8_t(GlxInt(display, &vi, GLX_ACCUM_RED_SIZE));
    d.accumGreenBits = uint8_t(GlxInt(display, &vi, GLX_ACCUM_GREEN_SIZE));
    d.accumBlueBits = uint8_t(GlxInt(display, &vi, GLX_ACCUM_BLUE_SIZE));
    d.accumAlphaBits = uint8_t(GlxInt(display, &vi, GLX_ACCUM_ALPHA_SIZE));
    d.accumBits = uint8_t(d.accumRedBits + d.accumGreenBits + d.accumBlueBits + d.accumAlphaBits);
  }
  return d;
}

void Load() {
  Display* display = x11_Display();
  if (g_cache.loaded && g_cache.display == display) return;
  g_cache = Cache{};
  g_cache.display = display;
  g_cache.loaded = true;
  int errorBase = 0, eventBase = 0;
  g_cache.glx = glXQueryExtension(display, &errorBase, &eventBase);
  int screen = x11_State().screen;
  XVisualInfo tmpl{};
  tmpl.screen = screen;
  int count = 0;
  XVisualInfo* list = XGetVisualInfo(display, VisualScreenMask, &tmpl, &count);
  VisualID defaultId = XVisualIDFromVisual(DefaultVisual(display, screen));
  std::vector<XVisualInfo> ordered;
  for (int i = 0; i < count; ++i)
    if (list[i].visualid == defaultId) ordered.push_back(list[i]);
  for (int i = 0; i < count; ++i)
    if (list[i].visualid != defaultId) ordered.push_back(list[i]);
  if (list) XFree(list);
  for (XVisualInfo& vi : ordered) {
    Format f;
    f.info = vi;
    g_cache.formats.push_back(f);
  }
}

bool IsGL(Format& f) {
  if (f.gl < 0) f.gl = g_cache.glx && GlxInt(g_cache.display, &f.info, GLX_USE_GL);
  return f.gl;
}

const PixelFormatDescriptor& Described(size_t index) {
  Format& f = g_cache.formats[index];
  if (f.described) return f.pfd;
  bool gl = false;
  f.pfd = Describe(g_cache.display, f.info, g_cache.glx, gl);
  f.gl = gl;
  f.described = true;
  // An indexed default visual has no channel masks; its layout is that of
  // the screen's visual of the same depth that has them.
  PixelFormatDescriptor& d = f.pfd;
  if (index == 0 && !d.redBits && !d.greenBits && !d.blueBits)
    for (const Format& other : g_cache.formats)
      if (other.info.depth == f.info.depth &&
          (other.info.red_mask | other.info.green_mask | other.info.blue_mask)) {
        MaskToBits(other.info.red_mask, d.redBits, d.redShift);
        MaskToBits(other.info.green_mask, d.greenBits, d.greenShift);
        MaskToBits(other.info.blue_mask, d.blueBits, d.blueShift);
        break;
      }
  return f.pfd;
}

int Distance(int have, int want) { return have >= want ? have - want : 2 * (want - have); }

// Samples: the request itself, else the most below it, never more.
int SampleDistance(int have, int want) { return have <= want ? want - have : 1000 + have; }

PixelFormatOptions OptionsOf(size_t index) {
  Display* display = g_cache.display;
  XVisualInfo* vi = &g_cache.formats[index].info;
  PixelFormatOptions o;
  if (GlxInt(display, vi, GLX_SAMPLE_BUFFERS) > 0) o.samples = GlxInt(display, vi, GLX_SAMPLES);
  o.srgb = GlxInt(display, vi, GLX_FRAMEBUFFER_SRGB_CAPABLE_ARB) != 0;
  return o;
}

// Ranks GL visuals by how far they are from the request, key by key: the
// kind of buffer first, then stencil and alpha buffers when asked for, then
// (with options) samples and sRGB, then colour
// and depth sizes, then the extra buffers, then the format number. Each stage
// keeps only the best of the previous one, so only close candidates are
// described in full.
int Rank(const PixelFormatDescriptor& want, const PixelFormatOptions* options) {
  Display* display = g_cache.display;
  auto attr = [&](size_t i, int attribute) { return GlxInt(display, &g_cache.formats[i].info, attribute); };
  auto kind = [&](size_t i) {
    bool rgba = attr(i, GLX_RGBA);
    return std::make_tuple(int((rgba ? pfTypeRGBA : pfTypeColorIndex) != want.pixelType),
                           int(bool(attr(i, GLX_DOUBLEBUFFER)) != bool(want.flags & pfDoubleBuffer)),
                           int(bool(attr(i, GLX_STEREO)) != bool(want.flags & pfStereo)),
                           int(g_cache.formats[i].info.c_class != TrueColor && want.pixelType == pfTypeRGBA));
  };
  auto extended = [&](size_t i) {
    PixelFormatOptions have = OptionsOf(i);
    return std::make_tuple(SampleDistance(have.samples, options->samples), int(have.srgb != options->srgb));
  };
  auto sizes = [&](size_t i) {
    return std::make_tuple(Distance(attr(i, GLX_BUFFER_SIZE), want.colorBits) +
                               Distance(attr(i, GLX_ALPHA_SIZE), want.alphaBits),
                           Distance(attr(i, GLX_DEPTH_SIZE), want.depthBits));
  };
  auto extras = [&](size_t i) {
    const PixelFormatDescriptor& d = Described(i);
    return Distance(d.stencilBits, want.stencilBits) + Distance(d.accumBits, want.accumBits) +
           Distance(d.auxBuffers, want.auxBuffers);
  };
  std::vector<size_t> candidates;
  for (size_t i = 0; i < g_cache.formats.size(); ++i)
    if (IsGL(g_cache.formats[i])) candidates.push_back(i);
  auto keepBest = [&](auto key) {
    std::vector<size_t> best;
    decltype(key(0)) bestKey{};
    for (size_t i : candidates) {
      auto k = key(i);
      if (best.empty() || k < bestKey) {
        best.assign(1, i);
        bestKey = k;
      } else if (k == bestKey) {
        best.push_back(i);
      }
    }
    candidates.swap(best);
  };
  // A stencil or alpha buffer asked for outweighs the exact depth; with
  // none asked for (today's request) every visual ties here.
  auto wanted = [&](size_t i) {
    return std::make_tuple(int(want.stencilBits > 0 && attr(i, GLX_STENCIL_SIZE) == 0),
                           int(want.alphaBits > 0 && attr(i, GLX_ALPHA_SIZE) == 0));
  };
  keepBest(kind);
  keepBest(wanted);
  if (options) keepBest(extended);
  keepBest(sizes);
  keepBest(extras);
  return candidates.empty() ? 0 : int(candidates.front()) + 1;
}

int Choose(const PixelFormatDescriptor& want, const PixelFormatOptions* options) {
  Load();
  std::optional<PixelFormatOptions> key;
  if (options && *options != PixelFormatOptions{}) key = *options;
  for (const Cache::Choice& c : g_cache.choices)
    if (c.request == want && c.options == key) return c.format;
  int format = Rank(want, key ? &*key : nullptr);
  g_cache.choices.push_back({want, key, format});
  return format;
}
}  // namespace

const XVisualInfo* glx_VisualForFormat(int format) {
  Load();
  if (format < 1 || format > int(g_cache.formats.size())) return nullptr;
  return &g_cache.formats[size_t(format - 1)].info;
}

bool glx_Available() {
  Load();
  return g_cache.glx;
}

void glx_Reset() { g_cache = Cache{}; }

}  // namespace platform::x11

namespace platform::x11 {

int glx_DescribePixelFormat(DCHandle, int index, PixelFormatDescriptor* out) {
  Load();
  int count = int(g_cache.formats.size());
  if (index < 1 || index > count) return 0;
  if (out) *out = Described(size_t(index - 1));
  return count;
}

int glx_ChoosePixelFormat(DCHandle, const PixelFormatDescriptor& want) { return Choose(want, nullptr); }

int glx_ChoosePixelFormatWithOptions(DCHandle, const PixelFormatDescriptor& want, const PixelFormatOptions& options) {
  return Choose(want, &options);
}

PixelFormatOptions glx_DescribePixelFormatOptions(DCHandle, int index) {
  Load();
  if (index < 1 || index > int(g_cache.formats.size()) || !IsGL(g_cache.formats[size_t(index - 1)])) return {};
  return OptionsOf(size_t(index - 1));
}

// A window's visual is fixed when it is created: the format it was created
// with is set already, and no other can be.
bool glx_SetPixelFormat(DCHandle dc, int format, const PixelFormatDescriptor&) {
  WindowRecord* record = x11_FindWindow(Window(dc));
  return record && format >= 1 && format == record->pixelFormat;
}

int glx_GetPixelFormat(DCHandle dc) {
  WindowRecord* record = x11_FindWindow(Window(dc));
  return record ? record->pixelFormat : 0;
}

}  // namespace platform::x11
