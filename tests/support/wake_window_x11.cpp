// WakeWindow on X11: a ClientMessage sent to the window from a connection of
// its own, which the loop's connection then reads.
#include "tests/support/wake_window.h"

#include <X11/Xlib.h>

#include "platform/platform.h"

void WakeWindow(uintptr_t nativeWindow) {
  Window window = Window(nativeWindow);
  if (Display* dpy = XOpenDisplay(platform::DisplayName().c_str())) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(dpy, "WATCHDOG", False);
    ev.xclient.format = 32;
    XSendEvent(dpy, window, False, NoEventMask, &ev);
    XCloseDisplay(dpy);
  }
}
