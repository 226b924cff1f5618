// Offscreen drawing on EGL: a pbuffer surface with an OpenGL context of its
// own, RGBA 8-8-8-8 with a 24-bit depth buffer: the legacy context, or one
// of a version, profile and debug flag through EGL_KHR_create_context (or
// EGL 1.5), or an OpenGL ES context (EGL_OPENGL_ES_API) of a version, on a
// configuration that can render it, with the samples, stencil and alpha bits
// asked for (or the nearest below), with an sRGB colour buffer through
// EGL_KHR_gl_colorspace (or EGL 1.5) when asked for.
//
// Needs: libEGL and a driver behind it. Mesa's surfaceless platform comes
// first, as it needs no display and no device node; then the first EGL
// device; then the X display named by DISPLAY through EGL's X11 platform.
// The EGL display is opened with the first surface and stays open for the
// process: Mesa loses a small allocation when its display is terminated
// (it unloads the driver first), and later surfaces start faster. Lacks:
// shared contexts; a resize makes a new pbuffer for the same context (and
// colour encoding), so GL objects an application made survive.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend_shared.h"
#include "platform/handle_table.h"
#include "platform/platform.h"

namespace platform {
namespace {

struct Offscreen {
  EGLConfig config = nullptr;
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;
  int width = 0, height = 0;
  bool srgb = false;  // the pbuffers are made with the sRGB colour space
  EGLenum api = EGL_OPENGL_API;  // the client API of the context, bound with it
};

EGLDisplay g_display = EGL_NO_DISPLAY;
std::string g_lastError;
// The surfaces by id: a stale or foreign id finds none.
HandleTable<Offscreen, OffscreenHandle> g_surfaces;

std::string ErrorName(EGLint error) {
  switch (error) {
    case EGL_SUCCESS: return "no error reported";
    case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
    case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
    case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
    case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
  }
  return "EGL error " + std::to_string(error);
}

bool HasClientExtension(const char* name) {
  const char* list = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!list) return false;
  size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

// Initializes display; on failure records why under label and returns false.
bool Initialize(EGLDisplay display, const char* label, std::string& why) {
  if (display == EGL_NO_DISPLAY) {
    why += std::string(why.empty() ? "" : "; ") + label + ": " + ErrorName(eglGetError());
    return false;
  }
  if (!eglInitialize(display, nullptr, nullptr)) {
    why += std::string(why.empty() ? "" : "; ") + label + ": " + ErrorName(eglGetError());
    return false;
  }
  return true;
}

EGLDisplay OpenDisplay() {
  std::string why;
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  bool platforms = getPlatformDisplay && HasClientExtension("EGL_EXT_platform_base");
  if (!platforms) {
    why = "no EGL driver offers platform displays";
  } else if (HasClientExtension("EGL_MESA_platform_surfaceless")) {
    EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (Initialize(d, "surfaceless platform", why)) return d;
  } else {
    why = "surfaceless platform: not offered";
  }
  if (!platforms) {
    const char* name = std::getenv("DISPLAY");
    why += name && *name ? std::string("; display ") + name + ": not usable without EGL platforms"
                         : "; display: DISPLAY is not set";
    throw Error("EGL: cannot render offscreen, no EGL device and no display (" + why + ")");
  }

  auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
  EGLDeviceEXT device = nullptr;
  EGLint devices = 0;
  if (HasClientExtension("EGL_EXT_platform_device") && queryDevices && queryDevices(1, &device, &devices) &&
      devices > 0) {
    EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, device, nullptr);
    if (Initialize(d, "EGL device", why)) return d;
  } else {
    why += "; EGL device: none found";
  }

  const char* name = std::getenv("DISPLAY");
  if (name && *name && HasClientExtension("EGL_EXT_platform_x11")) {
    EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_X11_EXT, EGL_DEFAULT_DISPLAY, nullptr);
    if (Initialize(d, (std::string("X display ") + name).c_str(), why)) return d;
  } else {
    why += "; display: DISPLAY is not set";
  }
  throw Error("EGL: cannot render offscreen, no EGL device and no display (" + why + ")");
}

