// The coordinate axes as drawn by the real driver, read back inside OnPaint
// from a 128 x 128 view: each axis in its colour, solid along its positive
// half and dashed (10 pixels on, 10 off, counted from the origin) along its
// negative half, hidden by nearer objects drawn in OnPaint and in front of
// farther ones.
//
// The eye sits at (2, 2, 10) looking down -z with a 90-degree field of view,
// so a point (x, y, z) lands at window ((x - 2) / (10 - z) + 1) * 64 across
// and likewise up: the origin at (51.2, 51.2), the X axis along row 51 from
// x 12.8 (at -6) to 89.6 (at +6), the Y axis along column 51, the Z axis on
// the diagonal from (56, 56) at -6 to (32, 32) at +6.
#include <gtest/gtest.h>

#include "tests/gl/gl_fixture.h"

namespace {

constexpr int kSize = 128;
const Rgba kBlack{0, 0, 0, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kDarkGreen{0, 128, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kMagenta{255, 0, 255, 255};
const Rgba kCyan{0, 255, 255, 255};

class AxesPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    v_ = rig_.AddView(0, 0, kSize, kSize);
    ASSERT_TRUE(v_.view->IsContextValid());
    v_.camera->Position()->SetX(2);
    v_.camera->Position()->SetY(2);
    v_.camera->Position()->SetZ(10);
    v_.camera->SetViewAngle(90);
    v_.camera->SetViewNear(1);
    v_.camera->SetViewFar(100);
    v_.view->Coordinates()->SetVisible(true);
    v_.view->Coordinates()->SetLength(6);
  }

  // Draws one frame; draw runs in OnPaint before the pixels are read.
  void Frame(std::function<void()> draw = {}) {
    v_.probe->body = [&](TObject*) {
      if (draw) draw();
      pixels_ = ReadBackBuffer(kSize, kSize);
    };
    v_.view->RenderScene();
    ASSERT_EQ(pixels_.size(), size_t(kSize * kSize));
  }

  Rgba At(int x, int y) const { return pixels_[size_t(y * kSize + x)]; }
  // Whether colour c is at (x, y) or next to it: lines may fall one pixel
  // either side of where the arithmetic puts them.
  bool Near(int x, int y, Rgba c) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (At(x + dx, y + dy) == c) return true;
    return false;
  }
  // The row (column when vertical) within 2 of `around` that holds colour c
  // at position `at` along the other direction; -1 when none does.
  int FindLine(bool vertical, int at, int around, Rgba c) const {
    for (int k = around - 2; k <= around + 2; ++k)
      if ((vertical ? At(k, at) : At(at, k)) == c) return k;
    return -1;
  }

  SceneRig rig_;
  SceneView v_;
  std::vector<Rgba> pixels_;
};

struct AxisCase {
  const char* name;
  bool vertical;
  Rgba colour;
};

TEST_F(AxesPixels, SolidPositiveHalvesDashedNegativeHalves) {
  Frame();
  for (const AxisCase& axis : {AxisCase{"X", false, kRed}, AxisCase{"Y", true, kDarkGreen}}) {
    SCOPED_TRACE(axis.name);
    int line = FindLine(axis.vertical, 70, 51, axis.colour);
    ASSERT_NE(line, -1) << "no line near 51";
    auto at = [&](int along) { return axis.vertical ? At(line, along) : At(along, line); };
    // Positive half: solid from next to the origin to near its end at 89.6.
    for (int k = 54; k <= 87; ++k) EXPECT_EQ(at(k), axis.colour) << "solid half at " << k;
    EXPECT_NE(at(93), axis.colour) << "past the end";
    // Negative half, from the origin at 51.2 outwards: dashes over
    // [41.2, 51.2] and [21.2, 31.2], gaps between, sampled 3 pixels clear
    // of each edge.
    for (int k : {48, 46, 44, 28, 26, 24}) EXPECT_EQ(at(k), axis.colour) << "dash at " << k;
    for (int k : {38, 36, 34, 18, 16}) EXPECT_EQ(at(k), kBlack) << "gap at " << k;
    EXPECT_EQ(at(8), kBlack) << "past the end";
  }
  // Z: the positive half runs towards the lower left, solid.
  EXPECT_TRUE(Near(46, 46, kBlue));  // z = 3
  EXPECT_TRUE(Near(41, 41, kBlue));  // z = 4.5
  EXPECT_EQ(At(110, 110), kBlack);
  EXPECT_EQ(At(100, 20), kBlack);
}

TEST_F(AxesPixels, NearerObjectHidesAxesFartherOneDoesNot) {
  Frame([] {
    glBegin(GL_QUADS);
    glColor3f(1, 0, 1);  // in front of the axes (z = 1), over x 1 .. 3
    glVertex3f(1, -1, 1);
    glVertex3f(3, -1, 1);
    glVertex3f(3, 1, 1);
    glVertex3f(1, 1, 1);
    glColor3f(0, 1, 1);  // behind them (z = -1), over x 3.5 .. 5.5
    glVertex3f(3.5f, -1, -1);
    glVertex3f(5.5f, -1, -1);
    glVertex3f(5.5f, 1, -1);
    glVertex3f(3.5f, 1, -1);
    glEnd();
  });
  int row = FindLine(false, 88, 51, kRed);
  ASSERT_NE(row, -1);
  // The near quad covers window x 57 .. 71 of the X axis.
  for (int x = 59; x <= 69; ++x) EXPECT_EQ(At(x, row), kMagenta) << "at " << x;
  // The far quad covers 72.7 .. 84.4; the axis stays in front of it.
  for (int x = 75; x <= 82; ++x) EXPECT_EQ(At(x, row), kRed) << "at " << x;
  EXPECT_EQ(At(78, row + 4), kCyan);
}

TEST_F(AxesPixels, HiddenWhenNotVisible) {
  v_.view->Coordinates()->SetVisible(false);
  Frame();
  for (size_t i = 0; i < pixels_.size(); ++i)
    ASSERT_EQ(pixels_[i], kBlack) << "pixel " << i % kSize << ", " << i / kSize;
}

}  // namespace
