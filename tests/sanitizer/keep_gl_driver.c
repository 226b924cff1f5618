/* Preloaded into every process of the sanitizer run (make asan sets
 * LD_PRELOAD): keeps Mesa's DRI driver loaded when the GL library closes it
 * at XCloseDisplay. The driver makes once-only allocations that only its own
 * globals point to; unloaded, they look leaked to LeakSanitizer at exit,
 * while a driver that stays loaded keeps them reachable. Every other dlclose
 * goes through unchanged. Built without sanitizers: it must not depend on
 * their runtime, which loads after it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <string.h>

int dlclose(void* handle) {
  static int (*next)(void*);
  struct link_map* map = NULL;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && strstr(map->l_name, "_dri.so"))
    return 0;
  if (!next) next = (int (*)(void*))dlsym(RTLD_NEXT, "dlclose");
  return next(handle);
}
