// TOGLOffscreenView's rendering options on the real driver with no display
// (Mesa's surfaceless EGL, its software renderer: 4x multisample
// configurations and no 8x, core 3.3 contexts and no 4.6): samples smooth a
// triangle's edges, a refused context is said and draws nothing, a core
// context draws its cleared frame, and bad values are refused by name.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <functional>

#include "components/ogl_camera.h"
#include "components/ogl_offscreen_view.h"
#include "framework/core/exceptions.h"
#include "framework/core/fpu.h"
#include "platform/platform.h"
#include "tests/support/edge_triangle.h"

namespace {

// Draws a white triangle in window space over the view's background.
class TTriangle : public TObject {
 public:
  GLint samples = -1;
  void Paint(TObject*) { samples = edge_triangle::Draw(); }
  TNotifyEvent Handler() { return TNotifyEvent::Bind<&TTriangle::Paint>(this); }
};

class OffscreenOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::getenv("DISPLAY"), nullptr) << "these tests must run without a display";
    Set8087CW(kDefault8087CW);
  }
};

struct SampleCase {
  int asked;
  int got;
};

TEST_F(OffscreenOptions, SamplesFallBackAndSmoothTheEdges) {
  TOGLCamera camera(nullptr);
  for (SampleCase c : {SampleCase{0, 0}, SampleCase{4, 4}, SampleCase{8, 4}, SampleCase{2, 0}}) {
    SCOPED_TRACE("Samples " + std::to_string(c.asked));
    TOGLOffscreenView view(nullptr);
    view.SetSize(edge_triangle::kWidth, edge_triangle::kHeight);
    view.SetSamples(c.asked);
    TTriangle triangle;
    view.SetOnPaint(triangle.Handler());
    view.SetCamera(&camera);
    TBitmapData frame = view.CaptureFrame();
    EXPECT_EQ(view.ContextError(), "");
    EXPECT_EQ(view.ActualSamples(), c.got);
    EXPECT_EQ(triangle.samples, c.got);
    std::vector<uint8_t> red;
    for (int y = 0; y < frame.Height; ++y)
      for (int x = 0; x < frame.Width; ++x) red.push_back(frame.Pixel(x, y)[0]);
    edge_triangle::ExpectEdges(red, c.got != 0);
  }
}

TEST_F(OffscreenOptions, ARefusedContextIsSaidAndDrawsNothing) {
  TOGLOffscreenView view(nullptr);
  view.SetName("Shot");
  view.SetSize(16, 16);
  view.SetContextVersion(4, 6);
  view.SetContextProfile(cpCore);
  view.RenderScene();  // no surface, no raise
  EXPECT_FALSE(view.IsContextValid());
  EXPECT_EQ(view.ContextError().rfind("EGL: no 4.6 core context: ", 0), 0u) << view.ContextError();
  try {
    view.CaptureFrame();
    ADD_FAILURE() << "a frame without a context";
  } catch (const EInvalidOperation& e) {
    EXPECT_NE(e.Message().find("Shot: no GL context"), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find(view.ContextError()), std::string::npos) << e.Message();
  }
  // A request the driver takes clears the refusal.
  view.SetContextVersion(3, 3);
  view.SetBackgroundColor(clRed);
  TBitmapData frame = view.CaptureFrame();
  EXPECT_EQ(view.ContextError(), "");
  EXPECT_TRUE(view.IsContextValid());
  ASSERT_EQ(frame.Width, 16);
  const uint8_t* p = frame.Pixel(8, 8);
  EXPECT_TRUE(p[0] == 255 && p[1] == 0 && p[2] == 0 && p[3] == 255);
}

TEST_F(OffscreenOptions, ACoreContextDrawsItsClearedFrame) {
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "debug" : "plain");
    TOGLOffscreenView view(nullptr);
    TOGLCamera camera(nullptr);
    view.SetCamera(&camera);  // a core frame runs no legacy scene pass even so
    view.SetSize(20, 10);
    view.SetContextVersion(3, 3);
    view.SetContextProfile(cpCore);
    view.SetDebugContext(debug);
    view.SetBackgroundColor(clBlue);
    GLint profile = 0, flags = 0;
    struct Probe : TObject {
      GLint* profile;
      GLint* flags;
      void Paint(TObject*) {
        glGetIntegerv(0x9126 /* GL_CONTEXT_PROFILE_MASK */, profile);
        glGetIntegerv(0x821E /* GL_CONTEXT_FLAGS */, flags);
      }
    } probe;
    probe.profile = &profile;
    probe.flags = &flags;
    view.SetOnPaint(TNotifyEvent::Bind<&Probe::Paint>(&probe));
    TBitmapData frame = view.CaptureFrame();
    ASSERT_EQ(view.ContextError(), "");
    EXPECT_EQ(profile & 1, 1) << "not a core profile";
    EXPECT_EQ((flags & 2) != 0, debug);  // GL_CONTEXT_FLAG_DEBUG_BIT
    for (int y = 0; y < 10; y += 9)
      for (int x = 0; x < 20; x += 19) {
        const uint8_t* p = frame.Pixel(x, y);
        EXPECT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 255) << x << "," << y;
      }
  }
}

TEST_F(OffscreenOptions, BadValuesAreRefusedByName) {
  TOGLOffscreenView view(nullptr);
  view.SetName("Shot");
  struct Case {
    const char* property;
    std::function<void()> set;
  };
  for (const Case& c : {Case{"Samples", [&] { view.SetSamples(33); }},
                        Case{"Samples", [&] { view.SetSamples(-1); }},
                        Case{"ContextMajorVersion", [&] { view.SetContextMajorVersion(5); }},
                        Case{"ContextMinorVersion", [&] { view.SetContextVersion(3, 4); }},
                        Case{"ContextProfile", [&] { view.SetContextProfile(TContextProfile(2)); }}}) {
    try {
      c.set();
      ADD_FAILURE() << c.property << " accepted";
    } catch (const ERangeError& e) {
      EXPECT_EQ(e.Message().rfind(std::string("Shot.") + c.property + ": ", 0), 0u) << e.Message();
    }
  }
  EXPECT_EQ(view.Samples(), 0);
  EXPECT_EQ(view.ContextMajorVersion(), 0);
  EXPECT_EQ(view.ContextMinorVersion(), 0);
  EXPECT_EQ(view.ContextProfile(), cpCompatibility);
}

}  // namespace
