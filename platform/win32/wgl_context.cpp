// WGL rendering contexts: legacy contexts made with wglCreateContext on a
// window's own DC for the format set on it, contexts of
// a given version, profile and debug flag through WGL_ARB_create_context,
// OpenGL ES contexts through WGL_EXT_create_context_es2_profile (ES 2.0) or
// WGL_EXT_create_context_es_profile (any ES version),
// object sharing (wglShareLists for legacy contexts), binding and buffer
// swaps. The reason a context could not be made is kept for
// LastContextError().

#include <set>
#include <vector>

#include "platform/backend_shared.h"
#include "platform/handle_table.h"
#include "platform/win32/win32_internal.h"

#include <GL/gl.h>
#include <GL/wglext.h>

namespace platform::win32 {
namespace {
// The contexts by id: a stale or foreign id finds none.
HandleTable<HGLRC, ContextId> g_contexts;
std::string g_lastError;
}  // namespace

void wgl_ReleaseContexts() {
  if (wglGetCurrentContext()) wglMakeCurrent(nullptr, nullptr);
  for (ContextId id : g_contexts.Ids())
    if (std::optional<HGLRC> rc = g_contexts.Take(id)) wglDeleteContext(*rc);
}

HGLRC wgl_CreateVersionedContext(HDC dc, HGLRC share, const ContextRequest& r, const WglExtensions& ext,
                                 std::string& why) {
  if (!ext.createContext) {
    why = "the driver does not offer WGL_ARB_create_context";
    return nullptr;
  }
  const bool es = r.api == ContextAPI::openGLES;
  if (es && !ext.es2 && !ext.es) {
    why = "the driver offers neither WGL_EXT_create_context_es2_profile nor WGL_EXT_create_context_es_profile";
    return nullptr;
  }
  if (es && !ext.es && !(r.major == 2 && r.minor == 0)) {
    why = "the driver offers only OpenGL ES 2.0 (WGL_EXT_create_context_es2_profile)";
    return nullptr;
  }
  if (!es && r.profile == ContextProfile::core && !ext.profile) {
    why = "the driver does not offer WGL_ARB_create_context_profile";
    return nullptr;
  }
  std::vector<int> attribs;
  if (es) {
    // The profile bit is the same in both ES extensions.
    attribs = {WGL_CONTEXT_MAJOR_VERSION_ARB, r.major, WGL_CONTEXT_MINOR_VERSION_ARB, r.minor,
               WGL_CONTEXT_PROFILE_MASK_ARB, WGL_CONTEXT_ES2_PROFILE_BIT_EXT};
  } else if (r.major || r.minor) {
    attribs = {WGL_CONTEXT_MAJOR_VERSION_ARB, r.major, WGL_CONTEXT_MINOR_VERSION_ARB, r.minor};
    if (ext.profile)
      attribs.insert(attribs.end(), {WGL_CONTEXT_PROFILE_MASK_ARB,
                                     r.profile == ContextProfile::core ? WGL_CONTEXT_CORE_PROFILE_BIT_ARB
                                                                       : WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB});
  }
  if (r.debug) attribs.insert(attribs.end(), {WGL_CONTEXT_FLAGS_ARB, WGL_CONTEXT_DEBUG_BIT_ARB});
  attribs.push_back(0);
  auto create = reinterpret_cast<PFNWGLCREATECONTEXTATTRIBSARBPROC>(ext.createContextAttribs);
  HGLRC rc = create(dc, share, attribs.data());
  if (!rc) why = "the driver refused it (" + win32_ErrorText(GetLastError()) + ")";
  return rc;
}
}  // namespace platform::win32

namespace platform::win32 {

ContextId wgl_CreateContext(WindowId window, const ContextRequest& request) {
  std::string why;
  HGLRC rc = nullptr;
  WindowRecord* record = win32_FindWindow(window);
  HDC hdc = record ? record->dc : nullptr;
  HGLRC* shared = request.shareWith ? g_contexts.Find(request.shareWith) : nullptr;
  HGLRC share = shared ? *shared : nullptr;
  if (!record) {
    why = "the window does not exist";
  } else if (!::GetPixelFormat(hdc)) {
    why = "the window has no GL surface";
  } else if (request.shareWith && !share) {
    why = "the context to share with (" + DescribeHandle(request.shareWith) + ") does not exist";
  } else if (request.major == 0 && request.minor == 0 && request.profile == ContextProfile::compatibility &&
             request.api == ContextAPI::openGL && !request.debug) {
    rc = wglCreateContext(hdc);
    if (!rc) {
      why = "the driver refused it (" + win32_ErrorText(GetLastError()) + ")";
    } else if (share && !wglShareLists(share, rc)) {
      why = "wglShareLists failed (" + win32_ErrorText(GetLastError()) + ")";
      wglDeleteContext(rc);
      rc = nullptr;
    }
  } else {
    rc = wgl_CreateVersionedContext(hdc, share, request, wgl_Extensions(), why);
  }
  if (!rc) {
    g_lastError = "WGL: no " + DescribeContextRequest(request) + ": " + why;
    return 0;
  }
  g_lastError.clear();
  try {
    return g_contexts.Add(rc);
  } catch (...) {
    wglDeleteContext(rc);
    throw;
  }
}

std::string wgl_LastContextError() { return g_lastError; }

bool wgl_DeleteContext(ContextId rc) {
  std::optional<HGLRC> context = g_contexts.Take(rc);
  if (!context) return false;
  if (wglGetCurrentContext() == *context) wglMakeCurrent(nullptr, nullptr);
  return wglDeleteContext(*context);
}

bool wgl_MakeCurrent(WindowId window, ContextId rc) {
  if (!window && !rc) return !wglGetCurrentContext() || wglMakeCurrent(nullptr, nullptr);
  WindowRecord* record = win32_FindWindow(window);
  HGLRC* context = g_contexts.Find(rc);
  return record && context && wglMakeCurrent(record->dc, *context);
}

ContextId wgl_GetCurrentContext() {
  HGLRC current = wglGetCurrentContext();
  if (!current) return 0;
  ContextId id = g_contexts.FindId([&](HGLRC rc) { return rc == current; });
  return id ? id : kOtherContext;
}

bool wgl_SwapBuffers(WindowId window) {
  WindowRecord* record = win32_FindWindow(window);
  return record && ::SwapBuffers(record->dc);
}

}  // namespace platform::win32

namespace platform::win32 {

void* wgl_OffscreenShareContext(ContextId rc, std::string& why) {
  if (HGLRC* context = g_contexts.Find(rc)) return *context;
  why = "the context to share with (" + DescribeHandle(rc) + ") does not exist";
  return nullptr;
}

}  // namespace platform::win32
