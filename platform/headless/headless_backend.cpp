// The headless backend's table of operations: windows with no screen and
// contexts on EGL surfaces. Open takes it only when OGLVIEW_PLATFORM says
// "headless".
#include "platform/headless/headless_internal.h"
#include "platform/seam.h"

namespace platform {
namespace {
using namespace headless;

constexpr WindowSystemOps kHeadlessWindows{
    .open = headless_Open,
    .close = headless_Close,
    .isOpen = headless_IsOpen,
    .displayName = headless_DisplayName,
    .flush = headless_Flush,
    .createWindow = headless_CreateWindow,
    .destroyWindow = headless_DestroyWindow,
    .showWindow = headless_ShowWindow,
    .setWindowBounds = headless_SetWindowBounds,
    .setWindowTitle = headless_SetWindowTitle,
    .windowScale = headless_WindowScale,
    .nativeWindow = headless_NativeWindow,
    .windowOfNative = headless_WindowOfNative,
    .eventsPending = headless_EventsPending,
    .nextEvent = headless_NextEvent,
    .waitForEvents = headless_WaitForEvents,
    .monotonicMicroseconds = headless_MonotonicMicroseconds,
    .readyToDraw = headless_ReadyToDraw,
    .createPalette = headless_CreatePalette,
    .deletePalette = headless_DeletePalette,
    .selectPalette = headless_SelectPalette,
    .realizePalette = headless_RealizePalette,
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

const Backend kHeadlessBackend{"headless", &kHeadlessWindows, &kEglContexts, false};

}  // namespace platform
