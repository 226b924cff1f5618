// The headless window system: windows that are records with no screen, an
// event queue filled by the program (platform/headless/headless.h) and by
// the backend's answers to window calls, and a clock that moves only when
// told to or when a wait with a timeout finds nothing to do. Nothing here
// blocks: a wait without a timeout and without events returns at once,
// since nothing could ever arrive.
#include <algorithm>

#include "platform/headless/headless_internal.h"

namespace platform::headless {

namespace {
State g_state;

// Shown, and every window above it shown too.
bool Viewable(WindowId id) {
  for (WindowRecord* r = headless_FindWindow(id); r; r = headless_FindWindow(r->state.parent))
    if (!r->state.visible) return false;
  return true;
}

void Expose(WindowId id) {
  WindowRecord* r = headless_FindWindow(id);
  if (!r) return;
  Event ev;
  ev.type = EventType::expose;
  ev.window = id;
  ev.width = r->state.width;
  ev.height = r->state.height;
  g_state.events.push_back(ev);
}

// Exposes window and, when it is a parent, its shown descendants.
void ExposeTree(WindowId id) {
  Expose(id);
  for (WindowId child : g_state.order)
    if (WindowRecord* c = headless_FindWindow(child); c && c->state.parent == id && c->state.visible) ExposeTree(child);
}
}  // namespace

State& headless_State() { return g_state; }

WindowRecord* headless_FindWindow(WindowId window) {
  return g_state.windows.Find(window);
}

void headless_Open() {
  if (g_state.open) return;
  g_state = State{};
  g_state.open = true;
}

void headless_Close() {
  if (!g_state.open) return;
  egl_DeleteAllContexts();
  g_state = State{};
}

bool headless_IsOpen() { return g_state.open; }
std::string headless_DisplayName() { return g_state.open ? "headless" : ""; }
void headless_Flush() {}

WindowId headless_CreateWindow(const WindowRequest& params, const std::optional<SurfaceRequest>& surface) {
  if (!g_state.open) throw Error("Headless: CreateWindow: the platform is not open");
  if (params.parent && !headless_FindWindow(params.parent))
    throw Error("Headless: CreateWindow: parent window " + DescribeHandle(params.parent) + " does not exist");
  WindowId id = g_state.windows.Add(WindowRecord{});
  WindowRecord& r = *g_state.windows.Find(id);
  r.state.parent = params.parent;
  r.state.x = params.x;
  r.state.y = params.y;
  r.state.width = std::max(1, params.width);
  r.state.height = std::max(1, params.height);
  r.state.caption = params.caption;
  r.state.visible = params.visible;
  if (surface) r.surface = egl_FormatFor(*surface);
  g_state.order.push_back(id);
  if (r.state.visible && Viewable(id)) Expose(id);
  return id;
}

void headless_DestroyWindow(WindowId id) {
  const std::vector<WindowId> gone =
      g_state.windows.Tree(id, [](const WindowRecord& r) { return r.state.parent; });
  for (WindowId w : gone) {
    g_state.windows.Remove(w);
    std::erase(g_state.order, w);
    std::erase_if(g_state.events, [w](const Event& e) { return e.window == w; });
  }
}

void headless_ShowWindow(WindowId id, bool visible) {
  WindowRecord* r = headless_FindWindow(id);
  if (!r || r->state.visible == visible) return;
  r->state.visible = visible;
  if (visible && Viewable(id)) ExposeTree(id);
}

void headless_SetWindowBounds(WindowId id, int x, int y, int width, int height) {
  WindowRecord* r = headless_FindWindow(id);
  if (!r) return;
  width = std::max(1, width);
  height = std::max(1, height);
  bool grown = width > r->state.width || height > r->state.height;
  r->state.x = x, r->state.y = y, r->state.width = width, r->state.height = height;
  Event ev;
  ev.type = EventType::configure;
  ev.window = id;
  ev.x = x, ev.y = y, ev.width = width, ev.height = height;
  g_state.events.push_back(ev);
  if (grown && Viewable(id)) Expose(id);
}

void headless_SetWindowTitle(WindowId id, const std::string& title) {
  if (WindowRecord* r = headless_FindWindow(id)) r->state.caption = title;
}

// Logical and device pixels are the same: a scale of 1 for every window.
double headless_WindowScale(WindowId) { return 1.0; }

bool headless_EventsPending() { return !g_state.events.empty(); }

bool headless_NextEvent(Event& event) {
  if (g_state.events.empty()) return false;
  event = g_state.events.front();
  g_state.events.pop_front();
  return true;
}

void headless_WaitForEvents(int64_t timeoutMicroseconds) {
  if (g_state.events.empty() && timeoutMicroseconds > 0) g_state.clock += timeoutMicroseconds;
}

int64_t headless_MonotonicMicroseconds() { return g_state.clock; }

// Nothing paces the drawing: a frame may be drawn at any time.
bool headless_ReadyToDraw(WindowId) { return true; }

// No indexed screens: every surface is true colour and needs none.
PaletteHandle headless_CreatePalette(const std::vector<PaletteEntry>&) { return 0; }
bool headless_DeletePalette(PaletteHandle) { return false; }
bool headless_SelectPalette(WindowId, PaletteHandle, bool) { return false; }
int headless_RealizePalette(WindowId) { return 0; }

// ---- What programs and tests reach through headless.h -------------------------

void PostEvent(const Event& event) { g_state.events.push_back(event); }
std::vector<Event> PendingEvents() { return {g_state.events.begin(), g_state.events.end()}; }
void AdvanceClock(int64_t microseconds) { g_state.clock += std::max<int64_t>(0, microseconds); }
int64_t ClockMicroseconds() { return g_state.clock; }

std::optional<WindowState> DescribeWindow(WindowId window) {
  if (WindowRecord* r = headless_FindWindow(window)) return r->state;
  return std::nullopt;
}

std::vector<WindowId> Windows() { return g_state.order; }

}  // namespace platform::headless

namespace platform::headless {

// No native windows.
uintptr_t headless_NativeWindow(WindowId) { return 0; }
WindowId headless_WindowOfNative(uintptr_t) { return 0; }

}  // namespace platform::headless
