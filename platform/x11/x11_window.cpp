// X11 windows: creation with the visual a surface request needs, destruction,
// bounds, title and the style bits the framework keeps per window.
//
// Windows have no background (background "None"), so nothing is erased before
// a paint and resizing does not flicker. Top-level windows take part in the
// WM_DELETE_WINDOW protocol so that a close request reaches the form.
#include <X11/Xatom.h>

#include <algorithm>
#include <vector>

#include "platform/x11/x11_internal.h"

namespace platform::x11 {

namespace {
constexpr long kChildEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                              EnterWindowMask | LeaveWindowMask | FocusChangeMask | ColormapChangeMask |
                              StructureNotifyMask;
// Keys go to the top-level window: a child does not select them, so the
// server passes them up from the child under the pointer.
constexpr long kTopLevelEvents = kChildEvents | KeyPressMask | KeyReleaseMask;
}  // namespace

WindowId x11_CreateWindow(const WindowRequest& params, const std::optional<SurfaceRequest>& surface) {
  Display* display = x11_Display();
  State& state = x11_State();
  WindowRecord* parentRecord = params.parent ? x11_FindWindow(params.parent) : nullptr;
  if (params.parent && !parentRecord)
    throw Error("X11: cannot create window: parent window " + DescribeHandle(params.parent) + " does not exist");
  Window parent = parentRecord ? parentRecord->window : RootWindow(display, state.screen);

  WindowRecord record;
  record.parent = parent;
  record.topLevel = params.parent == 0;

  XSetWindowAttributes attrs{};
  attrs.background_pixmap = None;
  attrs.border_pixel = 0;
  attrs.event_mask = record.topLevel ? kTopLevelEvents : kChildEvents;
  attrs.bit_gravity = NorthWestGravity;
  unsigned long mask = CWBackPixmap | CWBorderPixel | CWEventMask | CWBitGravity;
  if (params.background && !surface) {
    Colormap cmap = DefaultColormap(display, state.screen);
    XColor c{};
    c.red = uint16_t(((*params.background >> 16) & 0xFF) * 257);
    c.green = uint16_t(((*params.background >> 8) & 0xFF) * 257);
    c.blue = uint16_t((*params.background & 0xFF) * 257);
    if (XAllocColor(display, cmap, &c)) {
      attrs.background_pixel = c.pixel;
      mask = (mask & ~CWBackPixmap) | CWBackPixel;
    }
  }

  // Everything below asks about or uses the parent, which the server may no
  // longer have: the first error fails the creation.
  x11_BeginErrorTrap();
  Visual* visual = CopyFromParent;
  int depth = CopyFromParent;
  record.surface = surface.has_value();
  if (surface) {
    int format = glx_ChooseFormat(*surface);
    if (const XVisualInfo* vi = format ? glx_VisualForFormat(format) : nullptr) {
      visual = vi->visual;
      depth = vi->depth;
      record.pixelFormat = format;
      record.visual = vi->visualid;
      if (vi->visualid != XVisualIDFromVisual(DefaultVisual(display, state.screen))) {
        record.ownColormap = XCreateColormap(display, parent, vi->visual, AllocNone);
        attrs.colormap = record.ownColormap;
        mask |= CWColormap;
      }
    }
  }
  // Otherwise the window takes its parent's visual (the root's is the default).
  if (!record.visual)
    record.visual = parentRecord ? parentRecord->visual
                                  : XVisualIDFromVisual(DefaultVisual(display, state.screen));

  Window window = XCreateWindow(display, parent, x11_ToPixels(params.x), x11_ToPixels(params.y),
                                unsigned(std::max(1, x11_ToPixels(params.width))),
                                unsigned(std::max(1, x11_ToPixels(params.height))), 0, depth, InputOutput, visual,
                                mask, &attrs);
  std::optional<XErrorEvent> error = x11_EndErrorTrap();
  if (error || !window) {
    if (record.ownColormap) XFreeColormap(display, record.ownColormap);
    throw Error("X11: cannot create window: " + (error ? x11_DescribeError(*error) : "no window id"));
  }
  record.window = window;
  if (record.topLevel) {
    XSetWMProtocols(display, window, &state.wmDeleteWindow, 1);
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = x11_ToPixels(params.x);
    hints.y = x11_ToPixels(params.y);
    hints.width = x11_ToPixels(params.width);
    hints.height = x11_ToPixels(params.height);
    XSetWMNormalHints(display, window, &hints);
    record.inputContext = x11_CreateInputContext(window);
  }
  if (!params.caption.empty() || record.topLevel) XStoreName(display, window, params.caption.c_str());
  WindowId id = 0;
  try {
    id = state.windows.Add(record, window);
  } catch (...) {
    if (record.inputContext) XDestroyIC(record.inputContext);
    XDestroyWindow(display, window);
    if (record.ownColormap) XFreeColormap(display, record.ownColormap);
    throw;
  }
  if (params.visible) XMapWindow(display, window);
  return id;
}

void x11_DestroyWindow(WindowId id) {
  State& state = x11_State();
  if (!state.display) return;
  WindowRecord* record = x11_FindWindow(id);
  if (!record) return;
  Window window = record->window;
  // Child windows of ours go with it: forget their records too.
  const std::vector<WindowId> gone =
      state.windows.Tree(id, [&](const WindowRecord& r) { return state.windows.IdOf(r.parent); });
  for (WindowId w : gone)
    if (XIC ic = x11_FindWindow(w)->inputContext) XDestroyIC(ic);
  XDestroyWindow(state.display, window);
  for (WindowId w : gone) {
    WindowRecord* r = x11_FindWindow(w);
    if (r->ownColormap) XFreeColormap(state.display, r->ownColormap);
    state.windows.Remove(w);
  }
}

void x11_ShowWindow(WindowId id, bool visible) {
  WindowRecord* record = x11_FindWindow(id);
  if (!record) return;
  if (visible) XMapWindow(x11_Display(), record->window);
  else XUnmapWindow(x11_Display(), record->window);
}

void x11_SetWindowBounds(WindowId id, int x, int y, int width, int height) {
  WindowRecord* record = x11_FindWindow(id);
  if (!record) return;
  XMoveResizeWindow(x11_Display(), record->window, x11_ToPixels(x), x11_ToPixels(y),
                    unsigned(std::max(1, x11_ToPixels(width))), unsigned(std::max(1, x11_ToPixels(height))));
}

void x11_SetWindowTitle(WindowId id, const std::string& title) {
  WindowRecord* record = x11_FindWindow(id);
  if (!record) return;
  Display* display = x11_Display();
  XStoreName(display, record->window, title.c_str());
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, record->window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
}

// The server shows every frame swapped.
// Nothing draws once the server is gone.
bool x11_ReadyToDraw(WindowId) { return !x11_State().lost; }

// The display's scale (Xft.dpi / 96), the same for every window.
double x11_WindowScale(WindowId id) { return x11_FindWindow(id) ? x11_State().scale : 1; }

}  // namespace platform::x11

namespace platform::x11 {

uintptr_t x11_NativeWindow(WindowId id) {
  WindowRecord* record = x11_FindWindow(id);
  return record ? uintptr_t(record->window) : 0;
}

WindowId x11_WindowOfNative(uintptr_t native) { return x11_State().windows.IdOf(Window(native)); }

}  // namespace platform::x11
