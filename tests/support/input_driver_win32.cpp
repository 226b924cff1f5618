// The Windows input driver: SendInput and posted messages (see
// input_driver.h).
// Needs: a desktop the test's thread may give input to.
#include "tests/support/input_driver.h"
#include "tests/support/native_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace input {

namespace {
// One row of the key table: the virtual key code, and whether left Shift must be down around it to
// give the symbol that the tests name.
struct VirtualKey {
  WORD vk;
  bool shifted;
};

VirtualKey Vk(Key k) {
  // Indexed by the value of Key, so the rows must keep the order of that enum. Key::exclam has the
  // value 6 and finds {'1', true}: the 1 key with Shift.
  static const VirtualKey keys[] = {
      {'A', false}, {'A', true}, {'E', false}, {'Q', false}, {'X', false}, {'7', false}, {'1', true},
      {VK_LEFT, false}, {VK_UP, false}, {VK_RIGHT, false}, {VK_DOWN, false}, {VK_HOME, false}, {VK_END, false},
      {VK_PRIOR, false}, {VK_NEXT, false}, {VK_INSERT, false}, {VK_DELETE, false},
      {VK_F1, false}, {VK_F12, false}, {VK_RETURN, false}, {VK_ESCAPE, false}, {VK_BACK, false},
      {VK_SPACE, false}, {VK_TAB, false}, {VK_OEM_PLUS, true}, {VK_OEM_MINUS, false}, {VK_ADD, false},
      {VK_SUBTRACT, false}, {VK_LSHIFT, false}, {VK_LCONTROL, false}, {VK_LMENU, false},
      {0, false},  // cyrillicZhe: on no key
  };
  // Catches a key added without its row, but not two rows in the wrong order.
  static_assert(sizeof keys / sizeof keys[0] == size_t(Key::cyrillicZhe) + 1);
  return keys[int(k)];
}

// The UTF-16 unit of a symbol on no key of the layout.
wchar_t Unit(Key k) { return k == Key::cyrillicZhe ? L'\u0436' : 0; }

HWND Hwnd(platform::WindowId w) { return probe::NativeWindow<HWND>(w); }

// SendInput returns how many events it queued. Anything but 1 is recorded as a test failure, and
// the caller goes on.
void Send(INPUT& in) { EXPECT_EQ(SendInput(1, &in, sizeof in), 1u) << "SendInput: " << GetLastError(); }

void SendKey(WORD vk, bool press) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  // These keys share their scan codes with the numeric keypad, and the extended flag tells them
  // apart. VK_PRIOR to VK_DOWN is one run of codes: Page Up, Page Down, End, Home and the four
  // arrows.
  bool extended = (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE;
  in.ki.dwFlags = (press ? 0 : KEYEVENTF_KEYUP) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
  Send(in);
}

WPARAM Keys(uint32_t s) {
  WPARAM keys = 0;
  if (s & platform::shiftShift) keys |= MK_SHIFT;
  if (s & platform::shiftCtrl) keys |= MK_CONTROL;
  if (s & platform::shiftLeft) keys |= MK_LBUTTON;
  if (s & platform::shiftRight) keys |= MK_RBUTTON;
  if (s & platform::shiftMiddle) keys |= MK_MBUTTON;
  return keys;
}

void Post(platform::WindowId w, UINT message, WPARAM keys, int px, int py) {
  // Posting returns before the window has handled the message. The WORD casts keep the low 16
  // bits, so -1 travels as 0xFFFF and a receiver that reads signed coordinates gets -1 back.
  EXPECT_TRUE(PostMessageW(Hwnd(w), message, keys, MAKELPARAM(WORD(px), WORD(py))));
}
}  // namespace

// Empty, as this driver keeps no state and impl_ stays null. The type must still be complete
// before the destructor below, where unique_ptr needs it for its delete.
struct Driver::Impl {};

Driver::Driver(const std::string&) {}
Driver::~Driver() = default;

bool Driver::Ok() const { return true; }
std::string Driver::Missing() const { return {}; }
bool Driver::UnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  // Wine's ntdll exports this function and that of Windows does not.
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

void Driver::FocusForm(platform::WindowId form) {
  SetForegroundWindow(Hwnd(form));
  // SetFocus works only on windows of the calling thread, so this must run on the thread that
  // created the form.
  SetFocus(Hwnd(form));
}
void Driver::DropFocus() { SetFocus(nullptr); }

void Driver::Press(Key k, bool press) {
  VirtualKey v = Vk(k);
  ASSERT_NE(v.vk, 0) << "no key for this symbol";
  // Shift goes down before the key and comes up after it, so both key events happen under Shift.
  // Pressing a shifted key leaves Shift down until the matching release.
  if (v.shifted && press) SendKey(VK_LSHIFT, true);
  SendKey(v.vk, press);
  if (v.shifted && !press) SendKey(VK_LSHIFT, false);
}

void Driver::Hold(Key k, int ms) {
  Press(k, true);
  // The key is still down on return, and the caller releases it with Press(k, false). With ms =
  // 200 the repeats come at 50, 100 and 150: three after the first press.
  for (int held = 50; held < ms; held += 50) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Sends the bare key, because Press would send Shift again with every repeat of a shifted
    // symbol.
    SendKey(Vk(k).vk, true);
  }
}

