// cube-demo.exe --frame under Wine against the X11 build's cube-demo --frame
// at the same angles: the X11 frames are the reference, written before this
// suite runs by x11_frames.cmake into X11_FRAMES_DIR, one ANGLE.png each of
// X11_FRAME_ANGLES. Wine hands every GL call to the host's Mesa unchanged,
// and the two builds issue the same calls with the same arguments, bit for
// bit.
//
// The 64-bit build draws through the host's 64-bit Mesa, the X11 build's own:
// the very same pixels. The 32-bit build draws through the host's 32-bit
// Mesa, whose C code (matrices, lighting constants, triangle set-up) computes
// on the x87 unit with 64-bit intermediates where the 64-bit driver rounds
// every step to single precision in SSE. Its frame holds only this much: no
// channel more than one step from the reference, but for a few pixels on an
// edge (between two faces, or a face and the background) that the other side
// of the edge took.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "framework/streams/png_image.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kAngles[] = {X11_FRAME_ANGLES};

// The largest channel difference between two pixels.
int Distance(const uint8_t* a, const uint8_t* b) {
  int d = 0;
  for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(a[c]) - int(b[c])));
  return d;
}

// Whether (x, y) of the picture lies on an edge: a neighbour of another
// face or of the background (the shading within a face changes by a few
// steps a pixel at most).
bool OnEdge(const TBitmapData& p, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      int nx = x + dx, ny = y + dy;
      if (nx >= 0 && ny >= 0 && nx < p.Width && ny < p.Height && Distance(p.Pixel(x, y), p.Pixel(nx, ny)) > 64)
        return true;
    }
  return false;
}

struct Difference {
  int pixels = 0;     // differing at all
  int beyondStep = 0; // by more than one step in a channel
  int offEdge = 0;    // of those, lying on no edge of the reference
};

Difference Compare(const TBitmapData& reference, const TBitmapData& frame) {
  Difference d;
  for (int y = 0; y < reference.Height; ++y)
    for (int x = 0; x < reference.Width; ++x) {
      int step = Distance(reference.Pixel(x, y), frame.Pixel(x, y));
      d.pixels += step > 0;
      if (step > 1) {
        ++d.beyondStep;
        d.offEdge += !OnEdge(reference, x, y);
      }
    }
  return d;
}

TEST(DemoFrameAgainstX11, EqualsTheX11BuildsFrame) {
  TempDir dir("demo_frame_x11");
  for (int angle : kAngles) {
    SCOPED_TRACE("angle " + std::to_string(angle));
    std::string png = (dir / (std::to_string(angle) + ".png")).string();
    ChildProcess demo({CUBE_DEMO_PATH, "--frame", std::to_string(angle), "-o", png}, kNoDisplayEnv);
    ProcessResult r = demo.Wait(20000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r);
    TBitmapData frame = ReadPng(png);
    TBitmapData reference = ReadPng(X11_FRAMES_DIR "/" + std::to_string(angle) + ".png");
    ASSERT_EQ(frame.Width, reference.Width);
    ASSERT_EQ(frame.Height, reference.Height);
    Difference d = Compare(reference, frame);
#ifdef __i386__
    EXPECT_LE(d.beyondStep, 8) << "pixels more than one step from the X11 frame's";
    EXPECT_EQ(d.offEdge, 0) << "pixels more than one step off inside a face";
#else
    EXPECT_EQ(d.pixels, 0) << "pixels unlike the X11 frame's (" << d.beyondStep << " by more than one step)";
#endif
  }
}

}  // namespace
