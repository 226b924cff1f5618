// The Wayland backend's table of operations: the Wayland window system with
// EGL contexts on its windows. Open chooses it automatically, before X11,
// when WAYLAND_DISPLAY names a compositor that answers.
#include "platform/backend_shared.h"
#include "platform/seam.h"
#include "platform/wayland/wl_internal.h"

namespace platform {
namespace {
using namespace wl;

constexpr WindowSystemOps kWaylandWindows{
    .open = wl_Open,
    .close = wl_Close,
    .isOpen = wl_IsOpen,
    .displayName = wl_DisplayName,
    .flush = wl_Flush,
    .createWindow = wl_CreateWindow,
    .destroyWindow = wl_DestroyWindow,
    .showWindow = wl_ShowWindow,
    .setWindowBounds = wl_SetWindowBounds,
    .setWindowTitle = wl_SetWindowTitle,
    .windowScale = wl_ScaleOfWindow,
    .nativeWindow = wl_NativeWindow,
    .windowOfNative = wl_WindowOfNative,
    .eventsPending = wl_EventsPending,
    .nextEvent = wl_NextEvent,
    .waitForEvents = wl_WaitForEvents,
    .monotonicMicroseconds = SteadyMicroseconds,
    .readyToDraw = wl_ReadyToDraw,
    .createPalette = wl_CreatePalette,
    .deletePalette = wl_DeletePalette,
    .selectPalette = wl_SelectPalette,
    .realizePalette = wl_RealizePalette,
};

constexpr ContextOps kEglContexts{
    .screenFormat = egl_ScreenFormat,
    .windowSurface = egl_WindowSurface,
    .createContext = egl_CreateContext,
    .lastContextError = egl_LastContextError,
    .deleteContext = egl_DeleteContext,
    .makeCurrent = egl_MakeCurrent,
    .getCurrentContext = egl_GetCurrentContext,
    .swapBuffers = egl_SwapBuffers,
    .getGLProcAddress = egl_GetGLProcAddress,
    .setSwapInterval = egl_SetSwapInterval,
    .getSwapInterval = egl_GetSwapInterval,
    .offscreenShareContext = egl_OffscreenShareContext,
};

}  // namespace

const Backend kWaylandBackend{"wayland", &kWaylandWindows, &kEglContexts, true};

}  // namespace platform
