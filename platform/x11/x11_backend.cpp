// The X11 backend's table of operations: the X11 window system with GLX
// contexts. Open chooses it automatically, after Wayland where the build
// has Wayland.
#include "platform/seam.h"
#include "platform/x11/x11_internal.h"

namespace platform {
namespace {
using namespace x11;

constexpr WindowSystemOps kX11Windows{
    x11_Open,          x11_Close,           x11_IsOpen,         x11_DisplayName,   x11_Flush,
    x11_CreateWindow,  x11_DestroyWindow,   x11_ShowWindow,     x11_SetWindowBounds, x11_SetWindowTitle,
    x11_GetWindowStyle, x11_SetWindowStyle, x11_WindowScale,    x11_EventsPending, x11_NextEvent,
    x11_WaitForEvents, x11_GetDC,           x11_ReadyToDraw,    x11_CreatePalette, x11_DeletePalette,
    x11_SelectPalette, x11_RealizePalette,
};

constexpr ContextOps kGlxContexts{
    glx_DescribePixelFormat, glx_ChoosePixelFormat, glx_ChoosePixelFormatWithOptions,
    glx_DescribePixelFormatOptions, glx_SetPixelFormat, glx_GetPixelFormat,
    glx_CreateContext, glx_LastContextError, glx_DeleteContext, glx_MakeCurrent, glx_GetCurrentContext,
    glx_SwapBuffers, glx_GetGLProcAddress, glx_SetSwapInterval, glx_GetSwapInterval,
};

}  // namespace

const Backend kX11Backend{"x11", &kX11Windows, &kGlxContexts, true};

}  // namespace platform
