// X11 event intake: waiting on the connection and translating the X events
// the framework uses into platform::Event. Xlib may already hold events in
// its own queue (read while waiting for a reply), so EventsPending looks there
// before the loop blocks in poll(). Every event passes the input method's
// filter first; wheel buttons become wheel events; pointer crossings are
// reported for the deepest window under the pointer only (a window the
// pointer passes through to a child of its own gets none); a key held down
// repeats as presses without releases between them.
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <cmath>

#include "platform/x11/x11_internal.h"

namespace platform::x11 {

namespace {
uint32_t ShiftFromState(unsigned state) {
  uint32_t s = 0;
  if (state & ShiftMask) s |= shiftShift;
  if (state & Mod1Mask) s |= shiftAlt;
  if (state & ControlMask) s |= shiftCtrl;
  if (state & Button1Mask) s |= shiftLeft;
  if (state & Button3Mask) s |= shiftRight;
  if (state & Button2Mask) s |= shiftMiddle;
  return s;
}

// Left, middle and right X buttons map to 0, 2 and 1; wheel buttons (4 to 7)
// are not mouse buttons.
int ButtonIndex(unsigned button) {
  switch (button) {
    case Button1: return 0;
    case Button2: return 2;
    case Button3: return 1;
    default: return -1;
  }
}

// Wheel buttons: 4 and 5 turn away from and towards the user, 6 and 7 tilt
// left and right; one notch is 120, the delta desktop programs expect.
bool WheelNotch(unsigned button, Event& ev) {
  constexpr int kNotch = 120;
  switch (button) {
    case 4: ev.wheelDelta = kNotch; break;
    case 5: ev.wheelDelta = -kNotch; break;
    case 6: ev.wheelDelta = -kNotch; ev.horizontal = true; break;
    case 7: ev.wheelDelta = kNotch; ev.horizontal = true; break;
    default: return false;
  }
  return true;
}

// Without detectable auto-repeat the server sends a release right before
// each repeated press, with the same time: that release is not the user's.
bool IsRepeatRelease(Display* display, const XEvent& xe) {
  if (xe.type != KeyRelease || x11_State().detectableRepeat) return false;
  if (XEventsQueued(display, QueuedAfterReading) == 0) return false;
  XEvent next;
  XPeekEvent(display, &next);
  return next.type == KeyPress && next.xkey.keycode == xe.xkey.keycode && next.xkey.time == xe.xkey.time &&
         next.xkey.window == xe.xkey.window;
}

bool TranslateInPixels(XEvent& xe, Event& ev) {
  State& state = x11_State();
  ev = Event{};
  ev.window = state.windows.IdOf(xe.xany.window);
  switch (xe.type) {
    case Expose:
      ev.type = EventType::expose;
      ev.x = xe.xexpose.x;
      ev.y = xe.xexpose.y;
      ev.width = xe.xexpose.width;
      ev.height = xe.xexpose.height;
      return true;
    case ConfigureNotify: {
      if (xe.xconfigure.window != xe.xconfigure.event) return false;
      WindowRecord* record = x11_FindNative(xe.xconfigure.window);
      if (!record) return false;
      ev.type = EventType::configure;
      ev.x = xe.xconfigure.x;
      ev.y = xe.xconfigure.y;
      // A real event under a reparenting window manager is relative to its
      // frame; the form's position is in screen coordinates.
      if (record->topLevel && !xe.xconfigure.send_event) {
        Window child;
        XTranslateCoordinates(state.display, xe.xconfigure.window, DefaultRootWindow(state.display), 0, 0,
                              &ev.x, &ev.y, &child);
      }
      ev.width = xe.xconfigure.width;
      ev.height = xe.xconfigure.height;
      return true;
    }
    case ClientMessage:
      if (xe.xclient.message_type == state.wmProtocols && xe.xclient.format == 32 &&
          Atom(xe.xclient.data.l[0]) == state.wmDeleteWindow) {
        ev.type = EventType::closeRequest;
        return true;
      }
      return false;
    case ButtonPress:
    case ButtonRelease:
      ev.x = xe.xbutton.x;
      ev.y = xe.xbutton.y;
      ev.shift = ShiftFromState(xe.xbutton.state);
      if (WheelNotch(xe.xbutton.button, ev)) {
        ev.type = EventType::wheel;
        return xe.type == ButtonPress;  // a notch is its press
      }
      ev.button = ButtonIndex(xe.xbutton.button);
      if (ev.button < 0) return false;
      ev.type = xe.type == ButtonPress ? EventType::buttonDown : EventType::buttonUp;
      return true;
    case MotionNotify:
      ev.type = EventType::motion;
      ev.x = xe.xmotion.x;
      ev.y = xe.xmotion.y;
      ev.shift = ShiftFromState(xe.xmotion.state);
      return true;
    case EnterNotify:
    case LeaveNotify:
      if (xe.xcrossing.detail == NotifyVirtual || xe.xcrossing.detail == NotifyNonlinearVirtual) return false;
      ev.type = xe.type == EnterNotify ? EventType::mouseEnter : EventType::mouseLeave;
      ev.x = xe.xcrossing.x;
      ev.y = xe.xcrossing.y;
      ev.shift = ShiftFromState(xe.xcrossing.state);
      return true;
    case KeyPress:
    case KeyRelease: {
      WindowRecord* record = x11_FindNative(xe.xkey.window);
      if (!record) return false;
      x11_TranslateKey(xe.xkey, *record, ev, std::exchange(state.composedKeycode, 0));
      ev.shift = ShiftFromState(xe.xkey.state);
      return true;
    }
    case FocusIn:
    case FocusOut: {
      // Focus moving among the pointer's windows says nothing about ours.
      if (xe.xfocus.detail == NotifyPointer || xe.xfocus.detail == NotifyPointerRoot ||
          xe.xfocus.detail == NotifyDetailNone)
        return false;
      ev.type = xe.type == FocusIn ? EventType::focusIn : EventType::focusOut;
      if (WindowRecord* record = x11_FindNative(xe.xfocus.window); record && record->inputContext) {
        if (xe.type == FocusIn) XSetICFocus(record->inputContext);
        else XUnsetICFocus(record->inputContext);
      }
      return true;
    }
    case ColormapNotify:
      ev.type = EventType::colormapChanged;
      ev.installed = xe.xcolormap.state == ColormapInstalled;
      return true;
    default:
      return false;
  }
}

// The event in logical units: positions and bounds divided by the display's
// scale (an exposed area rounded outwards, so that nothing goes unpainted).
bool Translate(XEvent& xe, Event& ev) {
  if (!TranslateInPixels(xe, ev)) return false;
  if (x11_State().scale == 1) return true;
  if (ev.type == EventType::expose) {
    double s = x11_State().scale;
    int x0 = int(std::floor(ev.x / s)), y0 = int(std::floor(ev.y / s));
    int x1 = int(std::ceil((ev.x + ev.width) / s)), y1 = int(std::ceil((ev.y + ev.height) / s));
    ev.x = x0, ev.y = y0, ev.width = x1 - x0, ev.height = y1 - y0;
    return true;
  }
  ev.x = x11_ToLogical(ev.x);
  ev.y = x11_ToLogical(ev.y);
  ev.width = x11_ToLogical(ev.width);
  ev.height = x11_ToLogical(ev.height);
  return true;
}
}  // namespace

bool x11_EventsPending() {
  Display* display = x11_State().display;
  if (!display || x11_State().lost) return false;
  return XEventsQueued(display, QueuedAfterReading) > 0;
}

bool x11_NextEvent(Event& event) {
  Display* display = x11_State().display;
  if (!display) return false;
  // Xlib notices a lost connection while it reads: nothing more then.
  while (!x11_State().lost && XEventsQueued(display, QueuedAfterReading) > 0) {
    XEvent xe;
    XNextEvent(display, &xe);
    State& state = x11_State();
    // A press the input method takes (a dead key) starts a composition; its
    // release is the method's too.
    // The method may rewrite the event it takes (and put it back with key
    // code 0 once a composition is complete), so the key code is kept first.
    int type = xe.type;
    unsigned keycode = (type == KeyPress || type == KeyRelease) ? xe.xkey.keycode & 0xFF : 0;
    // The input method opens before the first event it has a part in; the
    // window a key goes to has the focus, so its context gets it too.
    if ((type == KeyPress || type == FocusIn) && !state.inputMethodTried) {
      x11_NeedInputMethod();
      if (WindowRecord* record = x11_FindNative(xe.xany.window); record && record->inputContext && type == KeyPress)
        XSetICFocus(record->inputContext);
    }
    if (XFilterEvent(&xe, None)) {
      if (type == KeyPress) {
        state.filteredPresses.set(keycode);
        state.lastFilteredKeycode = keycode;
      }
      continue;
    }
    if (type == KeyRelease && state.filteredPresses.test(keycode)) {
      state.filteredPresses.reset(keycode);
      continue;
    }
    // A completed composition: the press that completed it names the key,
    // and its release is the user's again.
    if (type == KeyPress && keycode == 0 && state.lastFilteredKeycode) {
      state.filteredPresses.reset(state.lastFilteredKeycode);
      state.composedKeycode = state.lastFilteredKeycode;
    }
    // The keyboard mapping changed: Xlib's copy must follow.
    if (type == MappingNotify) {
      XRefreshKeyboardMapping(&xe.xmapping);
      continue;
    }
    // Events for windows already destroyed on our side are stale.
    if (!x11_FindNative(xe.xany.window)) continue;
    if (IsRepeatRelease(display, xe)) continue;
    if (Translate(xe, event)) return true;
  }
  return false;
}

void x11_WaitForEvents(int64_t timeoutMicroseconds) {
  Display* display = x11_State().display;
  if (!display || x11_State().lost) return;
  // Flushes the output and takes in what the socket already holds in one
  // step: XFlush would read the socket once more on its own.
  if (XEventsQueued(display, QueuedAfterFlush) > 0) return;
  pollfd fd{ConnectionNumber(display), POLLIN, 0};
  timespec ts{time_t(timeoutMicroseconds / 1000000), long(timeoutMicroseconds % 1000000) * 1000};
  int rc;
  do {
    rc = ppoll(&fd, 1, timeoutMicroseconds < 0 ? nullptr : &ts, nullptr);
  } while (rc < 0 && errno == EINTR);
  // A hang-up or error on the socket: let Xlib find out, which runs the
  // connection-lost handler instead of spinning here.
  if (rc > 0 && (fd.revents & (POLLHUP | POLLERR))) XEventsQueued(display, QueuedAfterReading);
}

}  // namespace platform::x11
