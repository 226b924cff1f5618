// X11 event intake: waiting on the connection and translating the X events
// the framework uses into platform::Event. Xlib may already hold events in
// its own queue (read while waiting for a reply), so EventsPending looks there
// before the loop blocks in poll().
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>

#include "platform/x11/x11_internal.h"

namespace platform {
using namespace x11;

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

// Left, middle and right X buttons map to 0, 2 and 1; wheel buttons have no
// mouse-button meaning and are ignored.
int ButtonIndex(unsigned button) {
  switch (button) {
    case Button1: return 0;
    case Button2: return 2;
    case Button3: return 1;
    default: return -1;
  }
}

bool Translate(const XEvent& xe, Event& ev) {
  State& state = x11_State();
  ev = Event{};
  ev.window = WindowId(xe.xany.window);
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
      WindowRecord* record = x11_FindWindow(xe.xconfigure.window);
      if (!record || !record->topLevel) return false;
      ev.type = EventType::configure;
      ev.x = xe.xconfigure.x;
      ev.y = xe.xconfigure.y;
      // A real event under a reparenting window manager is relative to its
      // frame; the form's position is in screen coordinates.
      if (!xe.xconfigure.send_event) {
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
      ev.button = ButtonIndex(xe.xbutton.button);
      if (ev.button < 0) return false;
      ev.type = xe.type == ButtonPress ? EventType::buttonDown : EventType::buttonUp;
      ev.x = xe.xbutton.x;
      ev.y = xe.xbutton.y;
      ev.shift = ShiftFromState(xe.xbutton.state);
      return true;
    case MotionNotify:
      ev.type = EventType::motion;
      ev.x = xe.xmotion.x;
      ev.y = xe.xmotion.y;
      ev.shift = ShiftFromState(xe.xmotion.state);
      return true;
    case FocusIn:
    case FocusOut:
      ev.type = xe.type == FocusIn ? EventType::focusIn : EventType::focusOut;
      return true;
    case ColormapNotify:
      ev.type = EventType::colormapChanged;
      ev.installed = xe.xcolormap.state == ColormapInstalled;
      return true;
    default:
      return false;
  }
}
}  // namespace

bool EventsPending() {
  Display* display = x11_State().display;
  if (!display) return false;
  return XEventsQueued(display, QueuedAfterReading) > 0;
}

bool NextEvent(Event& event) {
  Display* display = x11_State().display;
  if (!display) return false;
  while (XEventsQueued(display, QueuedAfterReading) > 0) {
    XEvent xe;
    XNextEvent(display, &xe);
    // Events for windows already destroyed on our side are stale.
    if (!x11_FindWindow(xe.xany.window)) continue;
    if (Translate(xe, event)) return true;
  }
  return false;
}

void WaitForEvents(int64_t timeoutMicroseconds) {
  Display* display = x11_State().display;
  if (!display) return;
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

}  // namespace platform
