// The Win32 backend's table of operations: the Win32 window system with
// WGL contexts, the one backend of the Windows builds.
#include "platform/seam.h"
#include "platform/win32/win32_internal.h"

namespace platform {
namespace {
using namespace win32;

constexpr WindowSystemOps kWin32Windows{
    win32_Open,          win32_Close,           win32_IsOpen,         win32_DisplayName,   win32_Flush,
    win32_CreateWindow,  win32_DestroyWindow,   win32_ShowWindow,     win32_SetWindowBounds, win32_SetWindowTitle,
    win32_GetWindowStyle, win32_SetWindowStyle, win32_WindowScale,  win32_EventsPending, win32_NextEvent,
    win32_WaitForEvents, win32_GetDC,           win32_ReadyToDraw,  win32_CreatePalette, win32_DeletePalette,
    win32_SelectPalette, win32_RealizePalette,
};

constexpr ContextOps kWglContexts{
    wgl_DescribePixelFormat, wgl_ChoosePixelFormat, wgl_ChoosePixelFormatWithOptions,
    wgl_DescribePixelFormatOptions, wgl_SetPixelFormat, wgl_GetPixelFormat,
    wgl_CreateContext, wgl_LastContextError, wgl_DeleteContext, wgl_MakeCurrent, wgl_GetCurrentContext,
    wgl_SwapBuffers, wgl_GetGLProcAddress, wgl_SetSwapInterval, wgl_GetSwapInterval,
};

}  // namespace

const Backend kWin32Backend{"win32", &kWin32Windows, &kWglContexts, true};

}  // namespace platform
