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
  // The version is compared as one number: 1.2 becomes 102.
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
  // A window can turn up both in a CreateNotify and in its parent's XQueryTree list; the set keeps
  // it from getting a second DAMAGE object, which would double its stamps.
  if (!watched_.insert(w).second) return;
  // Events are selected before the children are listed, so a window made in between is still
  // announced.
  XSelectInput(d_, w, SubstructureNotifyMask);
  // At the raw level the server reports each damage without the region having to be subtracted
  // first.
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
  XResClientIdSpec query{resource, XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue* ids = nullptr;
  pid_t pid = -1;
  if (XResQueryClientIds(d, 1, &query, &count, &ids) == Success) {
    // Stops at the first PID found; with no answer or no PID the result stays -1.
    for (long i = 0; i < count && pid < 0; ++i) pid = XResGetClientPid(&ids[i]);
    XResClientIdsDestroy(count, ids);
  }
  return pid;
}

void DamageStamps::Poll(int timeoutMs) {
  // XPending also sends buffered requests and counts events Xlib has already read, which a poll on
  // the socket would not notice.
  if (!XPending(d_)) {
    pollfd p{ConnectionNumber(d_), POLLIN, 0};
    poll(&p, 1, timeoutMs);
  }
  while (XPending(d_)) {
    XEvent e;
    XNextEvent(d_, &e);
    if (e.type == CreateNotify) {
      // A window counts as a parent from its first child until it is itself destroyed, even if the
      // child goes earlier.
      parents_.insert(e.xcreatewindow.parent);
      Watch(e.xcreatewindow.window);
    } else if (e.type == DestroyNotify) {
      Window w = e.xdestroywindow.window;
      if (auto it = live_.find(w); it != live_.end()) {
        // Saved in the track because the parents_ entry is erased below, and a new window may get
        // the same id.
        it->second.parent = parents_.count(w) > 0;
        gone_.push_back(std::move(it->second));
        live_.erase(it);
      }
      watched_.erase(w);
      parents_.erase(w);
    } else if (e.type == damageEvent_ + XDamageNotify) {
      const auto& de = reinterpret_cast<const XDamageNotifyEvent&>(e);
      if (de.more) continue;  // one drawing operation damaged several rectangles: its last one counts
      // Stamped before XClientPid, whose round trip to the server would otherwise delay a window's
      // first stamp.
      int64_t t = NowNs();
      auto [it, added] = live_.try_emplace(de.drawable);
      if (added) {
        it->second.window = de.drawable;
        it->second.owner = XClientPid(d_, de.drawable);
      }
      it->second.stamps.push_back(t);
    }
  }
}

// The pointer leads into live_ or gone_, so it must not be kept across a Poll. On equal counts the
// track seen first stays, which puts live windows before gone ones.
const DamageStamps::Track* DamageStamps::Best(pid_t pid) const {
  const Track* best = nullptr;
  auto consider = [&](const Track& t, bool parent) {
    if (t.owner != pid || parent) return;
    if (!best || t.stamps.size() > best->stamps.size()) best = &t;
  };
  for (const auto& [w, t] : live_) consider(t, parents_.count(w) > 0);
  for (const Track& t : gone_) consider(t, t.parent);
  return best;
}

Window DamageStamps::ViewOf(pid_t pid) const {
  // Comparing addresses matters when an id was reused: the best track may be a gone one whose id
  // now belongs to another live window, and then the result is 0.
  const Track* t = Best(pid);
  return t && live_.count(t->window) && &live_.at(t->window) == t ? t->window : 0;
}

std::vector<int64_t> DamageStamps::StampsOf(pid_t pid) const {
  const Track* t = Best(pid);
  return t ? t->stamps : std::vector<int64_t>{};
}

std::set<pid_t> DamageStamps::Owners() const {
  std::set<pid_t> out;
  for (const auto& [w, t] : live_)
    if (t.owner >= 0) out.insert(t.owner);
  return out;
}
