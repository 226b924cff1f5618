// WindowProbe on Win32: the system's own answers about windows of this
// process (IsWindow, IsWindowVisible, GetWindowRect/GetClientRect,
// GetWindowTextW, GetPixel on the window's DC). A context is asked for by
// making it current on a hidden window of its own with the context's pixel
// format (wglMakeCurrent fails for a deleted one), the caller's current
// context restored after.
#include "tests/support/window_probe.h"
#include "tests/support/native_window.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace probe {

namespace {
HWND Hwnd(platform::WindowId window) { return NativeWindow<HWND>(window); }

// One of our windows by its id, any other by its HWND's value, which no id
// equals (an id's generation is in its high 32 bits, above every HWND's).
platform::WindowId IdOf(HWND window) {
  uintptr_t native = reinterpret_cast<uintptr_t>(window);
  platform::WindowId id = WindowOfNative(native);
  return id ? id : platform::WindowId(native);
}

BOOL CALLBACK CollectChild(HWND child, LPARAM out) {
  auto* list = reinterpret_cast<std::pair<HWND, std::vector<platform::WindowId>>*>(out);
  if (GetParent(child) == list->first) list->second.push_back(IdOf(child));
  return TRUE;
}

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM out) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == GetCurrentProcessId()) reinterpret_cast<std::vector<platform::WindowId>*>(out)->push_back(IdOf(window));
  return TRUE;
}
}  // namespace

// Nothing to hold, as the Win32 calls need no connection. The type must still be complete here for
// make_unique and the destructor below.
struct WindowProbe::Impl {};

bool UnderWine() {
  // ntdll is already loaded in every Win32 process, so its handle can be asked for without loading
  // it; only Wine's exports this function.
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

WindowProbe::WindowProbe() : impl_(std::make_unique<Impl>()) {}
WindowProbe::~WindowProbe() = default;

bool WindowProbe::Ok() const { return true; }

bool WindowProbe::Exists(platform::WindowId window) { return window && IsWindow(Hwnd(window)); }

bool WindowProbe::Visible(platform::WindowId window) { return Exists(window) && IsWindowVisible(Hwnd(window)); }

std::optional<Bounds> WindowProbe::BoundsOf(platform::WindowId window) {
  HWND hwnd = Hwnd(window);
  RECT client;
  if (!Exists(window) || !GetClientRect(hwnd, &client)) return std::nullopt;
  POINT origin{0, 0};
  // For a popup GetParent returns the owner, not a parent, so the style decides which coordinates
  // apply.
  HWND parent = (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
  if (parent) {
    RECT outer;
    GetWindowRect(hwnd, &outer);
    // A child's position is its outer corner in the parent's client area: with the child at screen
    // x 110 and the parent's client area starting at 100, x becomes 10.
    origin = {outer.left, outer.top};
    ScreenToClient(parent, &origin);
  } else {
    ClientToScreen(hwnd, &origin);
  }
  // A client rectangle starts at (0, 0), so right and bottom are the width and height.
  return Bounds{int(origin.x), int(origin.y), int(client.right), int(client.bottom)};
}

std::vector<platform::WindowId> WindowProbe::Children(platform::WindowId window) {
  std::pair<HWND, std::vector<platform::WindowId>> list{Hwnd(window), {}};
  if (Exists(window)) EnumChildWindows(Hwnd(window), CollectChild, reinterpret_cast<LPARAM>(&list));
  return list.second;
}

std::vector<platform::WindowId> WindowProbe::TopLevels() {
  std::vector<platform::WindowId> out;
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&out));
  return out;
}

std::string WindowProbe::Title(platform::WindowId window) {
  if (!Exists(window)) return {};
  wchar_t text[512];
  // The buffer includes the terminator, so a title is cut after 511 UTF-16 units.
  int length = GetWindowTextW(Hwnd(window), text, 512);
  // The first call only measures. As length leaves out the terminator, none is counted or written;
  // an empty title gives 0 bytes and an empty string.
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(size_t(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), bytes, nullptr, nullptr);
  return out;
}

std::optional<Rgb> WindowProbe::ScreenPixel(platform::WindowId window, int x, int y) {
  if (!Visible(window)) return std::nullopt;
  HDC dc = GetDC(Hwnd(window));
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(Hwnd(window), dc);
  // GetPixel gives CLR_INVALID for a point outside the DC's clipping region, for instance beyond
  // the client area.
  if (c == CLR_INVALID) return std::nullopt;
  return Rgb{GetRValue(c), GetGValue(c), GetBValue(c)};
}

