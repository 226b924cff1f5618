// Real keyboard and pointer input for the input tests, as a user gives it:
// through the XTEST extension of a connection of the driver's own on X11
// (input_driver_x11.cpp), through SendInput on Windows, which takes the
// system's own input path (under Wine: the Wine server's input queue) to
// the windows under test (input_driver_win32.cpp). Also events sent straight
// to a window (XSendEvent; posted messages) for cases real input cannot make.
// Includes no window-system header, so it goes anywhere among a test's
// includes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace input {

// The keys the tests press. X11: the key that carries the symbol, with Shift
// when it is on the shifted level; Windows: the virtual key of the US
// layout, with Shift for the shifted symbols.
enum class Key {
  a, A, e, q, x, seven, exclam,
  left, up, right, down, home, end, pageUp, pageDown, insert, del,
  f1, f12, enter, escape, backspace, space, tab, plus, minus, keypadPlus, keypadMinus,
  shift, control, alt,
  cyrillicZhe,  // on no key of the layout: for TypeForeign only
};

// Mouse buttons in the platform's numbering, and the wheel's directions.
enum class Button { left = 0, right = 1, middle = 2 };
enum class Wheel { up, down, left, right };

class Driver {
 public:
  // X11: connects to display; Windows: the display is not used.
  explicit Driver(const std::string& display);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Whether the driver can give input; Missing says why not.
  bool Ok() const;
  std::string Missing() const;
  // Whether this runs under Wine, which some behaviours cannot show.
  static bool UnderWine();

  // Gives the form the keyboard focus, as a window manager would; takes it
  // from every window of ours.
  void FocusForm(platform::WindowId form);
  void DropFocus();

  void Press(Key k, bool press);
  // Presses k and keeps it down for ms while it repeats (X11: the server's
  // auto-repeat, after 50 ms, 20 a second; Windows: the key's make code
  // again every 50 ms, as a keyboard repeats it).
  void Hold(Key k, int ms);
  // Types a symbol no key of the layout carries. X11: a spare key code gets
  // it, then settle() runs for the application to take in the new keyboard
  // map, and the key is tapped; Windows: VK_PACKET with the UTF-16 unit, as
  // an input method gives it.
  void TypeForeign(Key k, const std::function<void()>& settle);
  // Types a dead acute accent, which composes with the next key. Empty: it
  // was typed; else why it cannot be.
  std::string TypeDeadAcute(const std::function<void()>& settle);

  // Moves the pointer to (px, py) of window w, or of the screen.
  void MoveTo(platform::WindowId w, int px, int py);
  void MoveToScreen(int sx, int sy);
  void Press(Button b, bool press);
  void Notch(Wheel w);

  // A button press or release, or a motion, sent to window w at (px, py).
  // The shift bits (the platform's) are the state before the event, as X
  // reports it. Windows' mouse messages carry no Alt: it is the thread's key
  // state there.
  void SendButton(platform::WindowId w, bool press, Button b, int px, int py, uint32_t shift);
  void SendMotion(platform::WindowId w, int px, int py, uint32_t shift);
  // The close request a window manager sends to a top-level window
  // (WM_DELETE_WINDOW on X11, WM_CLOSE on Windows).
  void SendCloseRequest(platform::WindowId form);
#ifndef _WIN32
  // X11's wheel is buttons 4 and 5: sent here as presses and releases.
  void SendWheelButtons(platform::WindowId w, int px, int py);
#endif

  // "Handled": X11 sends a marker motion to (999, 999) of the form behind
  // everything so far (one connection's requests arrive in order), which
  // the application logs; Windows has SendInput queue its input before it
  // returns, so Settle runs pump until the thread has had nothing queued for
  // 20 passes a millisecond apart (false when it does not go quiet in 10 s).
  static constexpr bool kMarker =
#ifdef _WIN32
      false;
#else
      true;
#endif
  void SendMarker(platform::WindowId form);
  bool Settle(const std::function<void()>& pump);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace input
