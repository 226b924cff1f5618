// GLX surfaces: the screen's visuals as numbered formats, their
// descriptions, and the choice of the closest GL visual to a window's
// surface request (the visual the window is then created with).
//
// Format 1 is the screen's default visual and formats 2.. are the other
// visuals in the server's order. An indexed default visual of at most 8 bits
// with a writable colormap (PseudoColor, GrayScale, DirectColor) needs a
// palette; deeper screens are true colour whatever their class. An indexed
// request asks for format 1's sizes in colour index. The choice never fails
// while the screen has any GL visual: it ranks every GL visual by how far it
// is from the request and takes the first of the best. Samples or sRGB asked
// for add one ranking stage; each distinct request is ranked once per
// connection and its answer kept.
//
// The visuals' GL attributes are read from the server once, in one GLX
// GetVisualConfigs request (xcb-glx): the values glXGetConfig reports, since
// the client library builds its list from the same reply, but without a
// search of that list (and a getpid in the dispatch library) for each value,
// which cost about 3.8 ms a program on a server with 390 visuals. The client
// library may leave out visuals its driver cannot draw with: a chosen visual
// is confirmed with glXGetConfig(GLX_USE_GL), and one it refuses is dropped
// and the choice made again, so the answer is glXGetConfig's best. Where the
// request fails, every value is asked of glXGetConfig as before.
#include <GL/glx.h>
#include <GL/glxext.h>
#include <X11/Xlib-xcb.h>
#include <xcb/glx.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/backend_shared.h"
#include "platform/x11/x11_internal.h"

