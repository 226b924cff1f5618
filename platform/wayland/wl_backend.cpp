// The Wayland backend's table of operations: the Wayland window system with
// EGL contexts on its windows. Open chooses it automatically, before X11,
// when WAYLAND_DISPLAY names a compositor that answers.
#include "platform/seam.h"
#include "platform/wayland/wl_internal.h"

namespace platform {
namespace {
using namespace wl;

constexpr WindowSystemOps kWaylandWindows{
    wl_Open,           wl_Close,          wl_IsOpen,        wl_DisplayName,     wl_Flush,
    wl_CreateWindow,   wl_DestroyWindow,  wl_ShowWindow,    wl_SetWindowBounds, wl_SetWindowTitle,
    wl_GetWindowStyle, wl_SetWindowStyle, wl_ScaleOfWindow, wl_EventsPending,   wl_NextEvent,
    wl_WaitForEvents,  wl_GetDC,          wl_ReadyToDraw,   wl_CreatePalette,   wl_DeletePalette,
    wl_SelectPalette,  wl_RealizePalette,
};

constexpr ContextOps kEglContexts{
    egl_DescribePixelFormat, egl_ChoosePixelFormat, egl_ChoosePixelFormatWithOptions,
    egl_DescribePixelFormatOptions, egl_SetPixelFormat, egl_GetPixelFormat,
    egl_CreateContext, egl_LastContextError, egl_DeleteContext, egl_MakeCurrent, egl_GetCurrentContext,
    egl_SwapBuffers, egl_GetGLProcAddress, egl_SetSwapInterval, egl_GetSwapInterval,
};

}  // namespace

const Backend kWaylandBackend{"wayland", &kWaylandWindows, &kEglContexts, true};

}  // namespace platform