void Driver::TypeForeign(Key k, const std::function<void()>&) {
  ASSERT_NE(Unit(k), 0) << "a symbol on a key of the layout";
  for (bool press : {true, false}) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    // With KEYEVENTF_UNICODE the virtual key stays 0 and the scan code field carries the UTF-16
    // unit.
    in.ki.wScan = WORD(Unit(k));
    in.ki.dwFlags = KEYEVENTF_UNICODE | (press ? 0 : KEYEVENTF_KEYUP);
    Send(in);
  }
}

// The apostrophe key of the US-International layout, which the thread
// switches to, is a dead acute.
std::string Driver::TypeDeadAcute(const std::function<void()>&) {
  HKL international = LoadKeyboardLayoutW(L"00020409", KLF_ACTIVATE);
  BYTE state[256] = {};
  WCHAR out[4];
  UINT scan = MapVirtualKeyW(VK_OEM_7, MAPVK_VK_TO_VSC);
  // ToUnicode answers -1 for a dead key, which proves that the new layout is really in use before
  // anything is typed. The layout stays active after this function returns.
  if (!international || ToUnicode(VK_OEM_7, scan, state, out, 4, 0) != -1)
    return "no layout with dead keys: LoadKeyboardLayout(US-International) left the layout as it was";
  ToUnicode(VK_OEM_7, scan, state, out, 4, 0);  // the dead key is pending in ToUnicode's state: clear it
  SendKey(VK_OEM_7, true);
  SendKey(VK_OEM_7, false);
  return {};
}

void Driver::MoveTo(platform::WindowId w, int px, int py) {
  POINT p{px, py};
  ClientToScreen(Hwnd(w), &p);
  MoveToScreen(p.x, p.y);
}

// Absolute coordinates are 0..65535 across the primary screen: the least
// value that maps onto pixel (sx, sy).
void Driver::MoveToScreen(int sx, int sy) {
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in{};
  in.type = INPUT_MOUSE;
  // Rounds up. On a screen 1920 wide, sx = 100 gives 3414, which maps back to 100.02 and so to
  // pixel 100, while 3413 would give 99.99 and land on pixel 99. The 64-bit product avoids
  // overflow from sx = 32768 on.
  in.mi.dx = LONG((int64_t(sx) * 65536 + w - 1) / w);
  in.mi.dy = LONG((int64_t(sy) * 65536 + h - 1) / h);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  Send(in);
  POINT at{};
  GetCursorPos(&at);
  EXPECT_TRUE(at.x == sx && at.y == sy) << "the pointer went to " << at.x << "," << at.y << ", not " << sx << ","
                                        << sy;
}

void Driver::Press(Button b, bool press) {
  static const DWORD downs[] = {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_MIDDLEDOWN};
  static const DWORD ups[] = {MOUSEEVENTF_LEFTUP, MOUSEEVENTF_RIGHTUP, MOUSEEVENTF_MIDDLEUP};
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = press ? downs[int(b)] : ups[int(b)];
  Send(in);
}

void Driver::Notch(Wheel w) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  bool horizontal = w == Wheel::left || w == Wheel::right;
  in.mi.dwFlags = horizontal ? MOUSEEVENTF_HWHEEL : MOUSEEVENTF_WHEEL;
  // A backward or left notch is -120, stored in the unsigned field as 0xFFFFFF88 and read back as
  // signed.
  in.mi.mouseData = DWORD(w == Wheel::up || w == Wheel::right ? WHEEL_DELTA : -WHEEL_DELTA);
  Send(in);
}

// The message carries the buttons as Windows has them: with the pressed
// one, without the released one.
void Driver::SendButton(platform::WindowId w, bool press, Button b, int px, int py, uint32_t shift) {
  static const UINT downs[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static const UINT ups[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  static const WPARAM masks[] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};
  WPARAM keys = Keys(shift);
  keys = press ? keys | masks[int(b)] : keys & ~masks[int(b)];
  Post(w, press ? downs[int(b)] : ups[int(b)], keys, px, py);
}
void Driver::SendMotion(platform::WindowId w, int px, int py, uint32_t shift) {
  Post(w, WM_MOUSEMOVE, Keys(shift), px, py);
}

void Driver::SendCloseRequest(platform::WindowId form) { EXPECT_TRUE(PostMessageW(Hwnd(form), WM_CLOSE, 0, 0)); }

// Nothing to send: kMarker is false here, and Settle does the waiting.
void Driver::SendMarker(platform::WindowId) {}

bool Driver::Settle(const std::function<void()>& pump) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Counts the quiet passes in a row. One pass with something queued starts again from 0, so a
  // success takes at least 20 ms. pump has to take the messages off the queue, or the loop runs to
  // its time limit.
  for (int quiet = 0; quiet < 20;) {
    if (std::chrono::steady_clock::now() >= until) return false;
    pump();
    // The high word tells what is in the queue now; the low word would tell only what was added
    // since the last call.
    quiet = HIWORD(GetQueueStatus(QS_ALLINPUT)) == 0 ? quiet + 1 : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace input
