// The Win32 backend's table of operations: the Win32 window system with
// WGL contexts, the one backend of the Windows builds.
#include "platform/backend_shared.h"
#include "platform/seam.h"
#include "platform/win32/win32_internal.h"

namespace platform {
namespace {
using namespace win32;

constexpr WindowSystemOps kWin32Windows{
    .open = win32_Open,
    .close = win32_Close,
    .isOpen = win32_IsOpen,
    .displayName = win32_DisplayName,
    .flush = win32_Flush,
    .createWindow = win32_CreateWindow,
    .destroyWindow = win32_DestroyWindow,
    .showWindow = win32_ShowWindow,
    .setWindowBounds = win32_SetWindowBounds,
    .setWindowTitle = win32_SetWindowTitle,
    .windowScale = win32_WindowScale,
    .nativeWindow = win32_NativeWindow,
    .windowOfNative = win32_WindowOfNative,
    .eventsPending = win32_EventsPending,
    .nextEvent = win32_NextEvent,
    .waitForEvents = win32_WaitForEvents,
    .monotonicMicroseconds = SteadyMicroseconds,
    .readyToDraw = win32_ReadyToDraw,
    .createPalette = win32_CreatePalette,
    .deletePalette = win32_DeletePalette,
    .selectPalette = win32_SelectPalette,
    .realizePalette = win32_RealizePalette,
};

constexpr ContextOps kWglContexts{
    .screenFormat = wgl_ScreenFormat,
    .windowSurface = wgl_WindowSurface,
    .createContext = wgl_CreateContext,
    .lastContextError = wgl_LastContextError,
    .deleteContext = wgl_DeleteContext,
    .makeCurrent = wgl_MakeCurrent,
    .getCurrentContext = wgl_GetCurrentContext,
    .swapBuffers = wgl_SwapBuffers,
    .getGLProcAddress = wgl_GetGLProcAddress,
    .setSwapInterval = wgl_SetSwapInterval,
    .getSwapInterval = wgl_GetSwapInterval,
    .offscreenShareContext = wgl_OffscreenShareContext,
};

}  // namespace

const Backend kWin32Backend{"win32", &kWin32Windows, &kWglContexts, true};

}  // namespace platform
