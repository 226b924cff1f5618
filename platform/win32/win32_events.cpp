// Win32 event intake: one window procedure for every window of ours turns
// the messages the framework uses into platform::Event on a queue, which
// NextEvent hands out after PeekMessage/DispatchMessage; waiting is
// MsgWaitForMultipleObjectsEx up to the next timer deadline.
//
// While the loop waits with a deadline the system timer runs at 1 ms
// (timeBeginPeriod), so that a 10 ms timer ticks 100 times a second; without
// a deadline the period is given back and an idle program sleeps. WM_CLOSE
// (the system menu, Alt+F4) becomes a close request: the form decides, and
// nothing is destroyed here. The keyboard focus stays with the top-level
// window, as on X11; a key press carries the text of the WM_CHAR messages
// TranslateMessage posts behind it. The wheel goes to our window under the
// pointer. The pointer's entering a window is its first move there, and
// then it has left the window it was in before (reported first, as X
// does); leaving for no window of ours is WM_MOUSELEAVE (TrackMouseEvent;
// Wine notices it on a timer, up to the hover time late). Shift states are
// those before the event, as X reports them: a button's or modifier's own
// press is not in its state, its release is. The palette messages reach the
// views inside the top-level window.
#include "platform/win32/win32_internal.h"

#include <mmsystem.h>
#include <windowsx.h>

#include <algorithm>

