// WGL rendering contexts: a window's own DC as its device context, legacy
// contexts made with wglCreateContext for the format set on it, contexts of
// a given version, profile and debug flag through WGL_ARB_create_context,
// OpenGL ES contexts through WGL_EXT_create_context_es2_profile (ES 2.0) or
// WGL_EXT_create_context_es_profile (any ES version),
// object sharing (wglShareLists for legacy contexts), binding and buffer
// swaps. The reason a context could not be made is kept for
// LastContextError().

#include <set>
#include <vector>

#include "platform/backend_shared.h"
#include "platform/win32/win32_internal.h"

#include <GL/gl.h>
#include <GL/wglext.h>

namespace platform::win32 {
namespace {
std::set<HGLRC> g_contexts;
std::string g_lastError;
}  // namespace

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

DCHandle win32_GetDC(WindowId window) {
  WindowRecord* record = win32_FindWindow(reinterpret_cast<HWND>(window));
  return record ? DCHandle(reinterpret_cast<uintptr_t>(record->dc)) : 0;
}

RCHandle wgl_CreateContext(DCHandle dc, const ContextRequest& request) {
  std::string why;
  HGLRC rc = nullptr;
  HDC hdc = reinterpret_cast<HDC>(dc);
  HGLRC share = reinterpret_cast<HGLRC>(request.shareWith);
  HWND window = hdc ? WindowFromDC(hdc) : nullptr;
  if (!window || !win32_FindWindow(window)) {
    why = "the window does not exist";
  } else if (!::GetPixelFormat(hdc)) {
    why = "the window has no GL pixel format";
  } else if (share && !g_contexts.count(share)) {
    why = "the context to share with does not exist";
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
  g_contexts.insert(rc);
  return RCHandle(reinterpret_cast<uintptr_t>(rc));
}

std::string wgl_LastContextError() { return g_lastError; }

bool wgl_DeleteContext(RCHandle rc) {
  HGLRC context = reinterpret_cast<HGLRC>(rc);
  if (!g_contexts.erase(context)) return false;
  if (wglGetCurrentContext() == context) wglMakeCurrent(nullptr, nullptr);
  return wglDeleteContext(context);
}

bool wgl_MakeCurrent(DCHandle dc, RCHandle rc) {
  if (!dc && !rc) return !wglGetCurrentContext() || wglMakeCurrent(nullptr, nullptr);
  if (!g_contexts.count(reinterpret_cast<HGLRC>(rc))) return false;
  return wglMakeCurrent(reinterpret_cast<HDC>(dc), reinterpret_cast<HGLRC>(rc));
}

RCHandle wgl_GetCurrentContext() { return RCHandle(reinterpret_cast<uintptr_t>(wglGetCurrentContext())); }

bool wgl_SwapBuffers(DCHandle dc) { return dc && ::SwapBuffers(reinterpret_cast<HDC>(dc)); }

}  // namespace platform::win32
