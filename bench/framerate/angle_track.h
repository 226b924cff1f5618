// How fast the demo's cube turns, seen from outside: a thread of its own
// (with its own X connection, so that the frame stamps are not held up)
// reads a window's picture every 100 ms; afterwards each picture is matched
// against the demo's own frames at 0..89 degrees (cube-demo --frame, which
// draws the picture the window shows at that angle; a cube turned 90 degrees
// looks the same), and the angles, unwrapped (less than 45 degrees between
// two pictures), give degrees per second.
//
// Needs: ReadPng (framework_streams) for the reference frames.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/bitmap_data.h"

class AngleTrack {
 public:
  // Draws the 90 reference frames with demo (cube-demo --frame A) into dir;
  // false (and why) when one cannot be made or read.
  bool MakeReferences(const std::string& demo, const std::string& dir, std::string& error);
  void UseReferencesOf(const AngleTrack& other) { refs_ = other.refs_; }
  // Reads window w of display every 100 ms until Stop.
  void Start(const std::string& display, Window w);
  void Stop();
  // Degrees per second over the pictures read, and how many were read.
  std::optional<double> DegreesPerSecond() const;
  size_t Pictures() const { return shots_.size(); }

 private:
  struct Shot {
    int64_t t;
    TBitmapData picture;
  };
  int Match(const TBitmapData& picture) const;  // degrees, 0..89; -1: sizes differ

  std::vector<TBitmapData> refs_;
  std::vector<Shot> shots_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
