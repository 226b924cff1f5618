// GLX pixel formats: the screen's visuals as numbered formats, their
// descriptions, and the choice of the closest GL visual to a request.
//
// Format 1 is the screen's default visual and formats 2.. are the other
// visuals in the server's order. An indexed default visual of at most 8 bits
// with a writable colormap (PseudoColor, GrayScale, DirectColor) needs a
// palette; deeper screens are true colour whatever their class. The choice
// never fails while the screen has any GL visual: it ranks every GL visual by
// how far it is from the request and takes the first of the best.
#include <GL/glx.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "platform/x11/x11_internal.h"

namespace platform::x11 {

namespace {
struct Format {
  XVisualInfo info{};
  PixelFormatDescriptor pfd;
  bool gl = false;
};

struct Cache {
  Display* display = nullptr;
  bool loaded = false;
  bool glx = false;
  std::vector<Format> formats;  // formats[0] is format 1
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
    f.pfd = Describe(display, vi, g_cache.glx, f.gl);
    g_cache.formats.push_back(f);
  }
  // An indexed default visual has no channel masks; its layout is that of
  // the screen's visual of the same depth that has them.
  if (!g_cache.formats.empty()) {
    PixelFormatDescriptor& first = g_cache.formats[0].pfd;
    if (!first.redBits && !first.greenBits && !first.blueBits)
      for (const Format& f : g_cache.formats)
        if (f.info.depth == g_cache.formats[0].info.depth && (f.info.red_mask | f.info.green_mask | f.info.blue_mask)) {
          first.redBits = f.pfd.redBits, first.redShift = f.pfd.redShift;
          first.greenBits = f.pfd.greenBits, first.greenShift = f.pfd.greenShift;
          first.blueBits = f.pfd.blueBits, first.blueShift = f.pfd.blueShift;
          break;
        }
  }
}

int Distance(int have, int want) { return have >= want ? have - want : 2 * (want - have); }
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

namespace platform {
using namespace x11;

int DescribePixelFormat(DCHandle, int index, PixelFormatDescriptor* out) {
  Load();
  int count = int(g_cache.formats.size());
  if (index < 1 || index > count) return 0;
  if (out) *out = g_cache.formats[size_t(index - 1)].pfd;
  return count;
}

int ChoosePixelFormat(DCHandle, const PixelFormatDescriptor& want) {
  Load();
  int best = 0;
  std::tuple<int, int, int, int, int, int, int, int> bestScore{};
  for (size_t i = 0; i < g_cache.formats.size(); ++i) {
    const Format& f = g_cache.formats[i];
    if (!f.gl) continue;
    const PixelFormatDescriptor& d = f.pfd;
    bool wantDouble = want.flags & pfDoubleBuffer;
    auto score = std::make_tuple(
        int(d.pixelType != want.pixelType),
        int(bool(d.flags & pfDoubleBuffer) != wantDouble),
        int(bool(d.flags & pfStereo) != bool(want.flags & pfStereo)),
        int(f.info.c_class != TrueColor && want.pixelType == pfTypeRGBA),
        Distance(d.colorBits, want.colorBits) + Distance(d.alphaBits, want.alphaBits),
        Distance(d.depthBits, want.depthBits),
        Distance(d.stencilBits, want.stencilBits) + Distance(d.accumBits, want.accumBits) +
            Distance(d.auxBuffers, want.auxBuffers),
        int(i));
    if (!best || score < bestScore) {
      best = int(i) + 1;
      bestScore = score;
    }
  }
  return best;
}

bool SetPixelFormat(DCHandle dc, int format, const PixelFormatDescriptor&) {
  WindowRecord* record = x11_FindWindow(Window(dc));
  if (!record || format < 1 || format != record->pixelFormat) return false;
  if (record->setFormat && record->setFormat != format) return false;
  record->setFormat = format;
  return true;
}

}  // namespace platform
