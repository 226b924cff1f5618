// EGL configurations: attributes, formats and their choice (egl_config.h).
#include "platform/egl/egl_config.h"

#include <EGL/eglext.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "platform/backend_shared.h"

namespace platform::egl {

EGLint Attrib(const Display& display, EGLConfig config, EGLint attribute) {
  EGLint value = 0;
  eglGetConfigAttrib(display.handle, config, attribute, &value);
  return value;
}

int Samples(const Display& display, EGLConfig config) {
  return Attrib(display, config, EGL_SAMPLE_BUFFERS) > 0 ? Attrib(display, config, EGL_SAMPLES) : 0;
}

SurfaceFormat Describe(const Display& display, EGLConfig config) {
  auto attr = [&](EGLint a) { return Attrib(display, config, a); };
  SurfaceFormat d;
  d.gl = d.doubleBuffer = true;
  d.redBits = attr(EGL_RED_SIZE);
  d.greenBits = attr(EGL_GREEN_SIZE);
  d.blueBits = attr(EGL_BLUE_SIZE);
  d.alphaBits = attr(EGL_ALPHA_SIZE);
  d.blueShift = 0;
  d.greenShift = d.blueBits;
  d.redShift = d.blueBits + d.greenBits;
  d.alphaShift = d.alphaBits ? d.redShift + d.redBits : 0;
  d.colorBits = attr(EGL_BUFFER_SIZE);
  d.depthBits = attr(EGL_DEPTH_SIZE);
  d.stencilBits = attr(EGL_STENCIL_SIZE);
  d.samples = Samples(display, config);
  d.srgb = display.SupportsColorspace();  // any window surface can be made sRGB
  return d;
}

EGLint RenderableBit(const ContextRequest& request) {
  if (request.api != ContextAPI::openGLES) return EGL_OPENGL_BIT;
  return request.major >= 3 ? EGL_OPENGL_ES3_BIT_KHR : request.major == 2 ? EGL_OPENGL_ES2_BIT : EGL_OPENGL_ES_BIT;
}

namespace {
// How far a configuration's value misses a request: 0 when it has at least
// as many (stencil, alpha bits), else the bits it lacks.
int Shortfall(EGLint have, int asked) { return have >= asked ? 0 : asked - have; }
int Distance(int have, int want) { return have >= want ? have - want : 2 * (want - have); }
int SampleDistance(int have, int want) { return have <= want ? want - have : 1000 + have; }
}  // namespace

EGLConfig ChoosePbufferConfig(const Display& display, const SurfaceRequest& request, EGLint renderable) {
  const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, renderable,
                           EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                           EGL_DEPTH_SIZE, 24, EGL_NONE};
  const std::string none = std::string("EGL: no RGBA8 pbuffer configuration with a depth buffer for ") +
                           (renderable == EGL_OPENGL_BIT ? "desktop OpenGL" : "this OpenGL ES version");
  EGLint count = 0;
  if (!eglChooseConfig(display.handle, wanted, nullptr, 0, &count) || count < 1) throw Error(none);
  std::vector<EGLConfig> configs(static_cast<size_t>(count));
  if (!eglChooseConfig(display.handle, wanted, configs.data(), count, &count) || count < 1) throw Error(none);
  configs.resize(size_t(count));
  EGLConfig best = nullptr;
  int bestSamples = -1, bestShort = 0;
  for (EGLConfig config : configs) {
    int samples = Attrib(display, config, EGL_SAMPLES);
    if (samples > std::max(request.samples, 0)) continue;
    int shortfall = Shortfall(Attrib(display, config, EGL_STENCIL_SIZE), request.stencilBits) +
                    Shortfall(Attrib(display, config, EGL_ALPHA_SIZE), request.alphaBits);
    if (samples > bestSamples || (samples == bestSamples && shortfall < bestShort)) {
      best = config;
      bestSamples = samples;
      bestShort = shortfall;
    }
  }
  return best ? best : configs[0];
}

std::vector<EGLConfig> WindowConfigs(const Display& display) {
  EGLint count = 0;
  eglGetConfigs(display.handle, nullptr, 0, &count);
  std::vector<EGLConfig> all(size_t(std::max(count, 0)));
  if (count > 0) eglGetConfigs(display.handle, all.data(), count, &count);
  all.resize(size_t(std::max(count, 0)));
  std::vector<EGLConfig> windows;
  for (EGLConfig config : all)
    if ((Attrib(display, config, EGL_SURFACE_TYPE) & EGL_WINDOW_BIT) &&
        (Attrib(display, config, EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) &&
        Attrib(display, config, EGL_COLOR_BUFFER_TYPE) == EGL_RGB_BUFFER && Attrib(display, config, EGL_RED_SIZE) > 0)
      windows.push_back(config);
  return windows;
}

int RankConfigs(const Display& display, const std::vector<EGLConfig>& configs, const SurfaceRequest& want,
                bool options) {
  std::vector<size_t> candidates;
  for (size_t i = 0; i < configs.size(); ++i) candidates.push_back(i);
  auto attr = [&](size_t i, EGLint attribute) { return Attrib(display, configs[i], attribute); };
  auto keepBest = [&](auto key) { KeepBest(candidates, key); };
  keepBest([&](size_t i) {
    return std::make_tuple(int(want.stencilBits > 0 && attr(i, EGL_STENCIL_SIZE) == 0),
                           int(want.alphaBits > 0 && attr(i, EGL_ALPHA_SIZE) == 0));
  });
  if (options) keepBest([&](size_t i) { return SampleDistance(Samples(display, configs[i]), want.samples); });
  keepBest([&](size_t i) {
    return std::make_tuple(Distance(attr(i, EGL_BUFFER_SIZE), want.colorBits) +
                               Distance(attr(i, EGL_ALPHA_SIZE), want.alphaBits),
                           Distance(attr(i, EGL_DEPTH_SIZE), want.depthBits));
  });
  keepBest([&](size_t i) { return Distance(attr(i, EGL_STENCIL_SIZE), want.stencilBits); });
  return candidates.empty() ? -1 : int(candidates.front());
}

}  // namespace platform::egl
