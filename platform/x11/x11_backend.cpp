// The X11 backend's table of operations: the X11 window system with GLX
// contexts. Open chooses it automatically, after Wayland where the build
// has Wayland.
#include "platform/backend_shared.h"
#include "platform/seam.h"
#include "platform/x11/x11_internal.h"

namespace platform {
namespace {
using namespace x11;

constexpr WindowSystemOps kX11Windows{
    .open = x11_Open,
    .close = x11_Close,
    .isOpen = x11_IsOpen,
    .displayName = x11_DisplayName,
    .flush = x11_Flush,
    .createWindow = x11_CreateWindow,
    .destroyWindow = x11_DestroyWindow,
    .showWindow = x11_ShowWindow,
    .setWindowBounds = x11_SetWindowBounds,
    .setWindowTitle = x11_SetWindowTitle,
    .windowScale = x11_WindowScale,
    .nativeWindow = x11_NativeWindow,
    .windowOfNative = x11_WindowOfNative,
    .eventsPending = x11_EventsPending,
    .nextEvent = x11_NextEvent,
    .waitForEvents = x11_WaitForEvents,
    .monotonicMicroseconds = SteadyMicroseconds,
    .readyToDraw = x11_ReadyToDraw,
    .createPalette = x11_CreatePalette,
    .deletePalette = x11_DeletePalette,
    .selectPalette = x11_SelectPalette,
    .realizePalette = x11_RealizePalette,
};

constexpr ContextOps kGlxContexts{
    .screenFormat = glx_ScreenFormat,
    .windowSurface = glx_WindowSurface,
    .createContext = glx_CreateContext,
    .lastContextError = glx_LastContextError,
    .deleteContext = glx_DeleteContext,
    .makeCurrent = glx_MakeCurrent,
    .getCurrentContext = glx_GetCurrentContext,
    .swapBuffers = glx_SwapBuffers,
    .getGLProcAddress = glx_GetGLProcAddress,
    .setSwapInterval = glx_SetSwapInterval,
    .getSwapInterval = glx_GetSwapInterval,
    .offscreenShareContext = glx_OffscreenShareContext,
};

}  // namespace

const Backend kX11Backend{"x11", &kX11Windows, &kGlxContexts, true};

}  // namespace platform
