// X11 keyboard input: the input method and the translation of key events into
// our key codes (TKey) and UTF-8 text.
//
// Needs: an open display. The input method is Xlib's (the one XMODIFIERS
// names, else the built-in one with the locale's compose table), so dead keys
// and non-Latin layouts type what they show; when the process runs in the C
// locale the method is opened for C.UTF-8, since the C locale has no compose
// table. Without any input method, text comes from XLookupString (Latin-1).
// Lacks: pre-edit display for complex input methods (the method's own window
// shows it, when it has one).
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <clocale>
#include <string>
#include <vector>

#include "platform/x11/x11_internal.h"

namespace platform::x11 {

namespace {

TKey KeysymToKey(KeySym sym) {
  if (sym >= XK_a && sym <= XK_z) return TKey('A' + (sym - XK_a));
  if (sym >= XK_A && sym <= XK_Z) return TKey('A' + (sym - XK_A));
  if (sym >= XK_0 && sym <= XK_9) return TKey('0' + (sym - XK_0));
  if (sym >= XK_KP_0 && sym <= XK_KP_9) return TKey(vkNumpad0 + (sym - XK_KP_0));
  if (sym >= XK_F1 && sym <= XK_F12) return TKey(vkF1 + (sym - XK_F1));
  switch (sym) {
    case XK_BackSpace: return vkBack;
    case XK_Tab:
    case XK_ISO_Left_Tab:
    case XK_KP_Tab: return vkTab;
    case XK_Return:
    case XK_KP_Enter: return vkReturn;
    case XK_Escape: return vkEscape;
    case XK_space:
    case XK_KP_Space: return vkSpace;
    case XK_Left:
    case XK_KP_Left: return vkLeft;
    case XK_Up:
    case XK_KP_Up: return vkUp;
    case XK_Right:
    case XK_KP_Right: return vkRight;
    case XK_Down:
    case XK_KP_Down: return vkDown;
    case XK_Home:
    case XK_KP_Home: return vkHome;
    case XK_End:
    case XK_KP_End: return vkEnd;
    case XK_Prior:
    case XK_KP_Prior: return vkPrior;
    case XK_Next:
    case XK_KP_Next: return vkNext;
    case XK_Insert:
    case XK_KP_Insert: return vkInsert;
    case XK_Delete:
    case XK_KP_Delete: return vkDelete;
    case XK_Shift_L:
    case XK_Shift_R: return vkShift;
    case XK_Control_L:
    case XK_Control_R: return vkControl;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
    case XK_ISO_Level3_Shift: return vkMenu;
    case XK_Super_L: return vkLWin;
    case XK_Super_R: return vkRWin;
    case XK_Menu: return vkApps;
    case XK_Caps_Lock: return vkCapital;
    case XK_Num_Lock: return vkNumLock;
    case XK_Scroll_Lock: return vkScroll;
    case XK_Pause: return vkPause;
    case XK_Print: return vkSnapshot;
    case XK_KP_Multiply: return vkMultiply;
    case XK_KP_Add: return vkAdd;
    case XK_KP_Subtract: return vkSubtract;
    case XK_KP_Decimal:
    case XK_KP_Separator: return vkDecimal;
    case XK_KP_Divide: return vkDivide;
    case XK_semicolon:
    case XK_colon: return vkOemSemicolon;
    case XK_equal:
    case XK_plus: return vkOemPlus;
    case XK_comma:
    case XK_less: return vkOemComma;
    case XK_minus:
    case XK_underscore: return vkOemMinus;
    case XK_period:
    case XK_greater: return vkOemPeriod;
    case XK_slash:
    case XK_question: return vkOemSlash;
    case XK_grave:
    case XK_asciitilde: return vkOemGrave;
    case XK_bracketleft:
    case XK_braceleft: return vkOemOpenBracket;
    case XK_backslash:
    case XK_bar: return vkOemBackslash;
    case XK_bracketright:
    case XK_braceright: return vkOemCloseBracket;
    case XK_apostrophe:
    case XK_quotedbl: return vkOemQuote;
    default: return 0;
  }
}

std::string Latin1ToUtf8(const char* text, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The symbol and text of a press through the window's input context.
KeySym LookupPress(XKeyEvent& xkey, XIC ic, std::string& text) {
  KeySym sym = NoSymbol;
  if (!ic) {
    char buffer[32];
    int n = XLookupString(&xkey, buffer, sizeof buffer, &sym, nullptr);
    text = Latin1ToUtf8(buffer, n);
    return sym;
  }
  std::vector<char> buffer(64);
  Status status = 0;
  int n = Xutf8LookupString(ic, &xkey, buffer.data(), int(buffer.size()), &sym, &status);
  if (status == XBufferOverflow) {
    buffer.resize(size_t(n) + 1);
    n = Xutf8LookupString(ic, &xkey, buffer.data(), int(buffer.size()), &sym, &status);
  }
  if (status == XLookupChars || status == XLookupBoth) text.assign(buffer.data(), size_t(n));
  if (status != XLookupKeySym && status != XLookupBoth) sym = NoSymbol;
  return sym;
}

}  // namespace

void x11_OpenKeyboard() {
  State& state = x11_State();
  Bool supported = False;
  state.detectableRepeat = XkbSetDetectableAutoRepeat(state.display, True, &supported) && supported;
  state.filteredPresses.reset();
  state.inputMethodTried = false;
}

void x11_NeedInputMethod() {
  State& state = x11_State();
  if (state.inputMethodTried) return;
  state.inputMethodTried = true;
  // The locale the method is opened for decides its compose table.
  std::string saved = std::setlocale(LC_CTYPE, nullptr);
  bool cLocale = saved == "C" || saved == "POSIX";
  if (cLocale) std::setlocale(LC_CTYPE, "C.UTF-8");
  if (XSupportsLocale()) {
    XSetLocaleModifiers("");
    state.inputMethod = XOpenIM(state.display, nullptr, nullptr, nullptr);
    if (!state.inputMethod) {  // XMODIFIERS names a method that is not running
      XSetLocaleModifiers("@im=none");
      state.inputMethod = XOpenIM(state.display, nullptr, nullptr, nullptr);
    }
  }
  if (cLocale) std::setlocale(LC_CTYPE, saved.c_str());
  if (!state.inputMethod) return;
  // The windows made before it get their input contexts now.
  for (WindowId id : state.windows.Ids())
    if (WindowRecord& record = *state.windows.Find(id); record.topLevel && !record.inputContext)
      record.inputContext = x11_CreateInputContext(record.window);
}

void x11_CloseInputMethod() {
  State& state = x11_State();
  if (state.inputMethod) XCloseIM(state.inputMethod);
  state.inputMethod = nullptr;
  state.inputMethodTried = false;
}

XIC x11_CreateInputContext(Window window) {
  XIM im = x11_State().inputMethod;
  if (!im) return nullptr;
  return XCreateIC(im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
                   XNFocusWindow, window, nullptr);
}

void x11_TranslateKey(XKeyEvent& xkey, WindowRecord& record, Event& ev, unsigned keycode) {
  KeySym sym = NoSymbol;
  if (xkey.type == KeyPress) {
    ev.type = EventType::keyDown;
    sym = LookupPress(xkey, record.inputContext, ev.text);
    if (ev.text == "\x7f") ev.text.clear();  // Delete types nothing
  } else {
    ev.type = EventType::keyUp;
    char buffer[8];
    XLookupString(&xkey, buffer, sizeof buffer, &sym, nullptr);
  }
  ev.key = KeysymToKey(sym);
  // A shifted symbol ('!') or a letter of another layout: the key's first
  // symbol names the key ('1', 'Q').
  if (!ev.key) {
    XKeyEvent named = xkey;
    if (named.keycode == 0) named.keycode = keycode;
    ev.key = KeysymToKey(XLookupKeysym(&named, 0));
  }
}

}  // namespace platform::x11