// A pbuffer of config; with srgb, in the sRGB colour space (then
// EGL_NO_SURFACE when the driver refuses that, so the caller can fall back).
EGLSurface CreatePbuffer(EGLConfig config, int width, int height, bool srgb) {
  const EGLint linear[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  const EGLint encoded[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_GL_COLORSPACE, EGL_GL_COLORSPACE_SRGB,
                            EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(g_display, config, srgb ? encoded : linear);
  if (surface == EGL_NO_SURFACE && !srgb)
    throw Error("EGL: cannot create a " + std::to_string(width) + "x" + std::to_string(height) +
                " pbuffer: " + ErrorName(eglGetError()));
  return surface;
}

Offscreen* Get(OffscreenHandle handle) { return g_surfaces.Find(handle); }

EGLint ConfigAttrib(EGLConfig config, EGLint attribute) {
  EGLint value = 0;
  eglGetConfigAttrib(g_display, config, attribute, &value);
  return value;
}

// How far a configuration's value misses a request: 0 when it has at least
// as many (stencil, alpha bits), else the bits it lacks.
int Shortfall(EGLint have, int asked) { return have >= asked ? 0 : asked - have; }

// The configuration for options, among the RGBA8 ones with depth in EGL's
// order (fewest samples, depth and stencil bits first): the most samples at
// or below the request, then the fewest stencil and alpha bits missing; ties
// go to the first. With nothing asked that is the first configuration.
// renderable: the EGL_RENDERABLE_TYPE bit of the context's API and version.
EGLConfig ChooseConfig(const OffscreenOptions& options, EGLint renderable) {
  const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, renderable,
                           EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                           EGL_DEPTH_SIZE, 24, EGL_NONE};
  const std::string none = std::string("EGL: no RGBA8 pbuffer configuration with a depth buffer for ") +
                           (renderable == EGL_OPENGL_BIT ? "desktop OpenGL" : "this OpenGL ES version");
  EGLint count = 0;
  if (!eglChooseConfig(g_display, wanted, nullptr, 0, &count) || count < 1) throw Error(none);
  std::vector<EGLConfig> configs(static_cast<size_t>(count));
  if (!eglChooseConfig(g_display, wanted, configs.data(), count, &count) || count < 1) throw Error(none);
  configs.resize(size_t(count));
  EGLConfig best = nullptr;
  int bestSamples = -1, bestShort = 0;
  for (EGLConfig config : configs) {
    int samples = ConfigAttrib(config, EGL_SAMPLES);
    if (samples > std::max(options.samples, 0)) continue;
    int shortfall = Shortfall(ConfigAttrib(config, EGL_STENCIL_SIZE), options.stencilBits) +
                    Shortfall(ConfigAttrib(config, EGL_ALPHA_SIZE), options.alphaBits);
    if (samples > bestSamples || (samples == bestSamples && shortfall < bestShort)) {
      best = config;
      bestSamples = samples;
      bestShort = shortfall;
    }
  }
  return best ? best : configs[0];
}

bool HasDisplayExtension(const char* name) {
  const char* list = eglQueryString(g_display, EGL_EXTENSIONS);
  return list && ListHasWord(list, name);
}

int DisplayVersion() {
  const char* version = eglQueryString(g_display, EGL_VERSION);
  int major = 0, minor = 0;
  if (version) std::sscanf(version, "%d.%d", &major, &minor);
  return major * 10 + minor;
}

// Releases the calling thread's current context of api, if any; the API
// bound afterwards is desktop OpenGL, as before any ES surface.
bool ReleaseCurrent(EGLenum api) {
  eglBindAPI(api);
  bool released = eglGetCurrentContext() == EGL_NO_CONTEXT ||
                  eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglBindAPI(EGL_OPENGL_API);
  return released;
}

bool SupportsColorspace() { return DisplayVersion() >= 15 || HasDisplayExtension("EGL_KHR_gl_colorspace"); }

// The context for request, EGL_NO_CONTEXT with g_lastError set when the
// driver refuses it or cannot take such a request.
EGLContext CreateContext(EGLConfig config, const ContextRequest& request) {
  const bool es = request.api == ContextAPI::openGLES;
  if (request.major == 0 && request.minor == 0 && !request.debug && !es) {
    EGLContext context = eglCreateContext(g_display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT) throw Error("EGL: cannot create a context: " + ErrorName(eglGetError()));
    return context;
  }
  if (DisplayVersion() < 15 && !HasDisplayExtension("EGL_KHR_create_context")) {
    g_lastError = "EGL: no " + DescribeContextRequest(request) +
                  ": the driver offers neither EGL 1.5 nor EGL_KHR_create_context";
    return EGL_NO_CONTEXT;
  }
  std::vector<EGLint> attribs;
  if (request.major != 0 || request.minor != 0) {
    attribs.insert(attribs.end(), {EGL_CONTEXT_MAJOR_VERSION_KHR, request.major, EGL_CONTEXT_MINOR_VERSION_KHR,
                                   request.minor});
    if (!es && request.major * 10 + request.minor >= 32)
      attribs.insert(attribs.end(), {EGL_CONTEXT_OPENGL_PROFILE_MASK_KHR,
                                     request.profile == ContextProfile::core
                                         ? EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT_KHR
                                         : EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT_KHR});
  }
  if (request.debug) attribs.insert(attribs.end(), {EGL_CONTEXT_FLAGS_KHR, EGL_CONTEXT_OPENGL_DEBUG_BIT_KHR});
  attribs.push_back(EGL_NONE);
  EGLContext context = eglCreateContext(g_display, config, EGL_NO_CONTEXT, attribs.data());
  if (context == EGL_NO_CONTEXT)
    g_lastError = "EGL: no " + DescribeContextRequest(request) + ": the driver refused it (" +
                  ErrorName(eglGetError()) + ")";
  return context;
}

}  // namespace

