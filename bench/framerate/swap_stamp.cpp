// swap-stamp: an LD_PRELOAD library that notes the time of every
// glXSwapBuffers of the process it is loaded into, so that frames can be
// counted without touching the program. Each swap appends one line with the
// CLOCK_MONOTONIC time in nanoseconds, taken after the real swap returned,
// to the file named by FRAMERATE_STAMPS (nothing is noted when it is unset
// or cannot be opened). Written at once, so a killed process loses nothing.
//
// Needs: a program that calls glXSwapBuffers through the dynamic linker.
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {
using SwapFn = void (*)(Display*, GLXDrawable);

int StampFile() {
  static int fd = [] {
    const char* path = std::getenv("FRAMERATE_STAMPS");
    return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  }();
  return fd;
}
}  // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
  static SwapFn real = reinterpret_cast<SwapFn>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
  if (real) real(display, drawable);
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  if (int fd = StampFile(); fd >= 0) {
    char line[32];
    int n = std::snprintf(line, sizeof line, "%lld\n", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
    if (write(fd, line, size_t(n)) != n) {
      // A full disk only loses stamps; the program goes on.
    }
  }
}