std::vector<Rgb> WindowProbe::ScreenImage(platform::WindowId window, int width, int height) {
  std::vector<Rgb> out;
  if (!Visible(window)) return out;
  HDC dc = GetDC(Hwnd(window));
  // A row starts only if all rows before it are complete, which is how a failed pixel ends both
  // loops. With width 4 and a failure at x = 2 of row 1, out holds 6 colours where row 2 expects
  // 8, so reading stops and the size check below empties the result.
  for (int y = 0; y < height && out.size() == size_t(y) * size_t(width); ++y)
    for (int x = 0; x < width; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      if (c == CLR_INVALID) break;
      out.push_back({GetRValue(c), GetGValue(c), GetBValue(c)});
    }
  ReleaseDC(Hwnd(window), dc);
  if (out.size() != size_t(width) * size_t(height)) out.clear();
  return out;
}

std::optional<Rgb> WindowProbe::WaitForScreenPixel(platform::WindowId window, int x, int y, Rgb want,
                                                   int timeoutMs) {
  std::optional<Rgb> got;
  // An unreadable pixel is nullopt, which never equals want, so polling goes on through it. got
  // keeps the last reading after a timeout too.
  WaitFor([&] { return (got = ScreenPixel(window, x, y)) == want; }, timeoutMs);
  return got;
}

void WindowProbe::SetBoundsFromOutside(platform::WindowId window, const Bounds& b) {
  HWND hwnd = Hwnd(window);
  RECT r{b.x, b.y, b.x + b.width, b.y + b.height};
  DWORD style = DWORD(GetWindowLongW(hwnd, GWL_STYLE));
  // SetWindowPos takes the outer rectangle, while b describes a top-level's client area, so the
  // frame is added. With 8-pixel borders and 31 pixels on top, 200x150 at (100, 100) becomes
  // 216x189 at (92, 69).
  if (!(style & WS_CHILD)) AdjustWindowRectEx(&r, style, FALSE, DWORD(GetWindowLongW(hwnd, GWL_EXSTYLE)));
  SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The platform hands out ids, not HGLRCs: the context is bound for a moment
// to read which HGLRC it is, and what was bound before comes back.
ContextMark WindowProbe::Mark(platform::ContextId rc, platform::WindowId window) {
  if (!rc || !window) return {};
  HGLRC previous = wglGetCurrentContext();
  HDC previousDc = wglGetCurrentDC();
  uint64_t id = 0;
  if (platform::MakeCurrent(window, rc)) id = uint64_t(reinterpret_cast<uintptr_t>(wglGetCurrentContext()));
  wglMakeCurrent(previousDc, previous);
  HDC dc = GetDC(Hwnd(window));  // the window's own (CS_OWNDC): nothing to release
  return ContextMark{id, GetPixelFormat(dc)};
}

bool WindowProbe::ContextExists(const ContextMark& mark) {
  // The id check matters: wglMakeCurrent with a null context merely releases the current one, and
  // its success would say nothing about a context.
  if (!mark.id || !mark.pixelFormat) return false;
  // A window's pixel format can be set only once, and a context needs a DC of its own format, so
  // each query makes a new window. It lacks WS_VISIBLE and never appears.
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (!window) return false;
  HDC dc = GetDC(window);
  PIXELFORMATDESCRIPTOR pfd{};
  DescribePixelFormat(dc, mark.pixelFormat, sizeof pfd, &pfd);
  bool exists = false;
  if (SetPixelFormat(dc, mark.pixelFormat, &pfd)) {
    HGLRC previous = wglGetCurrentContext();
    HDC previousDc = wglGetCurrentDC();
    exists = wglMakeCurrent(dc, reinterpret_cast<HGLRC>(uintptr_t(mark.id)));
    // Runs whether or not the call above succeeded, and before the window goes away, so the thread
    // is not left with a context bound to a destroyed window's DC. If nothing was current before,
    // this unbinds the marked context.
    wglMakeCurrent(previousDc, previous);
  }
  ReleaseDC(window, dc);
  DestroyWindow(window);
  return exists;
}

}  // namespace probe
