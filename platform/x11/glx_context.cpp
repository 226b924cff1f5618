// GLX rendering contexts: legacy direct contexts made for a window's visual, contexts of a given version,
// profile and debug flag through GLX_ARB_create_context (looked up in the
// extension string before its entry point is fetched), OpenGL ES contexts
// through GLX_EXT_create_context_es2_profile (ES 2.0) or
// GLX_EXT_create_context_es_profile (any ES version), object sharing
// between contexts, binding and buffer swaps.
// A protocol error from a GLX request (BadMatch, a missing extension) is
// trapped and reported as a failed result, never as a fatal X error; the
// reason a context could not be made is kept for LastContextError().
#include <GL/glx.h>
#include <GL/glxext.h>

#include <vector>

#include "platform/backend_shared.h"
#include "platform/handle_table.h"
#include "platform/x11/x11_internal.h"

namespace platform::x11 {
namespace {
// Contexts by id, each with the visual it was made for, to refuse binding it
// to a window of another visual (which GLX answers with BadMatch).
struct ContextRecord {
  GLXContext context = nullptr;
  VisualID visual = 0;
};
HandleTable<ContextRecord, ContextId> g_contexts;
std::string g_lastError;

// Runs create, which makes a context, under an X error trap: a context made
// despite a protocol error is destroyed, and a failure sets why.
template <class Create>
GLXContext Trapped(Display* display, Create create, std::string& why) {
  x11_BeginErrorTrap();
  GLXContext rc = create();
  std::optional<XErrorEvent> error = x11_EndErrorTrap();
  if (error && rc) {
    glXDestroyContext(display, rc);
    rc = nullptr;
  }
  if (!rc) why = "the driver refused it (" + (error ? x11_DescribeError(*error) : std::string("no context")) + ")";
  return rc;
}

// The FBConfig behind a visual: versioned contexts are made from configs.
GLXFBConfig ConfigForVisual(Display* display, VisualID visual) {
  int count = 0;
  GLXFBConfig* configs = glXGetFBConfigs(display, x11_State().screen, &count);
  GLXFBConfig found = nullptr;
  for (int i = 0; i < count && !found; ++i) {
    int id = 0;
    if (glXGetFBConfigAttrib(display, configs[i], GLX_VISUAL_ID, &id) == Success && VisualID(id) == visual)
      found = configs[i];
  }
  if (configs) XFree(configs);
  return found;
}

GLXContext CreateVersioned(Display* display, const XVisualInfo& vi, GLXContext share, const ContextRequest& r,
                           std::string& why) {
  if (!glx_HasExtension("GLX_ARB_create_context")) {
    why = "the server does not offer GLX_ARB_create_context";
    return nullptr;
  }
  const bool es = r.api == ContextAPI::openGLES;
  if (es && !glx_HasExtension("GLX_EXT_create_context_es2_profile") &&
      !glx_HasExtension("GLX_EXT_create_context_es_profile")) {
    why = "the server offers neither GLX_EXT_create_context_es2_profile nor GLX_EXT_create_context_es_profile";
    return nullptr;
  }
  if (es && !(r.major == 2 && r.minor == 0) && !glx_HasExtension("GLX_EXT_create_context_es_profile")) {
    why = "the server offers only OpenGL ES 2.0 (GLX_EXT_create_context_es2_profile)";
    return nullptr;
  }
  if (!es && r.profile == ContextProfile::core && !glx_HasExtension("GLX_ARB_create_context_profile")) {
    why = "the server does not offer GLX_ARB_create_context_profile";
    return nullptr;
  }
  auto create = reinterpret_cast<PFNGLXCREATECONTEXTATTRIBSARBPROC>(
      glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
  GLXFBConfig config = create ? ConfigForVisual(display, vi.visualid) : nullptr;
  if (!config) {
    why = create ? "the window's visual has no FBConfig" : "glXCreateContextAttribsARB is missing";
    return nullptr;
  }
  // Version 0.0 with the debug flag: the driver's default version.
  // An ES context's profile bit is the same in both ES extensions.
  std::vector<int> attribs;
  if (r.major || r.minor || es)
    attribs = {GLX_CONTEXT_MAJOR_VERSION_ARB, r.major, GLX_CONTEXT_MINOR_VERSION_ARB, r.minor,
               GLX_CONTEXT_PROFILE_MASK_ARB,
               es                                  ? GLX_CONTEXT_ES2_PROFILE_BIT_EXT
               : r.profile == ContextProfile::core ? GLX_CONTEXT_CORE_PROFILE_BIT_ARB
                                                   : GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB};
  if (r.debug) attribs.insert(attribs.end(), {GLX_CONTEXT_FLAGS_ARB, GLX_CONTEXT_DEBUG_BIT_ARB});
  attribs.push_back(None);
  return Trapped(display, [&] { return create(display, config, share, True, attribs.data()); }, why);
}

// Unbinds the current context, but for a server that went away: the driver
// is left alone then. Mesa's software path frees a window's buffer when its
// connection dies while a frame drawn into it may still be waiting for the
// rasterizer threads, which any flush (an unbind, glFinish, a destroyed
// context or screen) would then run into freed memory.
Bool Unbind(Display* display) {
  if (x11_State().lost) return True;
  return glXMakeCurrent(display, None, nullptr);
}
}  // namespace

// Unbinds and destroys every context of the display, before it closes: their
// ids are stale from then on, also after another Open.
void glx_ReleaseContexts() {
  Display* display = x11_State().display;
  if (glXGetCurrentContext()) Unbind(display);
  for (ContextId id : g_contexts.Ids())
    if (std::optional<ContextRecord> r = g_contexts.Take(id); r && !x11_State().lost)
      glXDestroyContext(display, r->context);
}
}  // namespace platform::x11

namespace platform::x11 {

ContextId glx_CreateContext(WindowId window, const ContextRequest& request) {
  std::string why;
  GLXContext rc = nullptr;
  WindowRecord* record = x11_FindWindow(window);
  const XVisualInfo* vi = record && record->pixelFormat && glx_Available() ? glx_VisualForFormat(record->pixelFormat)
                                                                          : nullptr;
  const ContextRecord* share = request.shareWith ? g_contexts.Find(request.shareWith) : nullptr;
  if (!x11_State().display || !record) {
    why = "the window does not exist";
  } else if (!glx_Available()) {
    why = "the server has no GLX extension";
  } else if (!vi) {
    why = "the window has no GL surface";
  } else if (request.shareWith && !share) {
    why = "the context to share with (" + DescribeHandle(request.shareWith) + ") does not exist";
  } else {
    Display* display = x11_Display();
    GLXContext shareWith = share ? share->context : nullptr;
    if (request.major == 0 && request.minor == 0 && request.profile == ContextProfile::compatibility &&
        request.api == ContextAPI::openGL && !request.debug) {
      XVisualInfo copy = *vi;
      rc = Trapped(display, [&] { return glXCreateContext(display, &copy, shareWith, True); }, why);
    } else {
      rc = CreateVersioned(display, *vi, shareWith, request, why);
    }
  }
  if (!rc) {
    g_lastError = "GLX: no " + DescribeContextRequest(request) + ": " + why;
    return 0;
  }
  g_lastError.clear();
  try {
    return g_contexts.Add({rc, vi->visualid});
  } catch (...) {
    glXDestroyContext(x11_Display(), rc);
    throw;
  }
}

std::string glx_LastContextError() { return g_lastError; }

// Close releases every context, so one found here has its display open.
bool glx_DeleteContext(ContextId rc) {
  std::optional<ContextRecord> r = g_contexts.Take(rc);
  if (!r) return false;
  Display* display = x11_State().display;
  if (glXGetCurrentContext() == r->context) Unbind(display);
  if (!x11_State().lost) glXDestroyContext(display, r->context);  // see Unbind
  return true;
}

bool glx_MakeCurrent(WindowId window, ContextId rc) {
  Display* display = x11_State().display;
  if (!display) return false;
  if (!window && !rc) {
    if (!glXGetCurrentContext()) return true;
    return Unbind(display);
  }
  // Nothing binds to a window of a server that went away.
  if (x11_State().lost) return false;
  WindowRecord* record = x11_FindWindow(window);
  const ContextRecord* r = g_contexts.Find(rc);
  // Checked here rather than trapped: a visual mismatch is the one error a
  // bind can meet, and a trap would cost two round trips every frame.
  if (!record || !r || r->visual != record->visual) return false;
  return glXMakeCurrent(display, record->window, r->context);
}

ContextId glx_GetCurrentContext() {
  GLXContext current = glXGetCurrentContext();
  if (!current) return 0;
  ContextId id = g_contexts.FindId([&](const ContextRecord& r) { return r.context == current; });
  return id ? id : kOtherContext;
}

bool glx_SwapBuffers(WindowId window) {
  WindowRecord* record = x11_FindWindow(window);
  if (!record || !x11_State().display || x11_State().lost) return false;
  glXSwapBuffers(x11_State().display, record->window);
  return true;
}

}  // namespace platform::x11

namespace platform::x11 {

// Offscreen surfaces draw through EGL, whose contexts share no objects with
// GLX's: a surface sharing with one of ours is refused rather than made
// apart.
void* glx_OffscreenShareContext(ContextId rc, std::string& why) {
  why = "the context to share with (" + DescribeHandle(rc) + ") " +
        (g_contexts.Find(rc) ? "is a GLX context, and offscreen surfaces draw through EGL, which shares no objects "
                               "with GLX"
                             : "does not exist");
  return nullptr;
}

}  // namespace platform::x11
