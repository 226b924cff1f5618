// wayland-input-device SOCKET READY: a keyboard and a pointer device of the
// compositor's seat (a wlroots virtual keyboard with a keymap of ours, US
// international with Russian as the second layout, and a virtual pointer),
// held for as long as the process lives, and driven by commands on the Unix
// socket SOCKET, one line each, answered "ok" once the compositor has
// handled the command (a round trip: the events it made for the focused
// client are queued to it before the answer) or "error WHY":
//   down SYM, up SYM   the key that carries the keysym SYM (its xkb name:
//                      a, Shift_L, dead_acute) pressed or released
//   tap SYM            that key tapped in the layout and at the level that
//                      give SYM, with Shift or AltGr held for the level
//                      (Q, eacute, Cyrillic_zhe)
//   move DX DY         the pointer moved by DX, DY, as a mouse moves it (a
//                      compositor that places its cursor for a tool may
//                      tell no client while a button is held: sway does not)
// Makes the file READY once the devices are in the seat and the socket
// listens. A headless compositor has no input devices: without a pointer its
// seat offers clients none, and "swaymsg seat seat0 cursor" moves a cursor
// that no client hears; the pointer device is here for that too. One keyboard
// for the whole test, unlike a tool that brings a keyboard of its own for
// each run, whose first keys race the keymap it hands the seat. Exits 1 with
// a message when the compositor lacks the protocols.
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "virtual-pointer-unstable-v1-client-protocol.h"

namespace {
zwlr_virtual_pointer_manager_v1* g_pointers = nullptr;
zwp_virtual_keyboard_manager_v1* g_keyboards = nullptr;
wl_seat* g_seat = nullptr;

void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
    g_pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
    g_keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
  else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !g_seat)
    g_seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kListener = {Global, GlobalRemove};

struct Keyboard {
  zwp_virtual_keyboard_v1* device = nullptr;
  xkb_keymap* keymap = nullptr;
  xkb_state* state = nullptr;

  static uint32_t Now() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  }
  // The seat takes the modifiers from the device, as a keyboard's own.
  void SendModifiers() {
    zwp_virtual_keyboard_v1_modifiers(device, xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
                                      xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
                                      xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED),
                                      xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE));
  }
  void Key(xkb_keycode_t code, bool down) {
    zwp_virtual_keyboard_v1_key(device, Now(), code - 8, down ? WL_KEYBOARD_KEY_STATE_PRESSED
                                                              : WL_KEYBOARD_KEY_STATE_RELEASED);
    xkb_state_update_key(state, code, down ? XKB_KEY_DOWN : XKB_KEY_UP);
    SendModifiers();
  }
  void LockLayout(xkb_layout_index_t layout) {
    xkb_state_update_mask(state, xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
                          xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
                          xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED), 0, 0, layout);
    SendModifiers();
  }

  struct Place {
    xkb_keycode_t code;
    xkb_layout_index_t layout;
    xkb_level_index_t level;
  };
  // Where the keysym is: the first key, layout and level that carry it.
  std::optional<Place> Find(xkb_keysym_t sym) const {
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code)
      for (xkb_layout_index_t layout = 0; layout < xkb_keymap_num_layouts_for_key(keymap, code); ++layout)
        for (xkb_level_index_t level = 0; level < xkb_keymap_num_levels_for_key(keymap, code, layout); ++level) {
          const xkb_keysym_t* syms = nullptr;
          int n = xkb_keymap_key_get_syms_by_level(keymap, code, layout, level, &syms);
          for (int i = 0; i < n; ++i)
            if (syms[i] == sym) return Place{code, layout, level};
        }
    return std::nullopt;
  }
  std::optional<xkb_keycode_t> CodeOf(const char* name) const {
    std::optional<Place> p = Find(xkb_keysym_from_name(name, XKB_KEYSYM_NO_FLAGS));
    return p ? std::optional(p->code) : std::nullopt;
  }
};

