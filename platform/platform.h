// The window-system and GL-context operations the framework and the
// components call, named for what they do. Each backend fills a table of
// them (platform/seam.h, inside the platform layer): platform/x11/ on Xlib
// and GLX, platform/wayland/ on libwayland and EGL, platform/win32/ on
// Win32, WGL and GDI; Open chooses the backend at run time. Nothing above
// this header sees an X11, GLX, Wayland, EGL or Windows type.
//
// What the handles are on each backend:
//   WindowId       X11: a Window               Win32: an HWND of our class
//   DCHandle       X11: the window (drawable)  Win32: the window's own HDC
//                  (CS_OWNDC); on both it lasts as long as the window and
//                  there is nothing to release
//   pixel format   X11: a visual of the screen, fixed when the window is
//                  created   Win32: the driver's format number, set once on
//                  the window's DC; either way chosen once per window
//   RCHandle       an id for a GLXContext (X11) or an HGLRC (Win32)
//   PaletteHandle  X11: a colormap of the default visual  Win32: an HPALETTE
// Handles are plain integers, 0 meaning "none". Contexts and offscreen
// surfaces are generation-checked ids (platform/handle_table.h), never
// pointers: a stale or foreign one is refused (false, nothing, or an Error
// naming it) and never reaches the driver. Close releases every context of
// the display. Errors that the caller must
// see (no display, a window the system refused) raise platform::Error
// (platform/error.h: a member of the component set's one exception family)
// with a message that starts with the subsystem ("X11: ...", "GLX: ...",
// "Win32: ...", "WGL: ..."); the GL operations report failure by their
// result, as their callers expect.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/base.h"
#include "platform/error.h"
#include "platform/export.h"
#include "platform/keys.h"

