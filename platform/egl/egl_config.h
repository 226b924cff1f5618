// The EGL layer's configurations: their attributes, the surface format a
// window's surface gets from one, and the choice of one for a surface
// request (platform.h's SurfaceRequest; offscreen options are one too) in
// two ways: pbuffers take the RGBA8 configuration with depth that has the
// most samples at or below the request, then the stencil and alpha bits
// asked for (at least, else the most offered); windows rank every
// configuration that draws into them as the X11 backend ranks its visuals
// (the closest). Inside the platform layer only (Linux builds).
#pragma once

#include <EGL/egl.h>

#include <vector>

#include "platform/egl/egl_display.h"
#include "platform/platform.h"

namespace platform::egl {

// A configuration's attribute (0 when it cannot be read).
EGLint Attrib(const Display& display, EGLConfig config, EGLint attribute);
// Its samples a pixel, 0 without sample buffers.
int Samples(const Display& display, EGLConfig config);
// What a window surface of config is: true colour, double-buffered, its
// sizes, samples, and sRGB where the display offers it.
SurfaceFormat Describe(const Display& display, EGLConfig config);
// The EGL_RENDERABLE_TYPE bit a context of request needs.
EGLint RenderableBit(const ContextRequest& request);

// The pbuffer configuration for request (samples, stencilBits, alphaBits),
// among the RGBA8 ones with a 24-bit depth buffer that render with
// renderable, in EGL's order (fewest samples, depth and stencil bits
// first): the most samples at or below the request, then the fewest stencil
// and alpha bits missing; ties go to the first, so with nothing asked it is
// the first. Raises Error ("EGL: no RGBA8 pbuffer configuration ...") when
// there is none.
EGLConfig ChoosePbufferConfig(const Display& display, const SurfaceRequest& request, EGLint renderable);

// The configurations that draw desktop OpenGL into windows in RGB, in EGL's
// order.
std::vector<EGLConfig> WindowConfigs(const Display& display);
// The index in configs of the closest to request, ranked as the X11 visuals
// are: asked-for stencil and alpha buffers first, then (with options) the
// samples, then colour and depth sizes, then the stencil size, then the
// order; -1 for an empty list.
int RankConfigs(const Display& display, const std::vector<EGLConfig>& configs, const SurfaceRequest& request,
                bool options);

}  // namespace platform::egl