// One command; an empty result is "ok".
std::string Run(Keyboard& kb, zwlr_virtual_pointer_v1* pointer, const std::string& line) {
  std::istringstream in(line);
  std::string verb, name;
  in >> verb;
  if (verb == "move") {
    int dx = 0, dy = 0;
    if (!(in >> dx >> dy)) return "move wants DX DY";
    zwlr_virtual_pointer_v1_motion(pointer, Keyboard::Now(), wl_fixed_from_int(dx), wl_fixed_from_int(dy));
    zwlr_virtual_pointer_v1_frame(pointer);
    return "";
  }
  in >> name;
  xkb_keysym_t sym = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
  if (sym == XKB_KEY_NoSymbol) return "no keysym '" + name + "'";
  std::optional<Keyboard::Place> place = kb.Find(sym);
  if (!place) return "no key of the keymap carries " + name;
  if (verb == "down" || verb == "up") {
    kb.Key(place->code, verb == "down");
    return "";
  }
  if (verb != "tap") return "unknown command '" + verb + "'";
  // Levels: 0 plain, 1 Shift, 2 AltGr, 3 Shift + AltGr.
  std::optional<xkb_keycode_t> shift = kb.CodeOf("Shift_L"), altgr = kb.CodeOf("ISO_Level3_Shift");
  bool useShift = place->level & 1, useAltGr = place->level & 2;
  if ((useShift && !shift) || (useAltGr && !altgr) || place->level > 3) return "cannot reach the level of " + name;
  xkb_layout_index_t before = xkb_state_serialize_layout(kb.state, XKB_STATE_LAYOUT_EFFECTIVE);
  if (place->layout != before) kb.LockLayout(place->layout);
  if (useShift) kb.Key(*shift, true);
  if (useAltGr) kb.Key(*altgr, true);
  kb.Key(place->code, true);
  kb.Key(place->code, false);
  if (useAltGr) kb.Key(*altgr, false);
  if (useShift) kb.Key(*shift, false);
  if (place->layout != before) kb.LockLayout(before);
  return "";
}

bool WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: wayland-input-device SOCKET READY-FILE\n");
    return 2;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "wayland-input-device: no compositor\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kListener, nullptr);
  wl_display_roundtrip(display);
  if (!g_pointers || !g_keyboards || !g_seat) {
    std::fprintf(stderr, "wayland-input-device: the compositor offers no virtual %s\n",
                 !g_seat ? "seat" : !g_pointers ? "pointers" : "keyboards");
    return 1;
  }
  zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g_pointers, g_seat);

  Keyboard kb;
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_rule_names names{"evdev", "pc105", "us,ru", "intl,", nullptr};
  kb.keymap = context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
  if (!kb.keymap) {
    std::fprintf(stderr, "wayland-input-device: xkbcommon made no keymap for us(intl),ru\n");
    return 1;
  }
  kb.state = xkb_state_new(kb.keymap);
  char* text = xkb_keymap_get_as_string(kb.keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
  size_t size = std::strlen(text) + 1;
  int fd = memfd_create("wayland-input-device-keymap", MFD_CLOEXEC);
  if (fd < 0 || !WriteAll(fd, std::string(text, size))) {
    std::perror("wayland-input-device: keymap");
    return 1;
  }
  std::free(text);
  kb.device = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(g_keyboards, g_seat);
  zwp_virtual_keyboard_v1_keymap(kb.device, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, uint32_t(size));
  close(fd);
  if (wl_display_roundtrip(display) < 0) {
    std::fprintf(stderr, "wayland-input-device: the compositor refused the devices\n");
    return 1;
  }

  int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (std::strlen(argv[1]) >= sizeof address.sun_path) {
    std::fprintf(stderr, "wayland-input-device: socket path too long\n");
    return 2;
  }
  std::strcpy(address.sun_path, argv[1]);
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 1) != 0) {
    std::perror("wayland-input-device: socket");
    return 1;
  }
  if (std::FILE* ready = std::fopen(argv[2], "w")) std::fclose(ready);
  int peer = accept(listener, nullptr, nullptr);
  std::string pending;
  char buffer[256];
  for (ssize_t n; peer >= 0 && (n = read(peer, buffer, sizeof buffer)) > 0;) {
    pending.append(buffer, size_t(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      std::string why = Run(kb, pointer, pending.substr(0, end));
      pending.erase(0, end + 1);
      if (wl_display_roundtrip(display) < 0) why = "the compositor went away";
      if (!WriteAll(peer, why.empty() ? "ok\n" : "error " + why + "\n")) break;
    }
  }
  zwp_virtual_keyboard_v1_destroy(kb.device);
  zwlr_virtual_pointer_v1_destroy(pointer);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
