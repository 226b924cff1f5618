// egl-swap-stamp: an LD_PRELOAD library that notes the time of every
// eglSwapBuffers of the process it is loaded into: one line a swap with the
// CLOCK_MONOTONIC time in nanoseconds, taken after the real swap returned,
// appended to the file named by FRAMERATE_STAMPS (nothing when it is unset
// or cannot be opened).
#include <EGL/egl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {
using SwapFn = EGLBoolean (*)(EGLDisplay, EGLSurface);

int StampFile() {
  static int fd = [] {
    const char* path = std::getenv("FRAMERATE_STAMPS");
    return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  }();
  return fd;
}
}  // namespace

extern "C" EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface) {
  static SwapFn real = reinterpret_cast<SwapFn>(dlsym(RTLD_NEXT, "eglSwapBuffers"));
  EGLBoolean ok = real ? real(display, surface) : EGL_FALSE;
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  if (int fd = StampFile(); fd >= 0) {
    char line[32];
    int n = std::snprintf(line, sizeof line, "%lld\n", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
    if (write(fd, line, size_t(n)) != n) {
      // A full disk only loses stamps.
    }
  }
  return ok;
}
