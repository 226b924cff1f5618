// Win32 windows: CreateWindowEx on the registered class (own DC, so that a
// pixel format set on it lasts as long as the window), destruction, bounds,
// title and the clipping and visibility styles. A window made with a surface
// request gets its pixel format on its DC as soon as it exists
// (wgl_SetWindowFormat).
//
// A top-level window's bounds are its client area in screen coordinates, as
// on X11 without a window manager: the frame goes around them. A window with
// a background colour gets its brush, used for WM_ERASEBKGND; without one
// nothing is erased before a paint.
#include <algorithm>
#include <vector>

#include "platform/win32/win32_internal.h"

namespace platform::win32 {

namespace {
constexpr DWORD kTopLevelStyle = WS_OVERLAPPEDWINDOW;

// Every window clips its drawing by its children and siblings, as X does
// (a GL child must not be drawn over by its parent or its siblings).
constexpr DWORD kClipStyle = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;

// The outer rectangle of a top-level window whose client area is given.
RECT OuterRect(HWND window, DWORD style, int x, int y, int width, int height) {
  RECT r{x, y, x + std::max(1, width), y + std::max(1, height)};
  if (window) style = DWORD(GetWindowLongPtrW(window, GWL_STYLE));
  AdjustWindowRectEx(&r, style & ~WS_VISIBLE, FALSE, 0);
  return r;
}
}  // namespace

WindowId win32_CreateWindow(const WindowRequest& params, const std::optional<SurfaceRequest>& surface) {
  State& state = win32_State();
  if (!state.open) throw Error("Win32: the platform is not open");
  WindowRecord* parentRecord = params.parent ? win32_FindWindow(params.parent) : nullptr;
  if (params.parent && !parentRecord)
    throw Error("Win32: cannot create window: parent window " + DescribeHandle(params.parent) + " does not exist");
  HWND parent = parentRecord ? parentRecord->window : nullptr;
  bool topLevel = !params.parent;
  DWORD style = kClipStyle | (params.visible ? WS_VISIBLE : 0) | (topLevel ? kTopLevelStyle : WS_CHILD);
  int x = params.x, y = params.y, w = std::max(1, params.width), h = std::max(1, params.height);
  if (topLevel) {
    RECT r = OuterRect(nullptr, style, x, y, w, h);
    x = r.left;
    y = r.top;
    w = r.right - r.left;
    h = r.bottom - r.top;
  }
  HWND window = CreateWindowExW(0, win32_ClassName(), win32_Wide(params.caption).c_str(), style, x,
                                y, w, h, parent, nullptr, state.instance, nullptr);
  if (!window) win32_RaiseLastError("CreateWindowEx");
  WindowRecord record;
  record.window = window;
  record.parent = parent;
  record.topLevel = topLevel;
  record.dc = ::GetDC(window);
  if (!record.dc) {
    ::DestroyWindow(window);
    win32_RaiseLastError("GetDC");
  }
  if (surface) {
    record.surface = true;
    wgl_SetWindowFormat(record.dc, *surface);
  }
  if (params.background) {
    uint32_t c = *params.background;
    record.background = CreateSolidBrush(RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
  }
  try {
    return state.windows.Add(record, window);
  } catch (...) {
    ::DestroyWindow(window);
    if (record.background) DeleteObject(record.background);
    throw;
  }
}

void win32_DestroyWindow(WindowId id) {
  State& state = win32_State();
  WindowRecord* record = win32_FindWindow(id);
  if (!record) return;
  HWND window = record->window;
  // Child windows of ours go with it: forget their records too.
  const std::vector<WindowId> gone =
      state.windows.Tree(id, [&](const WindowRecord& r) { return state.windows.IdOf(r.parent); });
  ::DestroyWindow(window);
  for (WindowId w : gone) {
    WindowRecord* r = win32_FindWindow(w);
    if (r->background) DeleteObject(r->background);
    if (state.pointerIn == r->window) state.pointerIn = nullptr;
    state.windows.Remove(w);
  }
}

void win32_ShowWindow(WindowId id, bool visible) {
  WindowRecord* record = win32_FindWindow(id);
  if (!record) return;
  ::ShowWindow(record->window, visible ? (record->topLevel ? SW_SHOW : SW_SHOWNA) : SW_HIDE);
}

void win32_SetWindowBounds(WindowId id, int x, int y, int width, int height) {
  WindowRecord* record = win32_FindWindow(id);
  if (!record) return;
  width = std::max(1, width);
  height = std::max(1, height);
  if (record->topLevel) {
    RECT r = OuterRect(record->window, 0, x, y, width, height);
    x = r.left;
    y = r.top;
    width = r.right - r.left;
    height = r.bottom - r.top;
  }
  SetWindowPos(record->window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void win32_SetWindowTitle(WindowId id, const std::string& title) {
  WindowRecord* record = win32_FindWindow(id);
  if (record) SetWindowTextW(record->window, win32_Wide(title).c_str());
}

// The system shows every frame swapped.
bool win32_ReadyToDraw(WindowId) { return true; }

// Windows are sized in the screen's pixels (the process is not DPI-aware).
double win32_WindowScale(WindowId) { return 1; }

}  // namespace platform::win32

namespace platform::win32 {

uintptr_t win32_NativeWindow(WindowId id) {
  WindowRecord* record = win32_FindWindow(id);
  return record ? reinterpret_cast<uintptr_t>(record->window) : 0;
}

WindowId win32_WindowOfNative(uintptr_t native) { return win32_State().windows.IdOf(reinterpret_cast<HWND>(native)); }

}  // namespace platform::win32