namespace platform {

// A window of ours (see the table above for what it is on each backend).
using WindowId = uint64_t;
// The device context a window draws through; lasts as long as its window.
using DCHandle = uintptr_t;
// A GL rendering context.
using RCHandle = uintptr_t;
// A palette: an indexed screen's colour table for GL windows.
using PaletteHandle = uintptr_t;

// ---- Pixel formats ---------------------------------------------------------

// PixelFormatDescriptor::flags: a front and a back buffer, swapped.
constexpr uint32_t pfDoubleBuffer = 0x01;
constexpr uint32_t pfStereo = 0x02;         // left and right buffers
constexpr uint32_t pfDrawToWindow = 0x04;   // can draw into a window
constexpr uint32_t pfSupportOpenGL = 0x20;  // GL can draw with it
constexpr uint32_t pfNeedPalette = 0x80;    // indexed: needs a palette realized to show right
// PixelFormatDescriptor::pixelType: red, green, blue (and alpha) channels.
constexpr uint8_t pfTypeRGBA = 0;
constexpr uint8_t pfTypeColorIndex = 1;  // indices into a palette
// PixelFormatDescriptor::layerType: the main plane (the only one offered).
constexpr uint8_t pfMainPlane = 0;

// What a pixel format offers, or what a caller asks for (the layout of the
// Win32 descriptor; the flags are the five above). On X11 format 1 is the
// screen's default visual and formats 2.. are its other visuals; on Win32
// the numbers are the driver's.
struct OGLVIEW_API PixelFormatDescriptor {
  uint16_t size = 40;             // the descriptor's size in bytes, as Win32 has it
  uint16_t version = 1;           // the layout's version, always 1
  uint32_t flags = 0;             // pfDoubleBuffer ... pfNeedPalette
  uint8_t pixelType = pfTypeRGBA; // pfTypeRGBA or pfTypeColorIndex
  uint8_t colorBits = 0;          // bits a pixel of the colour buffer, alpha not counted
  // Bits of each channel and its place in the pixel (shift from bit 0).
  uint8_t redBits = 0, redShift = 0;
  uint8_t greenBits = 0, greenShift = 0;  // as redBits, redShift
  uint8_t blueBits = 0, blueShift = 0;    // as redBits, redShift
  uint8_t alphaBits = 0, alphaShift = 0;  // as redBits, redShift
  // The accumulation buffer's bits: all of them, then each channel's.
  uint8_t accumBits = 0, accumRedBits = 0, accumGreenBits = 0, accumBlueBits = 0, accumAlphaBits = 0;
  uint8_t depthBits = 0;    // bits of the depth buffer, 0 for none
  uint8_t stencilBits = 0;  // bits of the stencil buffer, 0 for none
  uint8_t auxBuffers = 0;   // auxiliary colour buffers
  uint8_t layerType = pfMainPlane;  // always pfMainPlane
  uint8_t reserved = 0;             // overlay and underlay planes: always 0
  // Layer masks of the Win32 layout; unused, 0.
  uint32_t layerMask = 0, visibleMask = 0, damageMask = 0;
  // Every field the same.
  bool operator==(const PixelFormatDescriptor&) const = default;
};

// What a pixel format offers beyond the descriptor, or what a caller asks
// for: the multisample count and an sRGB-capable colour buffer. A request
// with both at their defaults is matched on the descriptor alone, exactly as
// ChoosePixelFormat(dc, request) does.
struct OGLVIEW_API PixelFormatOptions {
  int samples = 0;     // samples a pixel; 0: no multisampling
  bool srgb = false;   // true: an sRGB-capable colour buffer
  // Both the same.
  bool operator==(const PixelFormatOptions&) const = default;
};

// ---- Connection ----------------------------------------------------------------

// Opens the window system, choosing the backend first: the one the
// environment variable OGLVIEW_PLATFORM names ("x11", "wayland", "headless";
// one this build lacks raises Error naming those it has, one that cannot be
// reached raises its own error), else the first that answers of those this
// build holds (Wayland when WAYLAND_DISPLAY names a compositor that answers,
// else X11), else raises the last one's error with the others' after it.
// Nothing when it is open already.
// X11: opens the connection to the display named by DISPLAY; raises Error
// ("X11: cannot open display ...") when there is none. It ignores SIGPIPE
// from then on unless the program handles it, so that a server that goes
// away is reported as a lost connection (a program it then starts inherits
// the ignored signal, as with any ignored signal). Win32: registers the window class;
// raises Error naming the call and the system's message when that fails.
OGLVIEW_API void Open();
// Ends the connection: unbinds and destroys every context made with
// CreateContext (their ids are stale from then on), destroys what is left
// of our windows (Win32; X11's go with the connection) and unregisters the
// class (Win32); nothing when it is not open. Open may follow again; the
// offscreen surfaces, which need no Open, stay.
OGLVIEW_API void Close();
// True between Open and Close.
OGLVIEW_API bool IsOpen();
// True once the connection to the window system went away under the program
// (the X server or the compositor ended): the backend has said so on stderr,
// once ("X11: connection to display :5 lost"), and from then on asks nothing
// of the server: no events come, nothing draws (ReadyToDraw is false),
// windows and contexts are freed on our side only and Close frees the rest
// (X11: but the driver's contexts and the display, left for the process's
// end, since the driver cannot tear them down safely then). Open clears it.
OGLVIEW_API bool ConnectionLost();
// The backend in use: "x11", "wayland", "headless" or "win32" (the one the
// last Open chose; before any Open, the build's first).
OGLVIEW_API std::string BackendName();
// X11: the display's name; Win32: "Win32 desktop".
OGLVIEW_API std::string DisplayName();
// Sends the requests made so far to the window system without waiting.
OGLVIEW_API void Flush();

// ---- Windows -------------------------------------------------------------------

// A top-level window's bounds are its client area in screen coordinates; a
// child's are relative to its parent's client area.
struct OGLVIEW_API WindowParams {
  WindowId parent = 0;  // 0: a top-level window
  // The bounds (see above); a width or height under 1 counts as 1.
  int x = 0, y = 0, width = 1, height = 1;
  std::string caption;  // a top-level window's title, UTF-8
  // Shown when created (a child: as soon as its parent is shown). A window
  // never draws over its children or its siblings (Win32: WS_CLIPCHILDREN
  // and WS_CLIPSIBLINGS on every window; X always clips).
  bool visible = false;
  // X11 fixes a window's visual when it is created: when set, the window is
  // created with the visual that ChoosePixelFormat picks for this request,
  // and GetPixelFormat gives it from then on. Win32 sets a format on the
  // window's DC after creation (SetPixelFormat) and ignores these.
  std::optional<PixelFormatDescriptor> pixelFormat;
  PixelFormatOptions pixelFormatOptions;  // with pixelFormat: samples, sRGB
  // A background colour (0xRRGGBB) that the server paints exposed areas
  // with; without one the window has no background and nothing is erased.
  std::optional<uint32_t> background;
};

// A new window as params describe it; raises Error when the platform is not
// open, the parent does not exist or the system refuses the window. The window functions below do
// nothing (or return 0) for a window that is not ours.
OGLVIEW_API WindowId CreateWindow(const WindowParams& params);
// Destroys the window and its child windows; their ids are no longer ours.
OGLVIEW_API void DestroyWindow(WindowId window);
// Shows (X11: maps) or hides the window.
OGLVIEW_API void ShowWindow(WindowId window, bool visible);
// Moves and sizes the window (bounds as in WindowParams); a configure event
// reports the result.
OGLVIEW_API void SetWindowBounds(WindowId window, int x, int y, int width, int height);
// A top-level window's title, UTF-8.
OGLVIEW_API void SetWindowTitle(WindowId window, const std::string& title);
// Pixels per unit of the window's bounds: 2 on a screen at double scale,
// 1.5 at 150 %. Bounds, events and positions are in those logical units; a
// GL window's buffer is this many times as large. Wayland: the compositor's
// fractional scale or the integer scale of the outputs the window is on
// (it may change while the window lives: an expose follows); X11 and Win32:
// 1. 1 for a window that is not ours.
OGLVIEW_API double WindowScale(WindowId window);

// ---- Events --------------------------------------------------------------------

// What an Event reports, and which of its fields carry it.
enum class EventType {
  expose,           // x, y, width, height: an area to repaint
  configure,        // x, y, width, height: a window's new bounds (a top-level
                    // window's on the screen, a child's in its parent)
  closeRequest,     // the window manager asks a top-level window to close
  buttonDown,       // button (0 left, 1 right, 2 middle), x, y, shift
  buttonUp,
  motion,           // x, y, shift
  focusIn,          // a top-level window got or lost the keyboard focus
  focusOut,
  colormapChanged,  // the window's colormap was installed, uninstalled or replaced
  keyDown,          // key, shift, text: a press, repeated while the key is held
  keyUp,            // key, shift
  wheel,            // wheelDelta (+120 a notch away from the user, or to the
                    // right when horizontal), horizontal, x, y, shift
  mouseEnter,       // x, y, shift: the pointer came into the window
  mouseLeave,       // x, y, shift: it left, for outside or a child window
};

// Event::shift: the modifier keys held (Shift, Alt, Ctrl) ...
constexpr uint32_t shiftShift = 1u << 0, shiftAlt = 1u << 1, shiftCtrl = 1u << 2;
// ... and the mouse buttons held.
constexpr uint32_t shiftLeft = 1u << 3, shiftRight = 1u << 4, shiftMiddle = 1u << 5;

// One event of the window system, in the framework's terms; the fields that
// type names carry it, the others keep their defaults.
struct OGLVIEW_API Event {
  EventType type = EventType::expose;  // what happened
  WindowId window = 0;                 // the window it happened to
  // Window coordinates: the area or bounds, or the pointer's position.
  int x = 0, y = 0, width = 0, height = 0;
  int button = 0;      // buttonDown, buttonUp: 0 left, 1 right, 2 middle
  uint32_t shift = 0;  // shift... flags at the time of the event
  bool installed = false;  // ColormapChanged: the colormap is now installed
  TKey key = 0;            // keyDown, keyUp: 0 for a key without a code of ours
  std::string text;        // keyDown: the text the key typed, UTF-8 (may be empty)
  int wheelDelta = 0;      // wheel
  bool horizontal = false; // wheel
};

// True when an event is waiting, in the client's queue or on the connection.
OGLVIEW_API bool EventsPending();
// Takes the next waiting event without blocking; false when there is none.
// Events that the framework does not use are consumed silently.
OGLVIEW_API bool NextEvent(Event& event);
// Blocks until the connection has input or timeoutMicroseconds passed
// (negative: no limit); returns at once when events are already queued.
OGLVIEW_API void WaitForEvents(int64_t timeoutMicroseconds);
// The clock that timer deadlines are kept on, in microseconds from an
// arbitrary start: the system's monotonic clock, or the headless backend's
// own, which moves only when a program or test moves it.
OGLVIEW_API int64_t MonotonicMicroseconds();

// ---- GL drawing -------------------------------------------------------------------

// The window's device context, 0 for a window that is not ours.
OGLVIEW_API DCHandle GetDC(WindowId window);
// Whether a frame drawn into dc's window now would be shown. Wayland: false
// while the window's last frame waits for its frame callback, or while the
// window cannot be seen (hidden, not yet configured); the window then gets
// an expose when a frame would show, so a paint skipped now is made then.
// X11 and Win32: true.
OGLVIEW_API bool ReadyToDraw(DCHandle dc);
// Describes format index of the screen that dc draws on (dc 0: the default
// screen); returns the number of formats, 0 when the index does not exist.
OGLVIEW_API int DescribePixelFormat(DCHandle dc, int index, PixelFormatDescriptor* out);
// The closest GL-capable format to the request, 0 when the screen has none.
// Each distinct request is matched once per display connection.
OGLVIEW_API int ChoosePixelFormat(DCHandle dc, const PixelFormatDescriptor& request);
// The same with options: the format with the requested samples or, when the
// screen has none, the most samples below the request, down to none; an
// sRGB-capable one when asked for and offered. Options at their defaults
// give the same format as the call above.
OGLVIEW_API int ChoosePixelFormat(DCHandle dc, const PixelFormatDescriptor& request, const PixelFormatOptions& options);
// The options format index offers; the defaults when it does not exist.
OGLVIEW_API PixelFormatOptions DescribePixelFormatOptions(DCHandle dc, int index);
// Fixes the format of dc's window, once. Win32: SetPixelFormat on the DC.
// X11: a window's visual cannot change after it is created, so this succeeds
// only for the format it was created with.
OGLVIEW_API bool SetPixelFormat(DCHandle dc, int format, const PixelFormatDescriptor& request);
// The format of dc's window, 0 while it has none (X11: the format it was
// created with; Win32: the one set on its DC).
OGLVIEW_API int GetPixelFormat(DCHandle dc);
// A legacy GL context for dc's window, in the format set on it; 0 when it
// cannot be made (LastContextError() says why).
OGLVIEW_API RCHandle CreateContext(DCHandle dc);

// A versioned context's profile: with the legacy calls, or core only.
enum class ContextProfile : uint8_t { compatibility, core };
// The API a context implements: desktop OpenGL, or OpenGL ES (X11: through
// GLX_EXT_create_context_es2_profile or _es_profile; EGL: EGL_OPENGL_ES_API;
// Win32: WGL_EXT_create_context_es2_profile or _es_profile).
enum class ContextAPI : uint8_t { openGL, openGLES };
// A context made to measure. Version 0.0 is the legacy context that
// CreateContext(dc) makes; any other version comes from the driver's
// context-attribute extension, which the backend looks up before calling.
struct OGLVIEW_API ContextRequest {
  // The GL version asked for; 0.0: the legacy context.
  int major = 0, minor = 0;
  ContextProfile profile = ContextProfile::compatibility;  // from version 3.2 on
  // openGLES: an ES context of the version asked for (2.0 and up; the
  // profile is not used); refused where the driver offers no ES.
  ContextAPI api = ContextAPI::openGL;
  bool debug = false;      // a debug context (debug output on)
  RCHandle shareWith = 0;  // a live context whose objects the new one shares
  // Every field the same.
  bool operator==(const ContextRequest&) const = default;
};
// 0 when the driver refuses; LastContextError() then says why.
OGLVIEW_API RCHandle CreateContext(DCHandle dc, const ContextRequest& request);
// Why the last context creation failed, starting with the subsystem
// ("GLX: no 4.6 core context: ..."); empty after a success.
OGLVIEW_API std::string LastContextError();
// Destroys rc, unbinding it first when it is current; false when rc is not
// a live context of ours (stale, foreign, or released by Close).
OGLVIEW_API bool DeleteContext(RCHandle rc);
// Binds rc to dc's window; MakeCurrent(0, 0) unbinds. False, and nothing
// changed, for a context id that is stale (deleted, or of a display since
// closed) or foreign.
OGLVIEW_API bool MakeCurrent(DCHandle dc, RCHandle rc);
// What GetCurrentContext gives while a context is bound that CreateContext
// did not make (an offscreen surface's, another library's).
constexpr RCHandle kOtherContext = ~RCHandle(0);
// The context bound to the calling thread: its id, kOtherContext for one
// not made by CreateContext, 0 for none.
OGLVIEW_API RCHandle GetCurrentContext();
// Shows the back buffer of dc's double-buffered window; false when dc's
// window is not ours or the swap failed.
OGLVIEW_API bool SwapBuffers(DCHandle dc);
// The address of a GL entry point for the current context, null when the
// driver has none. An extension's entry points are only usable when the
// extension is advertised: check that before calling one.
OGLVIEW_API void* GetGLProcAddress(const char* name);
// Sets how many vertical blanks a swap of dc's window waits for (0 none,
// 1 one, -1 adaptive), with dc's context current. False, and nothing called,
// when the platform advertises no swap control that takes the value.
OGLVIEW_API bool SetSwapInterval(DCHandle dc, int interval);
// The interval in effect for dc's window, or none when the platform cannot
// tell.
OGLVIEW_API std::optional<int> GetSwapInterval(DCHandle dc);

// ---- Offscreen drawing ----------------------------------------------------------

// A drawing surface with a GL context of its own and no window (an id, as
// contexts are): RGBA with 8
// bits a channel and a depth buffer, usable with no display connection (see
// Open). The context draws with the same GL 1.1 calls as a window's.
using OffscreenHandle = uintptr_t;

// What an offscreen surface is asked for, or what it got (DescribeOffscreen):
// the multisample count, an sRGB colour buffer (writes are encoded while
// GL_FRAMEBUFFER_SRGB is on), and the stencil and alpha bits.
struct OGLVIEW_API OffscreenOptions {
  int samples = 0;  // 0: no multisampling
  bool srgb = false;  // true: an sRGB-capable colour buffer
  int stencilBits = 0;  // the stencil buffer's depth, 0 for none
  int alphaBits = 0;  // the colour buffer's alpha (8 at least, whatever is asked)
  // Every field the same.
  bool operator==(const OffscreenOptions&) const = default;
};

// Raises Error naming every way it tried when no offscreen GL can be had, and
// for a width or height under 1. options.samples is matched as
// ChoosePixelFormat matches it (the most samples at or below the request,
// then none); stencilBits and alphaBits are matched as at least that many,
// else the most offered; srgb is given when the driver offers it (see
// DescribeOffscreen for what was given). request is the context asked for,
// as CreateContext takes it (shareWith is ignored). When the driver refuses
// that context the result is 0 and LastOffscreenError() says why ("EGL: no
// 4.6 core context: ..."); it is empty after a success.
OGLVIEW_API OffscreenHandle CreateOffscreen(int width, int height, const OffscreenOptions& options = {},
                                const ContextRequest& request = {});
// Why the last CreateOffscreen gave 0; empty after a success.
OGLVIEW_API std::string LastOffscreenError();
// What the surface got, read back from the driver: its configuration's
// samples, stencil and alpha bits and its colour buffer's encoding; all 0 /
// false for surface 0.
OGLVIEW_API OffscreenOptions DescribeOffscreen(OffscreenHandle surface);
// A new size for the surface, keeping its context and the GL objects in it;
// raises Error naming the id for a surface that is gone (or never was).
OGLVIEW_API void ResizeOffscreen(OffscreenHandle surface, int width, int height);
// Frees the surface and its context, unbinding them first when current;
// nothing for 0 or a surface that is gone (freeing twice is harmless).
OGLVIEW_API void DestroyOffscreen(OffscreenHandle surface);
// Binds surface and its context to the calling thread; 0 unbinds. False,
// and nothing changed, for a surface that is gone.
OGLVIEW_API bool MakeOffscreenCurrent(OffscreenHandle surface);
// True when surface and its context are bound to the calling thread.
OGLVIEW_API bool IsOffscreenCurrent(OffscreenHandle surface);
// Waits until everything drawn into the bound surface is done.
OGLVIEW_API void FinishOffscreen(OffscreenHandle surface);

// ---- Palettes -----------------------------------------------------------------------

// One colour of a palette (the Win32 entry's layout).
struct OGLVIEW_API PaletteEntry {
  // The colour's channels, 0..255; flags: the Win32 entry's flags, 0 here.
  uint8_t red = 0, green = 0, blue = 0, flags = 0;
  // The same colour and flags.
  bool operator==(const PaletteEntry&) const = default;
};

// A palette holding entries (X11: as many as the screen's colour table
// takes); 0 when the system refuses it, on Win32 also for more than 65535
// entries (a GDI palette's limit), and on X11 when the default visual is not
// indexed (it has no writable colormap).
OGLVIEW_API PaletteHandle CreatePalette(const std::vector<PaletteEntry>& entries);
// Frees the palette; a window using it falls back to the screen's default
// colours. False when it is not a palette of ours.
OGLVIEW_API bool DeletePalette(PaletteHandle palette);
// Makes palette the one dc's window draws with (background: it yields to
// the focused window's palette, Win32 only); false when it does not fit the
// window's format or either is not ours.
OGLVIEW_API bool SelectPalette(DCHandle dc, PaletteHandle palette, bool background);
// Puts the selected palette's colours on the screen (X11: installs the
// colormap); the number of entries mapped, 0 when nothing was.
OGLVIEW_API int RealizePalette(DCHandle dc);

}  // namespace platform
