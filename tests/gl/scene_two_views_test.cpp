// Two views on one form, each with its own camera, settings and context,
// drawing their frames one after the other from the one thread: each frame
// sees only its own view's state (viewport, camera, settings, what its own
// earlier OnPaint left), no context stays bound between frames, and each
// window shows its own picture on the server afterwards.
//
// Runs on a private Xvfb, so that no other test's window covers the views
// while their pixels are read back from the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

#include "tests/gl/gl_fixture.h"
// Xlib last: its macros clash with names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

// Reads a window's pixels from the server as 0xRRGGBB.
class ServerImage {
 public:
  explicit ServerImage(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {}
  ~ServerImage() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  bool Open() const { return dpy_ != nullptr; }

  bool Viewable(Window w) {
    XWindowAttributes a{};
    return XGetWindowAttributes(dpy_, w, &a) && a.map_state == IsViewable;
  }

  std::vector<uint32_t> Read(Window w, int width, int height) {
    std::vector<uint32_t> out;
    XImage* image = XGetImage(dpy_, w, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image) return out;
    auto channel = [](unsigned long pixel, unsigned long mask) {
      int shift = 0;
      while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
      }
      return uint32_t(((pixel >> shift) & mask) * 255 / (mask ? mask : 1));
    };
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        unsigned long p = XGetPixel(image, x, y);
        out.push_back(channel(p, image->red_mask) << 16 | channel(p, image->green_mask) << 8 |
                      channel(p, image->blue_mask));
      }
    XDestroyImage(image);
    return out;
  }

 private:
  Display* dpy_;
};

template <class Pred>
bool WaitFor(Pred pred) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST(TwoViews, EachFrameHasItsOwnStateAndPixels) {
  PrivateDisplay screen;
  ASSERT_TRUE(screen.server.Running());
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
  ServerImage server_image(screen.server.Display());
  ASSERT_TRUE(server_image.Open());
  Window wa = Window(a.view->Handle()), wb = Window(b.view->Handle());
  ASSERT_TRUE(WaitFor([&] { return server_image.Viewable(wa) && server_image.Viewable(wb); }));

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

  // On the server: A's window holds its blue background and its axes, B's
  // holds nothing but its green.
  auto count = [](const std::vector<uint32_t>& px, uint32_t c) { return std::count(px.begin(), px.end(), c); };
  std::vector<uint32_t> pa, pb;
  bool shown = WaitFor([&] {
    pa = server_image.Read(wa, 120, 90);
    pb = server_image.Read(wb, 100, 80);
    return count(pa, 0x0000FF) > 0 && count(pb, 0x008000) == long(pb.size());
  });
  EXPECT_TRUE(shown) << "A blue pixels " << count(pa, 0x0000FF) << ", B green pixels " << count(pb, 0x008000)
                     << " of " << pb.size();
  ASSERT_EQ(pa.size(), size_t(120 * 90));
  EXPECT_EQ(pa[0], 0x0000FFu);
  EXPECT_GT(count(pa, 0xFF0000), 10) << "red X axis";
  EXPECT_GT(count(pa, 0x008000), 10) << "green Y axis";
}

}  // namespace
