// Two views on one form, each with its own camera, settings and context,
// drawing their frames one after the other from the one thread: each frame
// sees only its own view's state (viewport, camera, settings, what its own
// earlier OnPaint left), no context stays bound between frames, and each
// window shows its own picture on the screen afterwards.
//
// Runs on a private Xvfb on X11, so that no other test's window covers the
// views while their pixels are read back from the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "tests/gl/gl_fixture.h"
#include "tests/support/window_probe.h"

namespace {

struct Seen {
  std::array<GLint, 4> viewport{};
  std::array<GLfloat, 3> translation{};
  bool fog = false, lighting = false, cull = false;
  std::array<GLfloat, 4> clear{};
  std::array<GLfloat, 4> light0Diffuse{};
};

Seen Look() {
  Seen s;
  glGetIntegerv(GL_VIEWPORT, s.viewport.data());
  GLfloat m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  s.translation = {m[12], m[13], m[14]};
  s.fog = glIsEnabled(GL_FOG);
  s.lighting = glIsEnabled(GL_LIGHTING);
  s.cull = glIsEnabled(GL_CULL_FACE);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clear.data());
  glGetLightfv(GL_LIGHT0, GL_DIFFUSE, s.light0Diffuse.data());
  return s;
}

// Leaves state behind that the other view must never see.
void Disturb(GLfloat mark) {
  const GLfloat diffuse[] = {mark, mark, mark, 1};
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glClearColor(1, 1, 0, 1);
  glViewport(0, 0, 3, 3);
  glEnable(GL_FOG);
  glEnable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glLoadIdentity();
}

// The pixels as 0xRRGGBB.
std::vector<uint32_t> Packed(const std::vector<probe::Rgb>& image) {
  std::vector<uint32_t> out;
  for (probe::Rgb c : image) out.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
  return out;
}

TEST(TwoViews, EachFrameHasItsOwnStateAndPixels) {
  PrivateDisplay screen;
  SceneRig rig;
  // A: blue background, axes (red X, green Y, blue Z), unlit, no fog.
  SceneView a = rig.AddView(10, 10, 120, 90);
  // B: green background, no axes, lit, fog, back faces culled.
  SceneView b = rig.AddView(150, 20, 100, 80);
  ASSERT_TRUE(a.view->IsContextValid());
  ASSERT_TRUE(b.view->IsContextValid());
  ASSERT_NE(a.view->RC(), b.view->RC());
  a.view->SetBackgroundColor(clBlue);
  a.view->Coordinates()->SetVisible(true);
  a.camera->Position()->SetX(0.5f);
  a.camera->Position()->SetY(0.5f);
  a.camera->Position()->SetZ(3);
  b.view->SetBackgroundColor(clGreen);
  b.view->SetLighting(true);
  b.view->SetCullFace(cfBack);
  b.view->Fog()->SetEnabled(true);
  b.camera->Position()->SetX(-1);
  b.camera->Position()->SetY(2);
  b.camera->Position()->SetZ(7);
  b.camera->SetViewAngle(60);

  std::vector<Seen> seenA, seenB;
  a.probe->body = [&](TObject*) {
    seenA.push_back(Look());
    Disturb(0.25f);
  };
  b.probe->body = [&](TObject*) {
    seenB.push_back(Look());
    Disturb(0.75f);
  };

  rig.Show();
  probe::WindowProbe x;
  ASSERT_TRUE(x.Ok());
  platform::WindowId wa = a.view->Handle(), wb = b.view->Handle();
  ASSERT_TRUE(probe::WaitFor([&] { return x.Visible(wa) && x.Visible(wb); }, 10000));

  for (int round = 0; round < 2; ++round) {
    a.view->RenderScene();
    EXPECT_EQ(platform::GetCurrentContext(), 0u);
    b.view->RenderScene();
    EXPECT_EQ(platform::GetCurrentContext(), 0u);
  }
  platform::Flush();

  ASSERT_EQ(seenA.size(), 2u);
  ASSERT_EQ(seenB.size(), 2u);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    const Seen& sa = seenA[size_t(round)];
    const Seen& sb = seenB[size_t(round)];
    EXPECT_EQ(sa.viewport, (std::array<GLint, 4>{0, 0, 120, 90}));
    EXPECT_EQ(sb.viewport, (std::array<GLint, 4>{0, 0, 100, 80}));
    EXPECT_EQ(sa.translation, (std::array<GLfloat, 3>{-0.5f, -0.5f, -3}));
    EXPECT_EQ(sb.translation, (std::array<GLfloat, 3>{1, -2, -7}));
    EXPECT_FALSE(sa.fog);
    EXPECT_FALSE(sa.lighting);
    EXPECT_FALSE(sa.cull);
    EXPECT_TRUE(sb.fog);
    EXPECT_TRUE(sb.lighting);
    EXPECT_TRUE(sb.cull);
    EXPECT_EQ(sa.clear, (std::array<GLfloat, 4>{0, 0, 1, 1}));
    EXPECT_EQ(sb.clear, (std::array<GLfloat, 4>{0, 128 / 255.0f, 0, 1}));
    // Light parameters are not reset by a frame: each context keeps what its
    // own OnPaint set, and only that.
    GLfloat da = round == 0 ? 1 : 0.25f, db = round == 0 ? 1 : 0.75f;
    EXPECT_EQ(sa.light0Diffuse, (std::array<GLfloat, 4>{da, da, da, 1}));
    EXPECT_EQ(sb.light0Diffuse, (std::array<GLfloat, 4>{db, db, db, 1}));
  }

  // On the screen: A's window holds its blue background and its axes, B's
  // holds nothing but its green.
  if (probe::UnderWine()) GTEST_SKIP() << probe::kWineHidesGLPixels;
  auto count = [](const std::vector<uint32_t>& px, uint32_t c) { return std::count(px.begin(), px.end(), c); };
  std::vector<uint32_t> pa, pb;
  bool shown = probe::WaitFor([&] {
    pa = Packed(x.ScreenImage(wa, 120, 90));
    pb = Packed(x.ScreenImage(wb, 100, 80));
    return count(pa, 0x0000FF) > 0 && count(pb, 0x008000) == long(pb.size());
  }, 10000);
  EXPECT_TRUE(shown) << "A blue pixels " << count(pa, 0x0000FF) << ", B green pixels " << count(pb, 0x008000)
                     << " of " << pb.size();
  ASSERT_EQ(pa.size(), size_t(120 * 90));
  EXPECT_EQ(pa[0], 0x0000FFu);
  EXPECT_GT(count(pa, 0xFF0000), 10) << "red X axis";
  EXPECT_GT(count(pa, 0x008000), 10) << "green Y axis";
}

}  // namespace
