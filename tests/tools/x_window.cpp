// x-window: two things a script needs done to an X window on $DISPLAY that
// the X utilities do not do. WINDOW is an X window id (0x... or decimal).
//   x-window png WINDOW FILE.png  writes what the window itself holds, all
//       of it, to a PNG file (a TrueColor window). Unlike a screenshot it
//       reads a window that lies partly or wholly off the screen: Wine draws
//       a child GL window into such a window of its own (redirected by the
//       Composite extension), and the form on the screen shows black there.
//   x-window close WINDOW  asks the window's client to close it, as a
//       window manager does (a WM_DELETE_WINDOW message, sent as the
//       tests' X probe sends it).
// Exit 0 when done, 1 with a message otherwise, 2 on bad arguments.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "framework/streams/png_image.h"
#include "tests/support/x_probe.h"

namespace {

constexpr const char* kUsage = "usage: x-window png WINDOW FILE.png | x-window close WINDOW\n";

int Fail(const std::string& what, int code = 1) {
  std::fprintf(stderr, "x-window: %s\n", what.c_str());
  if (code == 2) std::fputs(kUsage, stderr);
  return code;
}

bool failedRequest = false;
int NoteError(Display*, XErrorEvent*) {
  failedRequest = true;
  return 0;
}

// The 8-bit value of the channel that mask selects in pixel.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  unsigned long top = mask >> std::countr_zero(mask);
  return uint8_t(((pixel & mask) >> std::countr_zero(mask)) * 255 / top);
}

int SavePng(Display* display, Window window, const std::string& name, const std::string& path) {
  XWindowAttributes attributes{};
  XImage* image = nullptr;
  if (XGetWindowAttributes(display, window, &attributes) && !failedRequest)
    image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image || failedRequest) return Fail("cannot read window " + name + " (no such window, or not viewable)");
  const Visual* visual = attributes.visual;
  if (visual->c_class != TrueColor) {
    XDestroyImage(image);
    return Fail("window " + name + " is not of a TrueColor visual");
  }
  TBitmapData picture;
  picture.Width = image->width;
  picture.Height = image->height;
  picture.Pixels.resize(picture.Stride() * picture.Height);
  uint8_t* out = picture.Pixels.data();
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x, out += 4) {
      unsigned long pixel = XGetPixel(image, x, y);
      out[0] = Channel(pixel, visual->red_mask);
      out[1] = Channel(pixel, visual->green_mask);
      out[2] = Channel(pixel, visual->blue_mask);
      out[3] = 255;
    }
  XDestroyImage(image);
  try {
    WritePng(picture, path);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return 0;
}

int Close(Window window, const std::string& name) {
  xprobe::XProbe probe("");
  if (!probe.Ok()) return Fail("cannot open display '" + std::string(XDisplayName(nullptr)) + "'");
  return probe.SendCloseRequest(window) ? 0 : Fail("cannot send a close request to window " + name + " (no such window)");
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (!((command == "png" && argc == 4) || (command == "close" && argc == 3))) return Fail("bad arguments", 2);
  std::string name = argv[2];
  char* end = nullptr;
  Window window = std::strtoul(name.c_str(), &end, 0);
  if (name.empty() || *end || !window) return Fail("not a window id: '" + name + "'", 2);
  if (command == "close") return Close(window, name);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return Fail("cannot open display '" + std::string(XDisplayName(nullptr)) + "'");
  XSetErrorHandler(NoteError);
  int rc = SavePng(display, window, name, argv[3]);
  XCloseDisplay(display);
  return rc;
}
