// Frame stamps from DAMAGE reports, put to the owning process (see damage_stamps.h).
#include "bench/framerate/damage_stamps.h"

#include <X11/extensions/XRes.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <time.h>

#include <algorithm>

namespace {
int64_t NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}
}  // namespace

bool DamageStamps::Start(Display* display, std::string& error) {
  d_ = display;
  int damageError = 0, resEvent = 0, resError = 0, major = 0, minor = 0;
  if (!XDamageQueryExtension(d_, &damageEvent_, &damageError)) {
    error = "X11: the server has no DAMAGE extension";
    return false;
  }
  if (!XResQueryExtension(d_, &resEvent, &resError) || !XResQueryVersion(d_, &major, &minor) ||
      major * 100 + minor < 102) {
    error = "X11: the server has no X-Resource 1.2 (client PIDs)";
    return false;
  }
  Watch(DefaultRootWindow(d_));
  XFlush(d_);
  return true;
}

// Damage for w and, through SubstructureNotify, news of windows made in it;
// then the same for the children it already has.
void DamageStamps::Watch(Window w) {
  if (!watched_.insert(w).second) return;
  XSelectInput(d_, w, SubstructureNotifyMask);
  XDamageCreate(d_, w, XDamageReportRawRectangles);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  if (XQueryTree(d_, w, &root, &parent, &children, &n)) {
    if (n > 0) parents_.insert(w);
    for (unsigned i = 0; i < n; ++i) Watch(children[i]);
    if (children) XFree(children);
  }
}

pid_t XClientPid(Display* d, XID resource) {
  XResClientIdSpec spec{resource, XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue* ids = nullptr;
  pid_t pid = -1;
  if (XResQueryClientIds(d, 1, &spec, &count, &ids) == Success) {
    for (long i = 0; i < count && pid < 0; ++i) pid = XResGetClientPid(&ids[i]);
    XResClientIdsDestroy(count, ids);
  }
  return pid;
}

void DamageStamps::Poll(int timeoutMs) {
  if (!XPending(d_)) {
    pollfd p{ConnectionNumber(d_), POLLIN, 0};
    poll(&p, 1, timeoutMs);
  }
  while (XPending(d_)) {
    XEvent e;
    XNextEvent(d_, &e);
    if (e.type == CreateNotify) {
      parents_.insert(e.xcreatewindow.parent);
      Watch(e.xcreatewindow.window);
    } else if (e.type == damageEvent_ + XDamageNotify) {
      const auto& de = reinterpret_cast<const XDamageNotifyEvent&>(e);
      if (de.more) continue;  // one drawing operation damaged several rectangles: its last one counts
      int64_t t = NowNs();
      auto [it, added] = windowOwner_.try_emplace(de.drawable, -1);
      if (added) it->second = XClientPid(d_, de.drawable);
      stamps_[de.drawable].push_back(t);
    }
  }
}

Window DamageStamps::ViewOf(pid_t pid) const {
  Window best = 0;
  for (const auto& [w, stamps] : stamps_) {
    auto owner = windowOwner_.find(w);
    if (owner == windowOwner_.end() || owner->second != pid || parents_.count(w)) continue;
    if (!best || stamps.size() > stamps_.at(best).size()) best = w;
  }
  return best;
}

std::vector<int64_t> DamageStamps::StampsOf(pid_t pid) const {
  Window w = ViewOf(pid);
  return w ? stamps_.at(w) : std::vector<int64_t>{};
}

std::set<pid_t> DamageStamps::Owners() const {
  std::set<pid_t> out;
  for (const auto& [w, pid] : windowOwner_)
    if (pid >= 0) out.insert(pid);
  return out;
}
