// Wayland keyboard input through xkbcommon: the compositor's keymap, the
// modifier state it sends, dead keys and compose sequences from the locale's
// compose table (C.UTF-8's when the process runs in the C locale, which has
// none), text as UTF-8, our key codes (TKey), and the repeats of a held key
// at the compositor's rate and delay (Wayland leaves them to the client).
// Lacks: input methods (text-input protocols).
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "platform/wayland/wl_internal.h"

namespace platform::wl {
namespace {

using Clock = std::chrono::steady_clock;

TKey KeysymToKey(xkb_keysym_t sym) {
  if (sym >= XKB_KEY_a && sym <= XKB_KEY_z) return TKey('A' + (sym - XKB_KEY_a));
  if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z) return TKey('A' + (sym - XKB_KEY_A));
  if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9) return TKey('0' + (sym - XKB_KEY_0));
  if (sym >= XKB_KEY_KP_0 && sym <= XKB_KEY_KP_9) return TKey(vkNumpad0 + (sym - XKB_KEY_KP_0));
  if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F12) return TKey(vkF1 + (sym - XKB_KEY_F1));
  switch (sym) {
    case XKB_KEY_BackSpace: return vkBack;
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab:
    case XKB_KEY_KP_Tab: return vkTab;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter: return vkReturn;
    case XKB_KEY_Escape: return vkEscape;
    case XKB_KEY_space:
    case XKB_KEY_KP_Space: return vkSpace;
    case XKB_KEY_Left:
    case XKB_KEY_KP_Left: return vkLeft;
    case XKB_KEY_Up:
    case XKB_KEY_KP_Up: return vkUp;
    case XKB_KEY_Right:
    case XKB_KEY_KP_Right: return vkRight;
    case XKB_KEY_Down:
    case XKB_KEY_KP_Down: return vkDown;
    case XKB_KEY_Home:
    case XKB_KEY_KP_Home: return vkHome;
    case XKB_KEY_End:
    case XKB_KEY_KP_End: return vkEnd;
    case XKB_KEY_Prior:
    case XKB_KEY_KP_Prior: return vkPrior;
    case XKB_KEY_Next:
    case XKB_KEY_KP_Next: return vkNext;
    case XKB_KEY_Insert:
    case XKB_KEY_KP_Insert: return vkInsert;
    case XKB_KEY_Delete:
    case XKB_KEY_KP_Delete: return vkDelete;
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R: return vkShift;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R: return vkControl;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R:
    case XKB_KEY_ISO_Level3_Shift: return vkMenu;
    case XKB_KEY_Super_L: return vkLWin;
    case XKB_KEY_Super_R: return vkRWin;
    case XKB_KEY_Menu: return vkApps;
    case XKB_KEY_Caps_Lock: return vkCapital;
    case XKB_KEY_Num_Lock: return vkNumLock;
    case XKB_KEY_Scroll_Lock: return vkScroll;
    case XKB_KEY_Pause: return vkPause;
    case XKB_KEY_Print: return vkSnapshot;
    case XKB_KEY_KP_Multiply: return vkMultiply;
    case XKB_KEY_KP_Add: return vkAdd;
    case XKB_KEY_KP_Subtract: return vkSubtract;
    case XKB_KEY_KP_Decimal:
    case XKB_KEY_KP_Separator: return vkDecimal;
    case XKB_KEY_KP_Divide: return vkDivide;
    case XKB_KEY_semicolon:
    case XKB_KEY_colon: return vkOemSemicolon;
    case XKB_KEY_equal:
    case XKB_KEY_plus: return vkOemPlus;
    case XKB_KEY_comma:
    case XKB_KEY_less: return vkOemComma;
    case XKB_KEY_minus:
    case XKB_KEY_underscore: return vkOemMinus;
    case XKB_KEY_period:
    case XKB_KEY_greater: return vkOemPeriod;
    case XKB_KEY_slash:
    case XKB_KEY_question: return vkOemSlash;
    case XKB_KEY_grave:
    case XKB_KEY_asciitilde: return vkOemGrave;
    case XKB_KEY_bracketleft:
    case XKB_KEY_braceleft: return vkOemOpenBracket;
    case XKB_KEY_backslash:
    case XKB_KEY_bar: return vkOemBackslash;
    case XKB_KEY_bracketright:
    case XKB_KEY_braceright: return vkOemCloseBracket;
    case XKB_KEY_apostrophe:
    case XKB_KEY_quotedbl: return vkOemQuote;
    default: return 0;
  }
}

