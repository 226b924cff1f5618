// GLX rendering contexts: a window's drawable as its device context, legacy
// direct contexts made for the window's visual, binding and buffer swaps.
// A protocol error from a GLX request (BadMatch, a missing extension) is
// trapped and reported as a failed result, never as a fatal X error.
#include <GL/glx.h>

#include "platform/x11/x11_internal.h"

namespace platform::x11 {
namespace {
// Contexts remember the visual they were made for, to refuse binding them to
// a window of another visual (which GLX answers with BadMatch).
std::map<GLXContext, VisualID> g_contexts;
}  // namespace
}  // namespace platform::x11

namespace platform {
using namespace x11;

DCHandle GetDC(WindowId window) {
  if (!x11_State().display || !x11_FindWindow(Window(window))) return 0;
  return DCHandle(window);
}

void ReleaseDC(WindowId, DCHandle) {}

RCHandle CreateContext(DCHandle dc) {
  WindowRecord* record = x11_FindWindow(Window(dc));
  if (!record || !record->setFormat || !glx_Available()) return 0;
  const XVisualInfo* vi = glx_VisualForFormat(record->setFormat);
  if (!vi) return 0;
  XVisualInfo copy = *vi;
  x11_BeginErrorTrap();
  GLXContext rc = glXCreateContext(x11_Display(), &copy, nullptr, True);
  bool failed = x11_EndErrorTrap().has_value();
  if (failed && rc) {
    glXDestroyContext(x11_Display(), rc);
    rc = nullptr;
  }
  if (!rc) return 0;
  g_contexts[rc] = vi->visualid;
  return RCHandle(rc);
}

bool DeleteContext(RCHandle rc) {
  auto it = g_contexts.find(GLXContext(rc));
  if (it == g_contexts.end()) return false;
  Display* display = x11_Display();
  if (glXGetCurrentContext() == it->first) glXMakeCurrent(display, None, nullptr);
  glXDestroyContext(display, it->first);
  g_contexts.erase(it);
  return true;
}

bool MakeCurrent(DCHandle dc, RCHandle rc) {
  Display* display = x11_State().display;
  if (!display) return false;
  if (!dc && !rc) {
    if (!glXGetCurrentContext()) return true;
    return glXMakeCurrent(display, None, nullptr);
  }
  WindowRecord* record = x11_FindWindow(Window(dc));
  auto it = g_contexts.find(GLXContext(rc));
  // Checked here rather than trapped: a visual mismatch is the one error a
  // bind can meet, and a trap would cost two round trips every frame.
  if (!record || it == g_contexts.end() || it->second != record->visual) return false;
  return glXMakeCurrent(display, record->window, it->first);
}

RCHandle GetCurrentContext() { return RCHandle(glXGetCurrentContext()); }

bool SwapBuffers(DCHandle dc) {
  WindowRecord* record = x11_FindWindow(Window(dc));
  if (!record || !x11_State().display) return false;
  glXSwapBuffers(x11_State().display, record->window);
  return true;
}

}  // namespace platform
