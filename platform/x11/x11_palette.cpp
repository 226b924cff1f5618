// Palettes on indexed X screens: a palette is an X colormap of the screen's
// default visual with every entry allocated and stored. Selecting it sets it
// on a window whose visual it suits (never an X error); realising installs it.
#include "platform/x11/x11_internal.h"

namespace platform::x11 {
namespace {
std::map<Colormap, VisualID> g_palettes;
}
}  // namespace platform::x11

namespace platform::x11 {

PaletteHandle x11_CreatePalette(const std::vector<PaletteEntry>& entries) {
  Display* display = x11_Display();
  int screen = x11_State().screen;
  Visual* visual = DefaultVisual(display, screen);
  int cls = visual->c_class;
  if (cls != PseudoColor && cls != GrayScale && cls != DirectColor) return 0;
  x11_BeginErrorTrap();
  Colormap cmap = XCreateColormap(display, RootWindow(display, screen), visual, AllocAll);
  if (x11_EndErrorTrap() || !cmap) return 0;
  int size = visual->map_entries;
  std::vector<XColor> colors;
  for (int i = 0; i < int(entries.size()) && i < size; ++i) {
    XColor c{};
    c.pixel = (cls == DirectColor)
                  ? (((unsigned long)i << __builtin_ctzl(visual->red_mask | 1)) & visual->red_mask) |
                        (((unsigned long)i << __builtin_ctzl(visual->green_mask | 1)) & visual->green_mask) |
                        (((unsigned long)i << __builtin_ctzl(visual->blue_mask | 1)) & visual->blue_mask)
                  : (unsigned long)i;
    c.red = uint16_t(entries[size_t(i)].red * 257);
    c.green = uint16_t(entries[size_t(i)].green * 257);
    c.blue = uint16_t(entries[size_t(i)].blue * 257);
    c.flags = DoRed | DoGreen | DoBlue;
    colors.push_back(c);
  }
  x11_BeginErrorTrap();
  XStoreColors(display, cmap, colors.data(), int(colors.size()));
  if (x11_EndErrorTrap()) {
    // A colormap without the palette's colours would draw wrong: none at all.
    XFreeColormap(display, cmap);
    return 0;
  }
  g_palettes[cmap] = XVisualIDFromVisual(visual);
  return PaletteHandle(cmap);
}

// The colormaps go with the connection: their ids must not reach the next one.
void x11_ForgetPalettes() { g_palettes.clear(); }

bool x11_DeletePalette(PaletteHandle palette) {
  auto it = g_palettes.find(Colormap(palette));
  if (it == g_palettes.end() || !x11_State().display) return false;
  for (WindowId id : x11_State().windows.Ids())
    if (const WindowRecord& record = *x11_FindWindow(id); record.visual == it->second) {
      Window w = record.window;
      // A window must not keep a freed colormap.
      XWindowAttributes attrs;
      if (XGetWindowAttributes(x11_Display(), w, &attrs) && attrs.colormap == it->first)
        XSetWindowColormap(x11_Display(), w, DefaultColormap(x11_Display(), x11_State().screen));
    }
  XFreeColormap(x11_Display(), it->first);
  g_palettes.erase(it);
  return true;
}

bool x11_SelectPalette(WindowId window, PaletteHandle palette, bool) {
  WindowRecord* record = x11_FindWindow(window);
  auto it = g_palettes.find(Colormap(palette));
  if (!record || it == g_palettes.end() || it->second != record->visual) return false;
  XSetWindowColormap(x11_Display(), record->window, it->first);
  return true;
}

int x11_RealizePalette(WindowId window) {
  WindowRecord* record = x11_FindWindow(window);
  if (!record) return 0;
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(x11_Display(), record->window, &attrs)) return 0;
  if (!g_palettes.count(attrs.colormap)) return 0;
  XInstallColormap(x11_Display(), attrs.colormap);
  return int(attrs.visual->map_entries);
}

}  // namespace platform::x11