void LoadCompose() {
  State& s = wl_State();
  if (s.composeTable) return;
  const char* locale = std::getenv("LC_ALL");
  if (!locale || !*locale) locale = std::getenv("LC_CTYPE");
  if (!locale || !*locale) locale = std::getenv("LANG");
  std::string name = locale && *locale ? locale : "C";
  if (name == "C" || name == "POSIX") name = "C.UTF-8";
  s.composeTable = xkb_compose_table_new_from_locale(s.xkb, name.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS);
  if (!s.composeTable && name != "C.UTF-8")
    s.composeTable = xkb_compose_table_new_from_locale(s.xkb, "C.UTF-8", XKB_COMPOSE_COMPILE_NO_FLAGS);
  if (s.composeTable) s.compose = xkb_compose_state_new(s.composeTable, XKB_COMPOSE_STATE_NO_FLAGS);
}

std::string Utf8Of(xkb_keysym_t sym) {
  char buffer[16];
  int n = xkb_keysym_to_utf8(sym, buffer, sizeof buffer);
  return n > 1 ? std::string(buffer, size_t(n - 1)) : std::string();
}

// The key down of xkb key code key, through the compose state.
Event PressEvent(xkb_keycode_t key) {
  State& s = wl_State();
  Event ev;
  ev.type = EventType::keyDown;
  ev.window = s.keyboardWindow;
  ev.shift = s.modifiers | s.buttons;
  xkb_keysym_t sym = xkb_state_key_get_one_sym(s.keyState, key);
  bool composing = false;
  if (s.compose && sym != XKB_KEY_NoSymbol && xkb_compose_state_feed(s.compose, sym) == XKB_COMPOSE_FEED_ACCEPTED) {
    switch (xkb_compose_state_get_status(s.compose)) {
      case XKB_COMPOSE_COMPOSING:
        composing = true;
        break;
      case XKB_COMPOSE_COMPOSED: {
        char buffer[64];
        int n = xkb_compose_state_get_utf8(s.compose, buffer, sizeof buffer);
        if (n > 0) ev.text.assign(buffer, size_t(n));
        else ev.text = Utf8Of(xkb_compose_state_get_one_sym(s.compose));
        xkb_compose_state_reset(s.compose);
        composing = true;  // the text is the composition's
        break;
      }
      case XKB_COMPOSE_CANCELLED:
        xkb_compose_state_reset(s.compose);
        composing = true;  // a broken sequence types nothing
        break;
      case XKB_COMPOSE_NOTHING:
        break;
    }
  }
  if (!composing) {
    char buffer[64];
    int n = xkb_state_key_get_utf8(s.keyState, key, buffer, sizeof buffer);
    if (n > 0) ev.text.assign(buffer, size_t(std::min<int>(n, sizeof buffer - 1)));
  }
  if (ev.text == "\x7f") ev.text.clear();  // Delete types nothing
  ev.key = KeysymToKey(sym);
  // A shifted symbol ('!') or a letter of another layout: the key's first
  // symbol names the key ('1', 'Q').
  if (!ev.key) {
    const xkb_keysym_t* syms = nullptr;
    xkb_layout_index_t layout = xkb_state_key_get_layout(s.keyState, key);
    if (layout == XKB_LAYOUT_INVALID) layout = 0;
    if (xkb_keymap_key_get_syms_by_level(s.keymap, key, layout, 0, &syms) > 0) ev.key = KeysymToKey(syms[0]);
  }
  return ev;
}

}  // namespace

