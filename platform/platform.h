// The window-system and GL-context operations the framework and the
// components call, named for what they do. Each backend fills a table of
// them (platform/seam.h, inside the platform layer): platform/x11/ on Xlib
// and GLX, platform/wayland/ on libwayland and EGL, platform/headless/ on
// EGL surfaces, platform/win32/ on Win32, WGL and GDI; Open chooses the
// backend at run time. Nothing above this header sees an X11, GLX, Wayland,
// EGL or Windows type, nor any system's way of describing pixel formats.
//
// A window is made from a window request (WindowRequest: where, how big,
// its title, shown or not) and, for a window GL draws on, a surface request
// (SurfaceRequest: colour, alpha, depth, stencil, accumulation, samples,
// sRGB, double buffering, stereo, or colour index for a palette screen).
// Each backend meets the surface request in its own terms inside its
// folder, once, when the window is made: X11 picks the visual the window is
// created with, Win32 chooses and sets the pixel format of the window's own
// device context, Wayland and the headless backend an EGL configuration.
// WindowSurface says what the window got. Contexts are made for a window
// from a context request (ContextRequest) and draw on any window of the
// same surface.
//
// Handles are plain integers, 0 meaning "none": WindowId a window, ContextId
// a context, OffscreenId an offscreen surface, PaletteHandle a palette (X11:
// a colormap of the default visual, Win32: an HPALETTE).
// Windows, contexts and offscreen surfaces are generation-checked ids
// (platform/handle_table.h, platform/window_table.h), never native handles
// nor pointers: a stale or foreign one is refused (false, nothing, or an
// Error naming it) and never reaches the system. Close releases every
// context of the display and makes its window ids stale. Errors
// that the caller must see (no display, a window the system refused) raise
// platform::Error (platform/error.h: a member of the component set's one
// exception family) with a message that starts with the subsystem ("X11:
// ...", "GLX: ...", "Win32: ...", "WGL: ..."); the GL operations report
// failure by their result, as their callers expect.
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

// A window of ours: a generation-checked id, not the system's handle (tests
// reach that through tests/support/native_window.h only).
using WindowId = uint64_t;
// A GL rendering context of ours: an id, as a window's is.
using ContextId = uintptr_t;
// A palette: an indexed screen's colour table for GL windows.
using PaletteHandle = uintptr_t;

// ---- Surfaces -----------------------------------------------------------------

// What a window's GL surface is asked for. Sizes are bits; a backend gives
// the closest it has (see CreateWindow).
struct OGLVIEW_API SurfaceRequest {
  // Colour indices shown through a palette, in the layout and sizes of the
  // screen's own format (ScreenFormat; the sizes below are not used), for a
  // screen whose format needs a palette. False: red, green, blue (and alpha)
  // channels.
  bool indexed = false;
  int colorBits = 24;    // red, green and blue together
  int alphaBits = 0;     // 0: no alpha channel asked for
  int depthBits = 32;    // 0: no depth buffer asked for
  int stencilBits = 0;   // 0: no stencil buffer asked for
  int accumBits = 0;     // the accumulation buffer, all its channels
  int auxBuffers = 0;    // auxiliary colour buffers
  bool doubleBuffer = true;  // a front and a back buffer, swapped
  bool stereo = false;       // left and right buffers
  int samples = 0;     // samples a pixel; 0: no multisampling
  bool srgb = false;   // an sRGB-capable colour buffer
  // Every field the same.
  bool operator==(const SurfaceRequest&) const = default;
};

