// The cube's turning speed from pictures of its window (see angle_track.h).
#include "bench/framerate/angle_track.h"

#include <X11/Xutil.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <exception>

#include "framework/streams/png_image.h"

namespace {
int64_t NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Runs program with args, without a display; true when it exits 0.
bool RunQuiet(const std::vector<std::string>& args) {
  // A failed fork leaves pid at -1, which the return below reports as failure without waiting.
  pid_t pid = fork();
  if (pid == 0) {
    // This runs in the child only, so the caller's own DISPLAY stays set.
    unsetenv("DISPLAY");
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails; the 127 then makes the parent see a failed run.
    _exit(127);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A window's picture as RGBA rows top first; empty when it cannot be read.
TBitmapData Read(Display* d, Window w) {
  TBitmapData out;
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, w, &a)) return out;
  XImage* image = XGetImage(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!image) return out;
  out.Width = a.width;
  out.Height = a.height;
  out.Pixels.resize(size_t(a.width) * size_t(a.height) * 4);
  // Scales one colour field to 0..255: the loop moves the mask down to bit 0 and counts the shift.
  // With mask 0xF800 the shift is 11 and the mask becomes 31, so a field of 16 gives 16 * 255 / 31
  // = 131. A zero mask gives 0.
  auto channel = [](unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    return uint8_t(mask ? ((pixel >> shift) & mask) * 255 / mask : 0);
  };
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      uint8_t* o = out.Pixels.data() + (size_t(y) * size_t(a.width) + size_t(x)) * 4;
      o[0] = channel(p, image->red_mask);
      o[1] = channel(p, image->green_mask);
      o[2] = channel(p, image->blue_mask);
      o[3] = 255;
    }
  XDestroyImage(image);
  return out;
}
}  // namespace

bool AngleTrack::MakeReferences(const std::string& demo, const std::string& dir, std::string& error) {
  // A reference's index in refs_ is its angle, so the frames must be added in order from 0.
  refs_.clear();
  for (int angle = 0; angle < 90; ++angle) {
    std::string path = dir + "/" + std::to_string(angle) + ".png";
    if (!RunQuiet({demo, "--frame", std::to_string(angle), "-o", path})) {
      error = demo + " --frame " + std::to_string(angle) + " failed";
      return false;
    }
    try {
      refs_.push_back(ReadPng(path));
    } catch (const std::exception& e) {
      error = e.what();
      return false;
    }
    std::remove(path.c_str());
  }
  return true;
}

void AngleTrack::Start(const std::string& display, Window w) {
  thread_ = std::thread([this, display, w] {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return;
    while (!stop_) {
      // The time is taken before the read, and DegreesPerSecond relies on it: the sleep comes on
      // top of the reading time, so pictures are a little more than 100 ms apart.
      int64_t t = NowNs();
      TBitmapData picture = Read(d, w);
      if (!picture.Empty()) shots_.push_back({t, std::move(picture)});
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    XCloseDisplay(d);
  });
}

void AngleTrack::Stop() {
  // stop_ is not cleared again, so one object serves for one Start and Stop. shots_ has no lock:
  // read it only after this join, when the thread no longer appends.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

int AngleTrack::Match(const TBitmapData& picture) const {
  int best = -1;
  long long bestScore = 0;
  for (int angle = 0; angle < int(refs_.size()); ++angle) {
    const TBitmapData& ref = refs_[size_t(angle)];
    if (ref.Width != picture.Width || ref.Height != picture.Height) return -1;
    long long score = 0;
    // Compares every second pixel of every second row, a quarter of the picture. Alpha is left
    // out, since Read sets it to 255 throughout.
    for (int y = 0; y < ref.Height; y += 2)
      for (int x = 0; x < ref.Width; x += 2) {
        const uint8_t *a = ref.Pixel(x, y), *b = picture.Pixel(x, y);
        for (int c = 0; c < 3; ++c) score += std::abs(int(a[c]) - int(b[c]));
      }
    if (best < 0 || score < bestScore) {
      best = angle;
      bestScore = score;
    }
  }
  return best;
}

std::optional<double> AngleTrack::DegreesPerSecond() const {
  if (shots_.size() < 2) return std::nullopt;
  long long turned = 0;
  int last = Match(shots_.front().picture);
  if (last < 0) return std::nullopt;
  for (size_t i = 1; i < shots_.size(); ++i) {
    int angle = Match(shots_[i].picture);
    if (angle < 0) return std::nullopt;
    // Adding 90 + 45 keeps the left side of the second % positive for differences of -89..89. From
    // 88 to 3 degrees: -85 + 135 = 50, less 45 is a step of 5. A true step of 45 or more would be
    // counted as a turn backwards.
    turned += ((angle - last) % 90 + 90 + 45) % 90 - 45;  // the step, in -45..44
    last = angle;
  }
  return double(turned) / (double(shots_.back().t - shots_.front().t) / 1e9);
}