void wl_KeyboardKeymap(uint32_t format, int fd, uint32_t size) {
  State& s = wl_State();
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
    close(fd);
    return;
  }
  void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (map == MAP_FAILED) return;
  if (!s.xkb) s.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_keymap* keymap = s.xkb ? xkb_keymap_new_from_string(s.xkb, static_cast<const char*>(map),
                                                         XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS)
                             : nullptr;
  munmap(map, size);
  if (!keymap) return;
  xkb_state* state = xkb_state_new(keymap);
  if (!state) {
    xkb_keymap_unref(keymap);
    return;
  }
  if (s.keyState) xkb_state_unref(s.keyState);
  if (s.keymap) xkb_keymap_unref(s.keymap);
  s.keymap = keymap;
  s.keyState = state;
  s.repeatKey = 0;
  LoadCompose();
}

void wl_KeyboardKey(uint32_t evdev, bool pressed) {
  State& s = wl_State();
  if (!s.keyState || !s.keyboardWindow) return;
  xkb_keycode_t key = evdev + 8;
  if (pressed) {
    s.queue.push_back(PressEvent(key));
    if (s.repeatRate > 0 && xkb_keymap_key_repeats(s.keymap, key)) {
      s.repeatKey = key;
      s.repeatNext = Clock::now() + std::chrono::milliseconds(s.repeatDelay);
    }
    return;
  }
  if (s.repeatKey == key) s.repeatKey = 0;
  Event ev;
  ev.type = EventType::keyUp;
  ev.window = s.keyboardWindow;
  ev.shift = s.modifiers | s.buttons;
  xkb_keysym_t sym = xkb_state_key_get_one_sym(s.keyState, key);
  ev.key = KeysymToKey(sym);
  if (!ev.key) {
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(s.keymap, key, 0, 0, &syms) > 0) ev.key = KeysymToKey(syms[0]);
  }
  s.queue.push_back(ev);
}

void wl_KeyboardModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
  State& s = wl_State();
  if (!s.keyState) return;
  xkb_state_update_mask(s.keyState, depressed, latched, locked, 0, 0, group);
  auto active = [&](const char* name) {
    return xkb_state_mod_name_is_active(s.keyState, name, XKB_STATE_MODS_EFFECTIVE) > 0;
  };
  s.modifiers = (active(XKB_MOD_NAME_SHIFT) ? shiftShift : 0) | (active(XKB_MOD_NAME_CTRL) ? shiftCtrl : 0) |
                (active(XKB_MOD_NAME_ALT) ? shiftAlt : 0);
}

int64_t wl_RepeatKeys() {
  State& s = wl_State();
  if (!s.repeatKey || s.repeatRate <= 0 || !s.keyState || !s.keyboardWindow) return -1;
  auto now = Clock::now();
  auto interval = std::chrono::microseconds(1000000 / s.repeatRate);
  int queued = 0;
  // A loop that was away long catches up with a few repeats, not all of them.
  while (s.repeatNext <= now && queued < 4) {
    s.queue.push_back(PressEvent(s.repeatKey));
    s.repeatNext += interval;
    ++queued;
  }
  if (s.repeatNext <= now) s.repeatNext = now + interval;
  return std::chrono::duration_cast<std::chrono::microseconds>(s.repeatNext - now).count();
}

void wl_ReleaseKeyboard() {
  State& s = wl_State();
  if (s.compose) xkb_compose_state_unref(s.compose);
  if (s.composeTable) xkb_compose_table_unref(s.composeTable);
  if (s.keyState) xkb_state_unref(s.keyState);
  if (s.keymap) xkb_keymap_unref(s.keymap);
  if (s.xkb) xkb_context_unref(s.xkb);
  s.compose = nullptr;
  s.composeTable = nullptr;
  s.keyState = nullptr;
  s.keymap = nullptr;
  s.xkb = nullptr;
  s.repeatKey = 0;
}

}  // namespace platform::wl
