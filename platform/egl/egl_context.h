// The EGL layer's contexts: one made from platform.h's ContextRequest on a
// configuration (the legacy context, or one of a version, profile and debug
// flag through EGL 1.5 or EGL_KHR_create_context, desktop OpenGL or OpenGL
// ES under its client API, sharing objects with another), bound to a
// surface under its API, released, destroyed. EGL keeps a current context
// per client API; these calls bind the context's API first. Refusals are
// said as "EGL: no <the request>: why". Inside the platform layer only
// (Linux builds). Lacks: robustness and reset notification attributes.
#pragma once

#include <EGL/egl.h>

#include <optional>
#include <string>

#include "platform/egl/egl_display.h"
#include "platform/platform.h"

namespace platform::egl {

// A context and the client API it renders with.
struct Context {
  EGLContext handle = EGL_NO_CONTEXT;
  EGLenum api = EGL_OPENGL_API;
};

// A context as request asks (its shareWith is not looked at: share is the
// context whose objects it shares, EGL_NO_CONTEXT for none) for surfaces of
// config. None when the driver lacks the API, cannot take the request's
// attributes, config cannot render it, or the driver refuses it; error then
// says why ("EGL: no 4.6 core context: the driver refused it
// (EGL_BAD_MATCH)").
std::optional<Context> CreateContext(const Display& display, EGLConfig config, const ContextRequest& request,
                                     EGLContext share, std::string& error);
// Binds context to surface (drawing and reading) under its API.
bool MakeCurrent(const Display& display, const Context& context, EGLSurface surface);
// Whether context is the calling thread's current one of its API (and, when
// surface is given, draws into it).
bool IsCurrent(const Context& context, EGLSurface surface = EGL_NO_SURFACE);
// Unbinds context when it is current; true when it is not current afterwards.
bool Release(const Display& display, const Context& context);
// Unbinds the calling thread's current context of every client API.
bool ReleaseAll(const Display& display);
// Waits until the GL calls made in context, current, are done (eglWaitClient
// under its API).
void Finish(const Context& context);
// Destroys context, unbinding it first when it is current.
void DestroyContext(const Display& display, const Context& context);
// Whether any EGL context of any API is bound to the calling thread.
bool AnyContextCurrent();

}  // namespace platform::egl