std::string LastOffscreenError() { return g_lastError; }

void* egl_GetProcAddress(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

bool egl_AnyContextCurrent() { return eglGetCurrentContext() != EGL_NO_CONTEXT; }

OffscreenOptions DescribeOffscreen(OffscreenHandle handle) {
  Offscreen* s = Get(handle);
  if (!s) return {};
  OffscreenOptions got;
  got.samples = ConfigAttrib(s->config, EGL_SAMPLES);
  got.stencilBits = ConfigAttrib(s->config, EGL_STENCIL_SIZE);
  got.alphaBits = ConfigAttrib(s->config, EGL_ALPHA_SIZE);
  EGLint space = EGL_GL_COLORSPACE_LINEAR;
  got.srgb = s->srgb && eglQuerySurface(g_display, s->surface, EGL_GL_COLORSPACE, &space) &&
             space == EGL_GL_COLORSPACE_SRGB;
  return got;
}

OffscreenHandle CreateOffscreen(int width, int height, const OffscreenOptions& options,
                                const ContextRequest& request) {
  g_lastError.clear();
  if (width <= 0 || height <= 0)
    throw Error("EGL: cannot create a " + std::to_string(width) + "x" + std::to_string(height) + " surface");
  if (g_display == EGL_NO_DISPLAY) g_display = OpenDisplay();
  Offscreen s;
  try {
    if (request.api == ContextAPI::openGLES) {
      s.api = EGL_OPENGL_ES_API;
      if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        g_lastError = "EGL: no " + DescribeContextRequest(request) + ": the driver has no OpenGL ES (" +
                      ErrorName(eglGetError()) + ")";
        return 0;
      }
      EGLint renderable = request.major >= 3   ? EGL_OPENGL_ES3_BIT_KHR
                          : request.major == 2 ? EGL_OPENGL_ES2_BIT
                                               : EGL_OPENGL_ES_BIT;
      try {
        s.config = ChooseConfig(options, renderable);
      } catch (const Error& e) {  // a driver without ES configurations refuses the request
        g_lastError = "EGL: no " + DescribeContextRequest(request) + ": " + e.Message().substr(5);
        return 0;
      }
    } else {
      s.config = ChooseConfig(options, EGL_OPENGL_BIT);
      if (!eglBindAPI(EGL_OPENGL_API))
        throw Error("EGL: desktop OpenGL is not available: " + ErrorName(eglGetError()));
    }
    s.context = CreateContext(s.config, request);
    if (s.context == EGL_NO_CONTEXT) return 0;
    s.srgb = options.srgb && SupportsColorspace();
    s.surface = CreatePbuffer(s.config, width, height, s.srgb);
    if (s.surface == EGL_NO_SURFACE) {  // no sRGB pbuffer of this configuration
      s.srgb = false;
      s.surface = CreatePbuffer(s.config, width, height, false);
    }
    s.width = width;
    s.height = height;
    return g_surfaces.Add(s);
  } catch (...) {
    if (s.surface != EGL_NO_SURFACE) eglDestroySurface(g_display, s.surface);
    if (s.context != EGL_NO_CONTEXT) eglDestroyContext(g_display, s.context);
    throw;
  }
}