namespace platform::x11 {

namespace {
// A visual and, once asked for, its description. Describing every visual up
// front would cost thousands of glXGetConfig calls (each a search of the
// driver's visual list) on a server with hundreds of visuals.
struct Format {
  XVisualInfo info{};
  SurfaceFormat pfd;
  bool described = false;
  int gl = -1;  // GL support as the client library has it: -1 not yet asked
  // The visual's configuration as the server sent it, by GLX attribute;
  // empty when the server sent none (not a GL visual) or was not asked.
  std::vector<std::pair<int, int>> config;
};

struct Cache {
  Display* display = nullptr;
  bool loaded = false;
  bool glx = false;
  bool configsRead = false;  // the server's visual configurations are in Format::config
  std::vector<Format> formats;  // formats[0] is format 1
  // Requests already ranked and their answers: every view asks twice (for
  // its window's visual, then for its context), and many views ask alike.
  struct Choice {
    SurfaceRequest request;
    int format = 0;
  };
  std::vector<Choice> choices;
};
Cache g_cache;

void MaskToBits(unsigned long mask, int& bits, int& shift) {
  if (!mask) {
    bits = shift = 0;
    return;
  }
  shift = std::countr_zero(mask);
  bits = std::popcount(mask);
}

int GlxInt(Display* display, XVisualInfo* vi, int attribute) {
  int value = 0;
  if (glXGetConfig(display, vi, attribute, &value) != 0) return 0;
  return value;
}

// The fixed part of each visual's record in a GetVisualConfigs reply, in
// the protocol's order; tagged attribute-value pairs follow it.
constexpr int kFixedConfigAttributes[] = {
    0 /* visual id */, 0 /* class */, GLX_RGBA, GLX_RED_SIZE, GLX_GREEN_SIZE, GLX_BLUE_SIZE, GLX_ALPHA_SIZE,
    GLX_ACCUM_RED_SIZE, GLX_ACCUM_GREEN_SIZE, GLX_ACCUM_BLUE_SIZE, GLX_ACCUM_ALPHA_SIZE, GLX_DOUBLEBUFFER,
    GLX_STEREO, GLX_BUFFER_SIZE, GLX_DEPTH_SIZE, GLX_STENCIL_SIZE, GLX_AUX_BUFFERS, GLX_LEVEL};
constexpr uint32_t kFixedConfigCount = std::size(kFixedConfigAttributes);

// Reads every visual's configuration of the screen in one request; false
// (and nothing read) when the server does not answer it.
bool ReadServerConfigs(Display* display, int screen, std::vector<Format>& formats) {
  xcb_connection_t* connection = XGetXCBConnection(display);
  if (!connection) return false;
  xcb_glx_get_visual_configs_reply_t* reply = xcb_glx_get_visual_configs_reply(
      connection, xcb_glx_get_visual_configs(connection, uint32_t(screen)), nullptr);
  if (!reply) return false;
  const uint32_t* values = xcb_glx_get_visual_configs_property_list(reply);
  uint32_t stride = reply->num_properties, count = reply->num_visuals;
  bool ok = stride >= kFixedConfigCount &&
            uint64_t(stride) * count <= uint64_t(xcb_glx_get_visual_configs_property_list_length(reply));
  if (ok) {
    std::map<VisualID, Format*> byId;
    for (Format& f : formats) byId[f.info.visualid] = &f;
    for (uint32_t v = 0; v < count; ++v) {
      const uint32_t* record = values + size_t(v) * stride;
      auto it = byId.find(VisualID(record[0]));
      if (it == byId.end()) continue;
      auto& config = it->second->config;
      for (uint32_t k = 2; k < kFixedConfigCount; ++k) config.emplace_back(kFixedConfigAttributes[k], int(record[k]));
      for (uint32_t k = kFixedConfigCount; k + 1 < stride; k += 2)
        if (record[k]) config.emplace_back(int(record[k]), int(record[k + 1]));
    }
  }
  std::free(reply);
  return ok;
}

// A GLX attribute of format index: from the server's configuration when it
// was read (0 for one it did not send, as glXGetConfig gives for those),
// else from glXGetConfig.
int Attr(size_t index, int attribute);

SurfaceFormat Describe(size_t index, bool glx, bool& gl) {
  XVisualInfo& vi = g_cache.formats[index].info;
  SurfaceFormat d;
  d.colorBits = vi.depth;
  MaskToBits(vi.red_mask, d.redBits, d.redShift);
  MaskToBits(vi.green_mask, d.greenBits, d.greenShift);
  MaskToBits(vi.blue_mask, d.blueBits, d.blueShift);
  bool indexed = vi.c_class == PseudoColor || vi.c_class == GrayScale || vi.c_class == StaticColor ||
                 vi.c_class == StaticGray;
  d.indexed = indexed;
  bool writable = vi.c_class == PseudoColor || vi.c_class == GrayScale || vi.c_class == DirectColor;
  d.needsPalette = writable && vi.depth <= 8;
  gl = glx && GlxInt(g_cache.display, &vi, GLX_USE_GL);
  if (gl) {
    d.gl = true;
    d.doubleBuffer = Attr(index, GLX_DOUBLEBUFFER) != 0;
    d.stereo = Attr(index, GLX_STEREO) != 0;
    d.indexed = !Attr(index, GLX_RGBA);
    d.colorBits = Attr(index, GLX_BUFFER_SIZE);
    d.alphaBits = Attr(index, GLX_ALPHA_SIZE);
    d.depthBits = Attr(index, GLX_DEPTH_SIZE);
    d.stencilBits = Attr(index, GLX_STENCIL_SIZE);
    d.auxBuffers = Attr(index, GLX_AUX_BUFFERS);
    d.accumRedBits = Attr(index, GLX_ACCUM_RED_SIZE);
    d.accumGreenBits = Attr(index, GLX_ACCUM_GREEN_SIZE);
    d.accumBlueBits = Attr(index, GLX_ACCUM_BLUE_SIZE);
    d.accumAlphaBits = Attr(index, GLX_ACCUM_ALPHA_SIZE);
    d.accumBits = d.accumRedBits + d.accumGreenBits + d.accumBlueBits + d.accumAlphaBits;
    if (Attr(index, GLX_SAMPLE_BUFFERS) > 0) d.samples = Attr(index, GLX_SAMPLES);
    d.srgb = Attr(index, GLX_FRAMEBUFFER_SRGB_CAPABLE_ARB) != 0;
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
  if (g_cache.glx) g_cache.configsRead = ReadServerConfigs(display, screen, g_cache.formats);
}

int Attr(size_t index, int attribute) {
  Format& f = g_cache.formats[index];
  if (!g_cache.configsRead) return GlxInt(g_cache.display, &f.info, attribute);
  for (auto [a, value] : f.config)
    if (a == attribute) return value;
  return 0;
}

// GL support as the client library has it (one glXGetConfig call a visual).
bool IsGL(Format& f) {
  if (f.gl < 0) f.gl = g_cache.glx && GlxInt(g_cache.display, &f.info, GLX_USE_GL);
  return f.gl;
}

// A candidate for the choice: a GL visual by the server's configurations
// (confirmed with the client library once chosen), else by the client's.
bool MayBeGL(Format& f) {
  if (f.gl >= 0 || !g_cache.configsRead) return IsGL(f);
  return !f.config.empty();
}

const SurfaceFormat& Described(size_t index) {
  Format& f = g_cache.formats[index];
  if (f.described) return f.pfd;
  bool gl = false;
  f.pfd = Describe(index, g_cache.glx, gl);
  f.gl = gl;
  f.described = true;
  // An indexed default visual has no channel masks; its layout is that of
  // the screen's visual of the same depth that has them.
  SurfaceFormat& d = f.pfd;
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

// Samples and sRGB of format index, without describing it in full.
std::pair<int, bool> OptionsOf(size_t index) {
  int samples = Attr(index, GLX_SAMPLE_BUFFERS) > 0 ? Attr(index, GLX_SAMPLES) : 0;
  return {samples, Attr(index, GLX_FRAMEBUFFER_SRGB_CAPABLE_ARB) != 0};
}

// Ranks GL visuals by how far they are from the request, key by key: the
// kind of buffer first, then stencil and alpha buffers when asked for, then
// (when asked for) samples and sRGB, then colour
// and depth sizes, then the extra buffers, then the format number. Each stage
// keeps only the best of the previous one, so only close candidates are
// described in full.
int Rank(const SurfaceRequest& want, bool options) {
  auto attr = [](size_t i, int attribute) { return Attr(i, attribute); };
  auto kind = [&](size_t i) {
    bool rgba = attr(i, GLX_RGBA);
    return std::make_tuple(int(!rgba != want.indexed), int(bool(attr(i, GLX_DOUBLEBUFFER)) != want.doubleBuffer),
                           int(bool(attr(i, GLX_STEREO)) != want.stereo),
                           int(g_cache.formats[i].info.c_class != TrueColor && !want.indexed));
  };
  auto extended = [&](size_t i) {
    auto [samples, srgb] = OptionsOf(i);
    return std::make_tuple(SampleDistance(samples, want.samples), int(srgb != want.srgb));
  };
  auto sizes = [&](size_t i) {
    return std::make_tuple(Distance(attr(i, GLX_BUFFER_SIZE), want.colorBits) +
                               Distance(attr(i, GLX_ALPHA_SIZE), want.alphaBits),
                           Distance(attr(i, GLX_DEPTH_SIZE), want.depthBits));
  };
  auto extras = [&](size_t i) {
    const SurfaceFormat& d = Described(i);
    return Distance(d.stencilBits, want.stencilBits) + Distance(d.accumBits, want.accumBits) +
           Distance(d.auxBuffers, want.auxBuffers);
  };
  std::vector<size_t> candidates;
  for (size_t i = 0; i < g_cache.formats.size(); ++i)
    if (MayBeGL(g_cache.formats[i])) candidates.push_back(i);
  auto keepBest = [&](auto key) { KeepBest(candidates, key); };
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

// An indexed request takes format 1's sizes (what a palette screen's
// default visual has).
SurfaceRequest Resolved(SurfaceRequest want) {
  if (!want.indexed || g_cache.formats.empty()) return want;
  const SurfaceFormat& first = Described(0);
  want.colorBits = first.colorBits;
  want.alphaBits = first.alphaBits;
  want.depthBits = first.depthBits;
  want.stencilBits = first.stencilBits;
  want.accumBits = first.accumBits;
  want.auxBuffers = first.auxBuffers;
  return want;
}
}  // namespace

int glx_ChooseFormat(const SurfaceRequest& request) {
  Load();
  for (const Cache::Choice& c : g_cache.choices)
    if (c.request == request) return c.format;
  SurfaceRequest want = Resolved(request);
  bool options = want.samples != 0 || want.srgb;
  // A visual the client library refuses is no GL visual: choose again
  // without it.
  int format = 0;
  do format = Rank(want, options);
  while (format && !IsGL(g_cache.formats[size_t(format - 1)]));
  g_cache.choices.push_back({request, format});
  return format;
}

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

SurfaceFormat glx_ScreenFormat() {
  if (!x11_State().display) return {};
  Load();
  return g_cache.formats.empty() ? SurfaceFormat{} : Described(0);
}

std::optional<SurfaceFormat> glx_WindowSurface(WindowId window) {
  WindowRecord* record = x11_FindWindow(window);
  if (!record || !record->surface) return std::nullopt;
  if (!record->pixelFormat) return SurfaceFormat{};
  Load();
  return Described(size_t(record->pixelFormat - 1));
}

}  // namespace platform::x11