namespace platform::win32 {

namespace {
uint32_t ShiftNow() {
  uint32_t s = 0;
  if (GetKeyState(VK_SHIFT) < 0) s |= shiftShift;
  if (GetKeyState(VK_CONTROL) < 0) s |= shiftCtrl;
  if (GetKeyState(VK_MENU) < 0) s |= shiftAlt;
  if (GetKeyState(VK_LBUTTON) < 0) s |= shiftLeft;
  if (GetKeyState(VK_RBUTTON) < 0) s |= shiftRight;
  if (GetKeyState(VK_MBUTTON) < 0) s |= shiftMiddle;
  return s;
}

uint32_t ShiftFromKeys(WPARAM keys) {
  uint32_t s = 0;
  if (keys & MK_SHIFT) s |= shiftShift;
  if (keys & MK_CONTROL) s |= shiftCtrl;
  if (GetKeyState(VK_MENU) < 0) s |= shiftAlt;
  if (keys & MK_LBUTTON) s |= shiftLeft;
  if (keys & MK_RBUTTON) s |= shiftRight;
  if (keys & MK_MBUTTON) s |= shiftMiddle;
  return s;
}

void Push(Event ev) { win32_State().events.push_back(std::move(ev)); }

Event Make(HWND window, EventType type) {
  Event ev;
  ev.type = type;
  ev.window = WindowId(reinterpret_cast<uintptr_t>(window));  // the HWND until taken (see State::events)
  return ev;
}

Event MakeAt(HWND window, EventType type, LPARAM lParam, uint32_t shift) {
  Event ev = Make(window, type);
  ev.x = GET_X_LPARAM(lParam);
  ev.y = GET_Y_LPARAM(lParam);
  ev.shift = shift;
  return ev;
}

void PushButton(HWND window, EventType type, int button, WPARAM wParam, LPARAM lParam) {
  static const uint32_t bits[] = {shiftLeft, shiftRight, shiftMiddle};
  uint32_t shift = ShiftFromKeys(wParam);
  shift = type == EventType::buttonDown ? shift & ~bits[button] : shift | bits[button];
  Event ev = MakeAt(window, type, lParam, shift);
  ev.button = button;
  Push(ev);
  // The pointer stays with the window while a button is down, as X grabs it.
  if (type == EventType::buttonDown) SetCapture(window);
  else if (!(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) ReleaseCapture();
}

// A top-level window's client area on the screen, a child's in its parent.
void PushConfigure(HWND window, const WindowRecord& record) {
  RECT client;
  if (!GetClientRect(window, &client)) return;
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  if (!record.topLevel) ScreenToClient(record.parent, &origin);
  Event ev = Make(window, EventType::configure);
  ev.x = origin.x;
  ev.y = origin.y;
  ev.width = client.right;
  ev.height = client.bottom;
  Push(ev);
}

// A palette change concerns the views inside the top-level window.
void PushPaletteChanged(HWND topLevel, bool installed) {
  for (WindowId id : win32_State().windows.Ids())
    if (const WindowRecord& record = *win32_FindWindow(id); !record.topLevel && GetAncestor(record.window, GA_ROOT) == topLevel) {
      Event ev = Make(record.window, EventType::colormapChanged);
      ev.installed = installed;
      Push(ev);
    }
}

// The text a key press typed: the WM_CHAR messages queued behind it.
std::string TakeTypedText(HWND window) {
  std::wstring text;
  MSG msg;
  while (PeekMessageW(&msg, window, WM_CHAR, WM_SYSDEADCHAR, PM_REMOVE))
    if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) text.push_back(wchar_t(msg.wParam));
  return win32_Utf8(text.data(), int(text.size()));
}

// The wheel turns for our window under the pointer where the message was
// made (GetMessagePos: Wine gives WM_MOUSEHWHEEL client coordinates).
void PushWheel(HWND window, WPARAM wParam, bool horizontal) {
  DWORD at = GetMessagePos();
  POINT p{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  HWND target = WindowFromPoint(p);
  while (target && !win32_FindNative(target)) target = GetParent(target);
  if (!target || GetAncestor(target, GA_ROOT) != GetAncestor(window, GA_ROOT)) target = window;
  ScreenToClient(target, &p);
  Event ev = Make(target, EventType::wheel);
  ev.x = p.x;
  ev.y = p.y;
  ev.wheelDelta = GET_WHEEL_DELTA_WPARAM(wParam);
  ev.horizontal = horizontal;
  ev.shift = ShiftFromKeys(GET_KEYSTATE_WPARAM(wParam));
  Push(ev);
}

// A key's shift state before the event: a modifier's own press or release
// has already changed what GetKeyState reports.
uint32_t ShiftBeforeKey(WPARAM vk, bool down) {
  uint32_t own = vk == VK_SHIFT ? shiftShift : vk == VK_CONTROL ? shiftCtrl : vk == VK_MENU ? shiftAlt : 0;
  uint32_t s = ShiftNow();
  return down ? s & ~own : s | own;
}

// The pointer moved in window: a window it was in before is left first.
void PointerSeenIn(HWND window, LPARAM lParam, uint32_t shift) {
  State& state = win32_State();
  if (state.pointerIn == window) return;
  if (state.pointerIn && win32_FindNative(state.pointerIn)) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    MapWindowPoints(window, state.pointerIn, &p, 1);
    Event leave = Make(state.pointerIn, EventType::mouseLeave);
    leave.x = p.x;
    leave.y = p.y;
    leave.shift = shift;
    Push(leave);
  }
  state.pointerIn = window;
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
  TrackMouseEvent(&track);
  Push(MakeAt(window, EventType::mouseEnter, lParam, shift));
}
}  // namespace

LRESULT CALLBACK win32_WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRecord* record = win32_FindNative(window);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      Event ev = Make(window, EventType::expose);
      ev.x = ps.rcPaint.left;
      ev.y = ps.rcPaint.top;
      ev.width = ps.rcPaint.right - ps.rcPaint.left;
      ev.height = ps.rcPaint.bottom - ps.rcPaint.top;
      if (ev.width > 0 && ev.height > 0) Push(ev);
      return 0;
    }
    case WM_ERASEBKGND:
      if (record && record->background) {
        RECT r;
        GetClientRect(window, &r);
        FillRect(HDC(wParam), &r, record->background);
      }
      return 1;
    case WM_WINDOWPOSCHANGED: {
      auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (record && (~pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) && !IsIconic(window)) PushConfigure(window, *record);
      return 0;
    }
    case WM_CLOSE:
      Push(Make(window, EventType::closeRequest));
      return 0;
    case WM_LBUTTONDOWN: PushButton(window, EventType::buttonDown, 0, wParam, lParam); return 0;
    case WM_RBUTTONDOWN: PushButton(window, EventType::buttonDown, 1, wParam, lParam); return 0;
    case WM_MBUTTONDOWN: PushButton(window, EventType::buttonDown, 2, wParam, lParam); return 0;
    // The class has CS_DBLCLKS: the second press of a double-click comes as
    // these instead, and is a press like the first, as X11 reports it.
    case WM_LBUTTONDBLCLK: PushButton(window, EventType::buttonDown, 0, wParam, lParam); return 0;
    case WM_RBUTTONDBLCLK: PushButton(window, EventType::buttonDown, 1, wParam, lParam); return 0;
    case WM_MBUTTONDBLCLK: PushButton(window, EventType::buttonDown, 2, wParam, lParam); return 0;
    case WM_LBUTTONUP: PushButton(window, EventType::buttonUp, 0, wParam, lParam); return 0;
    case WM_RBUTTONUP: PushButton(window, EventType::buttonUp, 1, wParam, lParam); return 0;
    case WM_MBUTTONUP: PushButton(window, EventType::buttonUp, 2, wParam, lParam); return 0;
    case WM_MOUSEMOVE:
      if (record) PointerSeenIn(window, lParam, ShiftFromKeys(wParam));
      Push(MakeAt(window, EventType::motion, lParam, ShiftFromKeys(wParam)));
      return 0;
    case WM_MOUSELEAVE: {
      // A leave for another of our windows was reported when the pointer
      // came there.
      if (win32_State().pointerIn != window) return 0;
      win32_State().pointerIn = nullptr;
      POINT p;
      GetCursorPos(&p);
      ScreenToClient(window, &p);
      Event ev = Make(window, EventType::mouseLeave);
      ev.x = p.x;
      ev.y = p.y;
      ev.shift = ShiftNow();
      Push(ev);
      return 0;
    }
    case WM_MOUSEWHEEL: PushWheel(window, wParam, false); return 0;
    case WM_MOUSEHWHEEL: PushWheel(window, wParam, true); return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
      Event ev = Make(window, down ? EventType::keyDown : EventType::keyUp);
      ev.key = win32_KeyCode(wParam);
      ev.shift = ShiftBeforeKey(wParam, down);
      if (down) ev.text = TakeTypedText(window);
      Push(ev);
      // Alt+F4 and the system menu's keys go on to the system.
      if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) return DefWindowProcW(window, message, wParam, lParam);
      return 0;
    }
    case WM_CHAR: {
      // Text that came without a key of its own (an input method's).
      Event ev = Make(window, EventType::keyDown);
      wchar_t c = wchar_t(wParam);
      ev.text = win32_Utf8(&c, 1);
      ev.shift = ShiftNow();
      Push(ev);
      return 0;
    }
    case WM_SYSCOMMAND:
      // Alt pressed alone would enter the (absent) menu bar and take the keys.
      if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == 0) return 0;
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (record && record->topLevel) Push(Make(window, message == WM_SETFOCUS ? EventType::focusIn : EventType::focusOut));
      return 0;
    case WM_QUERYNEWPALETTE:
      PushPaletteChanged(window, true);
      return TRUE;
    case WM_PALETTECHANGED:
      if (HWND(wParam) != window) PushPaletteChanged(window, false);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace platform::win32

namespace platform::win32 {

bool win32_EventsPending() {
  State& state = win32_State();
  if (!state.open) return false;
  return !state.events.empty() || HIWORD(GetQueueStatus(QS_ALLINPUT)) != 0;
}

bool win32_NextEvent(Event& event) {
  State& state = win32_State();
  if (!state.open) return false;
  for (;;) {
    while (!state.events.empty()) {
      event = std::move(state.events.front());
      state.events.pop_front();
      // Events for windows already destroyed on our side are stale.
      event.window = state.windows.IdOf(reinterpret_cast<HWND>(uintptr_t(event.window)));
      if (event.window) return true;
    }
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void win32_WaitForEvents(int64_t timeoutMicroseconds) {
  State& state = win32_State();
  if (!state.open || !state.events.empty()) return;
  bool deadline = timeoutMicroseconds >= 0;
  if (deadline != state.finePeriod) {
    if (deadline) timeBeginPeriod(1);
    else timeEndPeriod(1);
    state.finePeriod = deadline;
  }
  DWORD ms = deadline ? DWORD(std::min<int64_t>((timeoutMicroseconds + 999) / 1000, INFINITE - 1)) : INFINITE;
  MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}  // namespace platform::win32