void ResizeOffscreen(OffscreenHandle handle, int width, int height) {
  Offscreen* s = Get(handle);
  if (!s) throw Error("EGL: cannot resize offscreen surface " + DescribeHandle(handle) + ": there is no such surface");
  if (s->width == width && s->height == height) return;
  if (width <= 0 || height <= 0)
    throw Error("EGL: cannot resize a surface to " + std::to_string(width) + "x" + std::to_string(height));
  EGLSurface surface = CreatePbuffer(s->config, width, height, s->srgb);
  if (surface == EGL_NO_SURFACE)
    throw Error("EGL: cannot create a " + std::to_string(width) + "x" + std::to_string(height) +
                " sRGB pbuffer: " + ErrorName(eglGetError()));
  eglBindAPI(s->api);
  if (eglGetCurrentSurface(EGL_DRAW) == s->surface)
    eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroySurface(g_display, s->surface);
  s->surface = surface;
  s->width = width;
  s->height = height;
}

void DestroyOffscreen(OffscreenHandle handle) {
  std::optional<Offscreen> s = g_surfaces.Take(handle);
  if (!s) return;
  eglBindAPI(s->api);
  if (eglGetCurrentContext() == s->context)
    eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroySurface(g_display, s->surface);
  eglDestroyContext(g_display, s->context);
}

// 0 unbinds; a stale or foreign id is refused and changes nothing.
bool MakeOffscreenCurrent(OffscreenHandle handle) {
  if (g_display == EGL_NO_DISPLAY) return handle == 0;
  // EGL keeps a current context per client API, released under that API.
  if (!handle) return ReleaseCurrent(EGL_OPENGL_ES_API) && ReleaseCurrent(EGL_OPENGL_API);
  Offscreen* s = Get(handle);
  if (!s) return false;
  eglBindAPI(s->api);
  return eglMakeCurrent(g_display, s->surface, s->surface, s->context);
}

bool IsOffscreenCurrent(OffscreenHandle handle) {
  Offscreen* s = Get(handle);
  if (!s) return false;
  eglBindAPI(s->api);
  return eglGetCurrentContext() == s->context && eglGetCurrentSurface(EGL_DRAW) == s->surface;
}

void FinishOffscreen(OffscreenHandle handle) {
  if (IsOffscreenCurrent(handle)) eglWaitClient();
}

}  // namespace platform
