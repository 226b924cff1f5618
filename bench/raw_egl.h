// The raw reference for offscreen frames: an EGL pbuffer with its own
// desktop-GL context on Mesa's surfaceless platform, set up with plain EGL
// calls the way a hand-written program would, no framework in between. The
// context is a legacy one unless context attributes ask for another
// (EGL_CONTEXT_MAJOR_VERSION and the like).
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstdlib>

struct RawEglTarget {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLSurface surface = EGL_NO_SURFACE;
  EGLContext context = EGL_NO_CONTEXT;

  RawEglTarget(int width, int height, const EGLint* contextAttributes = nullptr) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (!eglInitialize(display, nullptr, nullptr)) Die("eglInitialize");
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                             EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                             EGL_DEPTH_SIZE, 24, EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    if (!eglChooseConfig(display, wanted, &config, 1, &count) || count < 1) Die("eglChooseConfig");
    eglBindAPI(EGL_OPENGL_API);
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, size);
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT) Die("pbuffer or context");
  }
  ~RawEglTarget() {
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(display, surface);
    eglDestroyContext(display, context);
  }
  void Bind() { eglMakeCurrent(display, surface, surface, context); }
  void Unbind() { eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }
  void Finish() { eglWaitClient(); }

  // Ends the process through exit, so the destructor of a target local to main does not run.
  [[noreturn]] static void Die(const char* what) {
    std::fprintf(stderr, "raw EGL: %s failed (0x%x)\n", what, unsigned(eglGetError()));
    std::exit(1);
  }
};