// What a surface got, or what the screen's own format is (ScreenFormat).
struct OGLVIEW_API SurfaceFormat {
  bool gl = false;            // GL can draw on it
  bool indexed = false;       // colour indices rather than channels
  bool needsPalette = false;  // indexed: shows right only with a palette realized
  bool doubleBuffer = false;  // a front and a back buffer
  bool stereo = false;        // left and right buffers
  int colorBits = 0;          // bits a pixel of the colour buffer, as the system counts them
  // Bits of each channel and its place in the pixel (shift from bit 0).
  int redBits = 0, redShift = 0;
  int greenBits = 0, greenShift = 0;  // as redBits, redShift
  int blueBits = 0, blueShift = 0;    // as redBits, redShift
  int alphaBits = 0, alphaShift = 0;  // as redBits, redShift
  // The accumulation buffer's bits: all of them, then each channel's.
  int accumBits = 0, accumRedBits = 0, accumGreenBits = 0, accumBlueBits = 0, accumAlphaBits = 0;
  int depthBits = 0;    // bits of the depth buffer, 0 for none
  int stencilBits = 0;  // bits of the stencil buffer, 0 for none
  int auxBuffers = 0;   // auxiliary colour buffers
  int samples = 0;      // samples a pixel, 0 without multisampling
  bool srgb = false;    // an sRGB-capable colour buffer
  // Every field the same.
  bool operator==(const SurfaceFormat&) const = default;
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
struct OGLVIEW_API WindowRequest {
  WindowId parent = 0;  // 0: a top-level window
  // The bounds (see above); a width or height under 1 counts as 1.
  int x = 0, y = 0, width = 1, height = 1;
  std::string caption;  // a top-level window's title, UTF-8
  // Shown when created (a child: as soon as its parent is shown). A window
  // never draws over its children or its siblings (Win32: WS_CLIPCHILDREN
  // and WS_CLIPSIBLINGS on every window; X always clips).
  bool visible = false;
  // A background colour (0xRRGGBB) that the server paints exposed areas
  // with; without one the window has no background and nothing is erased.
  std::optional<uint32_t> background;
};

// A new window as request describes it, with a GL surface when surface is
// given; raises Error when the platform is not open, the parent does not
// exist or the system refuses the window. The surface is the closest the
// screen offers to the request, by the system's own chooser where it has
// one (Win32, which takes alpha and stencil as minimums), else ranked key
// by key: the kind of buffer first (indexed or not,
// double-buffered, stereo), then the stencil and alpha buffers asked for,
// then the samples asked for or the most below them (never more) and sRGB,
// then the colour and depth sizes, then the other buffers; a surface no GL
// can draw on when the screen has none (see WindowSurface). The functions
// below do nothing (or return 0, false, none) for a window that is not ours.
OGLVIEW_API WindowId CreateWindow(const WindowRequest& request, const std::optional<SurfaceRequest>& surface = std::nullopt);
// Destroys the window and its child windows; their ids are stale from then
// on (no new window ever takes them).
OGLVIEW_API void DestroyWindow(WindowId window);
// Shows (X11: maps) or hides the window.
OGLVIEW_API void ShowWindow(WindowId window, bool visible);
// Moves and sizes the window (bounds as in WindowRequest); a configure event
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

// The screen's own format (the one windows without a GL surface show):
// whether it is indexed and needs a palette, and its channels' layout;
// all zero while the platform is not open.
OGLVIEW_API SurfaceFormat ScreenFormat();
// What window's GL surface got, read from the system; none for a window
// made without a surface request. gl is false when the screen had no
// format GL can draw on.
OGLVIEW_API std::optional<SurfaceFormat> WindowSurface(WindowId window);
// Whether a frame drawn into window now would be shown. Wayland: false
// while the window's last frame waits for its frame callback, or while the
// window cannot be seen (hidden, not yet configured); the window then gets
// an expose when a frame would show, so a paint skipped now is made then.
// X11, Win32 and headless: true.
OGLVIEW_API bool ReadyToDraw(WindowId window);

// A versioned context's profile: with the legacy calls, or core only.
enum class ContextProfile : uint8_t { compatibility, core };
// The API a context implements: desktop OpenGL, or OpenGL ES (X11: through
// GLX_EXT_create_context_es2_profile or _es_profile; EGL: EGL_OPENGL_ES_API;
// Win32: WGL_EXT_create_context_es2_profile or _es_profile).
enum class ContextAPI : uint8_t { openGL, openGLES };
// A context made to measure. Version 0.0 is the legacy context (the
// system's plain context call); any other version comes from the driver's
// context-attribute extension, which the backend looks up before calling.
struct OGLVIEW_API ContextRequest {
  // The GL version asked for; 0.0: the legacy context.
  int major = 0, minor = 0;
  ContextProfile profile = ContextProfile::compatibility;  // from version 3.2 on
  // openGLES: an ES context of the version asked for (2.0 and up; the
  // profile is not used); refused where the driver offers no ES.
  ContextAPI api = ContextAPI::openGL;
  bool debug = false;       // a debug context (debug output on)
  ContextId shareWith = 0;  // a live context whose objects the new one shares
  // Every field the same.
  bool operator==(const ContextRequest&) const = default;
};
// A context as request asks, for window's surface (and any window of the
// same surface); 0 when the window has no GL surface or the driver refuses
// (LastContextError() then says why).
OGLVIEW_API ContextId CreateContext(WindowId window, const ContextRequest& request = {});
// Why the last context creation failed, starting with the subsystem
// ("GLX: no 4.6 core context: ..."); empty after a success.
OGLVIEW_API std::string LastContextError();
// Destroys rc, unbinding it first when it is current; false when rc is not
// a live context of ours (stale, foreign, or released by Close).
OGLVIEW_API bool DeleteContext(ContextId rc);
// Binds rc to window; MakeCurrent(0, 0) unbinds. False, and nothing
// changed, for a window or context id that is stale (destroyed, deleted, or
// of a display since closed) or foreign, and for a window of another
// surface than rc's.
OGLVIEW_API bool MakeCurrent(WindowId window, ContextId rc);
// What GetCurrentContext gives while a context is bound that CreateContext
// did not make (an offscreen surface's, another library's).
constexpr ContextId kOtherContext = ~ContextId(0);
// The context bound to the calling thread: its id, kOtherContext for one
// not made by CreateContext, 0 for none.
OGLVIEW_API ContextId GetCurrentContext();
// Shows the back buffer of a double-buffered window; false when the window
// is not ours or the swap failed.
OGLVIEW_API bool SwapBuffers(WindowId window);
// The address of a GL entry point for the current context, null when the
// driver has none. An extension's entry points are only usable when the
// extension is advertised: check that before calling one.
OGLVIEW_API void* GetGLProcAddress(const char* name);
// Sets how many vertical blanks a swap of window waits for (0 none, 1 one,
// -1 adaptive), with its context current. False, and nothing called, when
// the platform advertises no swap control that takes the value.
OGLVIEW_API bool SetSwapInterval(WindowId window, int interval);
// The interval in effect for window, or none when the platform cannot tell.
OGLVIEW_API std::optional<int> GetSwapInterval(WindowId window);

// ---- Offscreen drawing ----------------------------------------------------------

// A drawing surface with a GL context of its own and no window (an id, as
// contexts are): RGBA with 8
// bits a channel and a depth buffer, usable with no display connection (see
// Open). The context draws with the same GL 1.1 calls as a window's.
using OffscreenId = uintptr_t;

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
// a window's surface request matches it (the most samples at or below the request,
// then none); stencilBits and alphaBits are matched as at least that many,
// else the most offered; srgb is given when the driver offers it (see
// DescribeOffscreen for what was given). request is the context asked for,
// as CreateContext takes it. With a shareWith (a live context CreateContext
// made on the backend in use) the surface's context shares that context's
// objects where the two can share: headless (both on the offscreen EGL
// display) and Win32 (wglShareLists or WGL_ARB_create_context's share).
// Where they cannot, the surface is refused, never made apart: X11 (its
// contexts are GLX's, offscreen surfaces draw through EGL) and Wayland (its
// contexts are on the compositor's EGL display, which has no pbuffers).
// When the driver refuses the context, or the context to share with is
// gone or cannot share, the result is 0 and LastOffscreenError() says why
// ("EGL: no 4.6 core context: ...", "EGL: no legacy context: the context to
// share with (0x...) does not exist"); it is empty after a success. What a
// surface shares stays shared after the context it named is deleted.
OGLVIEW_API OffscreenId CreateOffscreen(int width, int height, const OffscreenOptions& options = {},
                                        const ContextRequest& request = {});
// Why the last CreateOffscreen gave 0; empty after a success.
OGLVIEW_API std::string LastOffscreenError();
// What the surface got, read back from the driver: its configuration's
// samples, stencil and alpha bits and its colour buffer's encoding; all 0 /
// false for surface 0.
OGLVIEW_API OffscreenOptions DescribeOffscreen(OffscreenId surface);
// A new size for the surface, keeping its context and the GL objects in it;
// raises Error naming the id for a surface that is gone (or never was).
OGLVIEW_API void ResizeOffscreen(OffscreenId surface, int width, int height);
// Frees the surface and its context, unbinding them first when current;
// nothing for 0 or a surface that is gone (freeing twice is harmless).
OGLVIEW_API void DestroyOffscreen(OffscreenId surface);
// Binds surface and its context to the calling thread; 0 unbinds. False,
// and nothing changed, for a surface that is gone.
OGLVIEW_API bool MakeOffscreenCurrent(OffscreenId surface);
// True when surface and its context are bound to the calling thread.
OGLVIEW_API bool IsOffscreenCurrent(OffscreenId surface);
// Waits until everything drawn into the bound surface is done.
OGLVIEW_API void FinishOffscreen(OffscreenId surface);

// ---- Palettes -----------------------------------------------------------------------

// One colour of a palette.
struct OGLVIEW_API PaletteEntry {
  // The colour's channels, 0..255; flags: what the system may keep with an
  // entry, 0 here.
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
// Makes palette the one window draws with (background: it yields to the
// focused window's palette, Win32 only); false when it does not fit the
// window's surface or either is not ours.
OGLVIEW_API bool SelectPalette(WindowId window, PaletteHandle palette, bool background);
// Puts the selected palette's colours on the screen (X11: installs the
// colormap); the number of entries mapped, 0 when nothing was.
OGLVIEW_API int RealizePalette(WindowId window);

}  // namespace platform
