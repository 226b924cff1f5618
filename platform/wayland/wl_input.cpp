// Wayland pointer input and the seat: enter and leave (for the surface under
// the pointer, subsurfaces included, so the deepest window as on X11),
// motion, buttons, and the wheel at +-120 a notch (wl_seat 8's value120
// steps, which high-resolution wheels give in fractions of a notch; older
// seats' discrete steps; or, from a device without notches, 10 units of the
// continuous axis a notch). The cursor is the cursor theme's (XCURSOR_THEME,
// XCURSOR_SIZE) arrow at the window's scale. The keyboard is in wl_keys.cpp.
#include <linux/input-event-codes.h>
#include <wayland-cursor.h>

#include <cmath>
#include <cstdlib>

#include "platform/wayland/wl_internal.h"

namespace platform::wl {
namespace {

uint32_t Shift() {
  State& s = wl_State();
  return s.modifiers | s.buttons;
}

void Queue(EventType type, WindowId window) {
  State& s = wl_State();
  Event ev;
  ev.type = type;
  ev.window = window;
  ev.x = s.pointerX;
  ev.y = s.pointerY;
  ev.shift = Shift();
  s.queue.push_back(ev);
}

void Place(wl_fixed_t x, wl_fixed_t y) {
  State& s = wl_State();
  // To the nearest unit: compositors hand over positions a hair below the
  // whole unit they mean (19.996 for 20).
  s.pointerX = int(std::lround(wl_fixed_to_double(x)));
  s.pointerY = int(std::lround(wl_fixed_to_double(y)));
}

void PointerEnter(void*, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
  State& s = wl_State();
  s.pointerSerial = serial;
  WindowRecord* record = wl_FindSurface(surface);
  s.pointerWindow = record ? record->id : 0;
  if (!record) return;
  Place(x, y);
  wl_SetCursor();
  Queue(EventType::mouseEnter, record->id);
}

void PointerLeave(void*, wl_pointer*, uint32_t, wl_surface* surface) {
  State& s = wl_State();
  WindowRecord* record = wl_FindSurface(surface);
  if (record) Queue(EventType::mouseLeave, record->id);
  s.pointerWindow = 0;
}

void PointerMotion(void*, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
  State& s = wl_State();
  if (!s.pointerWindow) return;
  Place(x, y);
  Queue(EventType::motion, s.pointerWindow);
}

void PointerButton(void*, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
  State& s = wl_State();
  int index = button == BTN_LEFT ? 0 : button == BTN_RIGHT ? 1 : button == BTN_MIDDLE ? 2 : -1;
  if (index < 0 || !s.pointerWindow) return;
  bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
  Event ev;
  ev.type = down ? EventType::buttonDown : EventType::buttonUp;
  ev.window = s.pointerWindow;
  ev.button = index;
  ev.x = s.pointerX;
  ev.y = s.pointerY;
  ev.shift = Shift();  // the state before the event
  s.queue.push_back(ev);
  uint32_t bit = index == 0 ? shiftLeft : index == 1 ? shiftRight : shiftMiddle;
  s.buttons = down ? s.buttons | bit : s.buttons & ~bit;
}

void QueueWheel(int axis, int steps120);

void PointerAxis(void*, wl_pointer*, uint32_t, uint32_t axis, wl_fixed_t value) {
  if (axis > 1) return;
  // Seats before version 5 send no frames: each axis event stands alone.
  if (wl_State().seatVersion < 5) QueueWheel(int(axis), int(std::lround(wl_fixed_to_double(value) * 12)));
  else wl_State().wheelValue[axis] += wl_fixed_to_double(value);
}

void QueueWheel(int axis, int steps120) {
  State& s = wl_State();
  if (!steps120 || !s.pointerWindow) return;
  Event ev;
  ev.type = EventType::wheel;
  ev.window = s.pointerWindow;
  ev.x = s.pointerX;
  ev.y = s.pointerY;
  ev.shift = Shift();
  ev.horizontal = axis == WL_POINTER_AXIS_HORIZONTAL_SCROLL;
  // Wayland's vertical axis grows towards the user; ours away from them.
  ev.wheelDelta = ev.horizontal ? steps120 : -steps120;
  s.queue.push_back(ev);
}

void PointerFrame(void*, wl_pointer*) {
  State& s = wl_State();
  for (int axis = 0; axis < 2; ++axis) {
    if (!s.wheelDiscrete && s.wheelValue[axis] != 0) QueueWheel(axis, int(std::lround(s.wheelValue[axis] * 12)));
    if (s.wheelDiscrete) QueueWheel(axis, s.wheel120[axis]);
    s.wheel120[axis] = 0;
    s.wheelValue[axis] = 0;
  }
  s.wheelDiscrete = false;
}

void PointerAxisSource(void*, wl_pointer*, uint32_t) {}
void PointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}

void PointerAxisDiscrete(void*, wl_pointer*, uint32_t axis, int32_t discrete) {
  State& s = wl_State();
  if (axis > 1 || s.seatVersion >= 8) return;  // value120 says it on seat 8
  s.wheelDiscrete = true;
  s.wheel120[axis] += discrete * 120;
}

void PointerAxisValue120(void*, wl_pointer*, uint32_t axis, int32_t value120) {
  State& s = wl_State();
  if (axis > 1) return;
  s.wheelDiscrete = true;
  s.wheel120[axis] += value120;
}

const wl_pointer_listener kPointerListener = {
    PointerEnter, PointerLeave, PointerMotion, PointerButton, PointerAxis, PointerFrame,
    PointerAxisSource, PointerAxisStop, PointerAxisDiscrete, PointerAxisValue120};

// ---- Keyboard listener (the work is in wl_keys.cpp) -------------------------

void KeyboardKeymap(void*, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  wl_KeyboardKeymap(format, fd, size);
}

void FocusEvent(EventType type, WindowId window) {
  Event ev;
  ev.type = type;
  ev.window = window;
  wl_State().queue.push_back(ev);
}

void KeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
  State& s = wl_State();
  WindowRecord* record = wl_FindSurface(surface);
  s.keyboardWindow = record ? record->id : 0;
  if (record) FocusEvent(EventType::focusIn, record->id);
}

void KeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface* surface) {
  State& s = wl_State();
  s.repeatKey = 0;
  if (WindowRecord* record = wl_FindSurface(surface)) FocusEvent(EventType::focusOut, record->id);
  s.keyboardWindow = 0;
}

void KeyboardKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
  wl_KeyboardKey(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
}

void KeyboardModifiers(void*, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                       uint32_t group) {
  wl_KeyboardModifiers(depressed, latched, locked, group);
}

void KeyboardRepeatInfo(void*, wl_keyboard*, int32_t rate, int32_t delay) {
  State& s = wl_State();
  s.repeatRate = rate;
  s.repeatDelay = delay;
}

const wl_keyboard_listener kKeyboardListener = {KeyboardKeymap, KeyboardEnter, KeyboardLeave,
                                                KeyboardKey, KeyboardModifiers, KeyboardRepeatInfo};

// ---- Seat ------------------------------------------------------------------------

void SeatCapabilities(void*, wl_seat* seat, uint32_t caps) {
  State& s = wl_State();
  bool pointer = caps & WL_SEAT_CAPABILITY_POINTER, keyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD;
  if (pointer && !s.pointer) {
    s.pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(s.pointer, &kPointerListener, nullptr);
  } else if (!pointer && s.pointer) {
    wl_pointer_destroy(s.pointer);
    s.pointer = nullptr;
    s.pointerWindow = 0;
  }
  if (keyboard && !s.keyboard) {
    s.keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(s.keyboard, &kKeyboardListener, nullptr);
  } else if (!keyboard && s.keyboard) {
    wl_keyboard_destroy(s.keyboard);
    s.keyboard = nullptr;
    s.keyboardWindow = 0;
    s.repeatKey = 0;
  }
}
void SeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {SeatCapabilities, SeatName};

}  // namespace

void wl_BindSeat(wl_registry* registry, uint32_t name, uint32_t version) {
  State& s = wl_State();
  s.seatVersion = std::min<uint32_t>(version, 8);
  s.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, s.seatVersion));
  wl_seat_add_listener(s.seat, &kSeatListener, nullptr);
}

void wl_SetCursor() {
  State& s = wl_State();
  WindowRecord* record = wl_FindWindow(s.pointerWindow);
  if (!s.pointer || !record) return;
  int scale = std::max(1, int(std::ceil(wl_WindowScale(*record))));
  const char* sizeText = std::getenv("XCURSOR_SIZE");
  int size = sizeText && std::atoi(sizeText) > 0 ? std::atoi(sizeText) : 24;
  if (!s.cursorTheme || s.cursorThemeScale != scale) {
    if (s.cursorTheme) wl_cursor_theme_destroy(s.cursorTheme);
    s.cursorTheme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), size * scale, s.shm);
    s.cursorThemeScale = scale;
  }
  wl_cursor* cursor = nullptr;
  if (s.cursorTheme) {
    cursor = wl_cursor_theme_get_cursor(s.cursorTheme, "left_ptr");
    if (!cursor) cursor = wl_cursor_theme_get_cursor(s.cursorTheme, "default");
  }
  if (!cursor || cursor->image_count < 1) {
    // No theme: the compositor keeps whatever it shows.
    return;
  }
  wl_cursor_image* image = cursor->images[0];
  wl_buffer* buffer = wl_cursor_image_get_buffer(image);
  if (!buffer) return;
  if (!s.cursorSurface) s.cursorSurface = wl_compositor_create_surface(s.compositor);
  wl_surface_set_buffer_scale(s.cursorSurface, scale);
  wl_surface_attach(s.cursorSurface, buffer, 0, 0);
  wl_surface_damage(s.cursorSurface, 0, 0, int32_t(image->width), int32_t(image->height));
  wl_surface_commit(s.cursorSurface);
  wl_pointer_set_cursor(s.pointer, s.pointerSerial, s.cursorSurface, int32_t(image->hotspot_x) / scale,
                        int32_t(image->hotspot_y) / scale);
}

void wl_ForgetWindowInput(WindowId id) {
  State& s = wl_State();
  if (s.pointerWindow == id) s.pointerWindow = 0;
  if (s.keyboardWindow == id) {
    s.keyboardWindow = 0;
    s.repeatKey = 0;
  }
}

void wl_ReleaseInput() {
  State& s = wl_State();
  wl_ReleaseKeyboard();
  if (s.cursorSurface) wl_surface_destroy(s.cursorSurface);
  if (s.cursorTheme) wl_cursor_theme_destroy(s.cursorTheme);
  if (s.pointer) wl_pointer_destroy(s.pointer);
  if (s.keyboard) wl_keyboard_destroy(s.keyboard);
  if (s.seat) wl_seat_destroy(s.seat);
  s.cursorSurface = nullptr;
  s.cursorTheme = nullptr;
  s.pointer = nullptr;
  s.keyboard = nullptr;
  s.seat = nullptr;
}

}  // namespace platform::wl
