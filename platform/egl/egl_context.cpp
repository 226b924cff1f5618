// EGL contexts (egl_context.h).
#include "platform/egl/egl_context.h"

#include <EGL/eglext.h>

#include <vector>

#include "platform/backend_shared.h"
#include "platform/egl/egl_config.h"

namespace platform::egl {

namespace {
// The API bound while it lives, the one bound before it afterwards.
class BoundAPI {
 public:
  explicit BoundAPI(EGLenum api) : previous_(eglQueryAPI()) { ok_ = eglBindAPI(api); }
  ~BoundAPI() {
    if (previous_ != EGL_NONE) eglBindAPI(previous_);
  }
  BoundAPI(const BoundAPI&) = delete;
  BoundAPI& operator=(const BoundAPI&) = delete;
  bool Ok() const { return ok_; }

 private:
  EGLenum previous_;
  bool ok_ = false;
};

bool ReleaseAPI(const Display& display, EGLenum api) {
  BoundAPI bound(api);
  return eglGetCurrentContext() == EGL_NO_CONTEXT ||
         eglMakeCurrent(display.handle, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}
}  // namespace

std::optional<Context> CreateContext(const Display& display, EGLConfig config, const ContextRequest& request,
                                     EGLContext share, std::string& error) {
  const bool es = request.api == ContextAPI::openGLES;
  const std::string no = "EGL: no " + DescribeContextRequest(request) + ": ";
  Context context;
  context.api = es ? EGL_OPENGL_ES_API : EGL_OPENGL_API;
  if (!eglBindAPI(context.api)) {
    error = no + (es ? "the driver has no OpenGL ES (" : "the driver has no desktop OpenGL (") + LastErrorName() + ")";
    return std::nullopt;
  }
  if (!(Attrib(display, config, EGL_RENDERABLE_TYPE) & RenderableBit(request))) {
    error = no + "the surface's configuration cannot render it";
    return std::nullopt;
  }
  std::vector<EGLint> attribs;
  if (request.major != 0 || request.minor != 0 || request.debug || es) {
    if (!display.SupportsContextAttributes()) {
      error = no + "the driver offers neither EGL 1.5 nor EGL_KHR_create_context";
      return std::nullopt;
    }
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
  }
  attribs.push_back(EGL_NONE);
  context.handle = eglCreateContext(display.handle, config, share, attribs.data());
  if (context.handle == EGL_NO_CONTEXT) {
    error = no + "the driver refused it (" + LastErrorName() + ")";
    return std::nullopt;
  }
  return context;
}

bool MakeCurrent(const Display& display, const Context& context, EGLSurface surface) {
  eglBindAPI(context.api);
  return eglMakeCurrent(display.handle, surface, surface, context.handle);
}

bool IsCurrent(const Context& context, EGLSurface surface) {
  BoundAPI bound(context.api);
  return eglGetCurrentContext() == context.handle &&
         (surface == EGL_NO_SURFACE || eglGetCurrentSurface(EGL_DRAW) == surface);
}

bool Release(const Display& display, const Context& context) {
  BoundAPI bound(context.api);
  return eglGetCurrentContext() != context.handle ||
         eglMakeCurrent(display.handle, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool ReleaseAll(const Display& display) {
  bool es = ReleaseAPI(display, EGL_OPENGL_ES_API);
  return ReleaseAPI(display, EGL_OPENGL_API) && es;
}

void Finish(const Context& context) {
  eglBindAPI(context.api);
  eglWaitClient();
}

void DestroyContext(const Display& display, const Context& context) {
  Release(display, context);
  eglDestroyContext(display.handle, context.handle);
}

bool AnyContextCurrent() {
  for (EGLenum api : {EGL_OPENGL_API, EGL_OPENGL_ES_API}) {
    BoundAPI bound(api);
    if (eglGetCurrentContext() != EGL_NO_CONTEXT) return true;
  }
  return false;
}

}  // namespace platform::egl
