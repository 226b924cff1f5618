// TOGLOffscreenView's rendering options on the real driver with no display
// (Mesa's surfaceless EGL, its software renderer: 4x multisample
// configurations and no 8x, 8 stencil bits at most, 8 alpha bits, sRGB
// pbuffers, core 3.3 contexts and no 4.6, debug contexts; on Windows the
// same renderer through Wine's WGL pbuffers): samples smooth a triangle's
// edges, sRGB frames store encoded values, the stencil and alpha bits asked
// for are there, a debug context's messages arrive, a refused context is
// said and draws nothing, a core context draws its cleared frame, and bad
// values are refused by name.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <functional>
#include <vector>

#include "components/ogl_camera.h"
#include "components/ogl_offscreen_view.h"
#include "framework/core/exceptions.h"
#include "platform/platform.h"
#include "tests/offscreen/no_display.h"
#include "tests/support/edge_triangle.h"

namespace {

// Draws a white triangle in window space over the view's background.
class TTriangle : public TObject {
 public:
  GLint samples = -1;
  void Paint(TObject*) { samples = edge_triangle::Draw(); }
  TNotifyEvent Handler() { return TNotifyEvent::Bind<&TTriangle::Paint>(this); }
};

#ifdef _WIN32
const char* const kSubsystem = "WGL: ";
// Wine 8's WGL offers neither ES extension: there an ES request is what a
// driver without ES does to it.
constexpr bool kDriverOffersES = false;
#else
const char* const kSubsystem = "EGL: ";
constexpr bool kDriverOffersES = true;  // Mesa's EGL
#endif

class OffscreenOptions : public NoDisplay {};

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

// Half grey (128 of 255) written through an sRGB buffer is stored as about
// 188, as in a window; a multisampled surface's resolved copy keeps that.
TEST_F(OffscreenOptions, SRGBFramesStoreEncodedValues) {
  struct Case {
    bool srgb;
    int samples;
    int stored;
  };
  for (Case c : {Case{false, 0, 128}, Case{true, 0, 188}, Case{true, 4, 188}}) {
    SCOPED_TRACE(std::string(c.srgb ? "sRGB" : "linear") + ", samples " + std::to_string(c.samples));
    TOGLOffscreenView view(nullptr);
    view.SetSize(16, 16);
    view.SetSRGB(c.srgb);
    view.SetSamples(c.samples);
    view.SetBackgroundColor(0x808080);
    TBitmapData frame = view.CaptureFrame();
    EXPECT_EQ(view.ActualSRGB(), c.srgb);
    EXPECT_EQ(view.ActualSamples(), c.samples);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(frame.Pixel(8, 8)[i], c.stored, 2) << "channel " << i;
  }
}

// Marks the left half in the stencil buffer, then fills the whole viewport
// white where the mark is; reads the buffer depths the context has.
class TStencilHalf : public TObject {
 public:
  GLint stencilBits = -1, alphaBits = -1;
  void Paint(TObject*) {
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glRectf(-1, -1, 0, 1);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_EQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glColor3f(1, 1, 1);
    glRectf(-1, -1, 1, 1);
    glDisable(GL_STENCIL_TEST);
  }
  TNotifyEvent Handler() { return TNotifyEvent::Bind<&TStencilHalf::Paint>(this); }
};

// At least the bits asked for, else the most the driver has; without a
// stencil buffer the stencil test passes everywhere.
TEST_F(OffscreenOptions, StencilAndAlphaBitsAskedForAreThere) {
  struct Case {
    int stencil, alpha;
    int stencilGot, alphaGot;
  };
  TOGLCamera camera(nullptr);
  for (Case c : {Case{0, 0, 0, 8}, Case{1, 8, 8, 8}, Case{8, 0, 8, 8}, Case{24, 16, 8, 8}}) {
    SCOPED_TRACE("stencil " + std::to_string(c.stencil) + ", alpha " + std::to_string(c.alpha));
    TOGLOffscreenView view(nullptr);
    view.SetSize(20, 10);
    view.SetStencilBits(c.stencil);
    view.SetAlphaBits(c.alpha);
    TStencilHalf probe;
    view.SetOnPaint(probe.Handler());
    view.SetCamera(&camera);
    TBitmapData frame = view.CaptureFrame();
    EXPECT_EQ(view.ActualStencilBits(), c.stencilGot);
    EXPECT_EQ(view.ActualAlphaBits(), c.alphaGot);
    EXPECT_EQ(probe.stencilBits, c.stencilGot);
    EXPECT_EQ(probe.alphaBits, c.alphaGot);
    EXPECT_EQ(frame.Pixel(4, 5)[0], 255);
    EXPECT_EQ(frame.Pixel(15, 5)[0], c.stencilGot ? 0 : 255) << "the right half is outside the mark";
  }
}

// Collects the debug messages of a view.
class TDebugLog : public TObject {
 public:
  struct Message {
    TObject* sender;
    uint32_t source, type, id, severity;
    std::string text;
  };
  std::vector<Message> messages;
  void Add(TObject* sender, uint32_t source, uint32_t type, uint32_t id, uint32_t severity, const std::string& text) {
    messages.push_back({sender, source, type, id, severity, text});
  }
  TDebugMessageEvent Handler() { return TDebugMessageEvent::Bind<&TDebugLog::Add>(this); }
};

// A GL error provoked in OnPaint reaches OnDebugMessage during the call,
// from the view, with a debug context (legacy or versioned) and not without.
TEST_F(OffscreenOptions, ADebugContextDeliversTheDriversMessages) {
  struct Case {
    int major, minor;
    bool debug;
  };
  TOGLCamera camera(nullptr);
  for (Case c : {Case{0, 0, true}, Case{3, 3, true}, Case{0, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor) + (c.debug ? " debug" : " plain"));
    TOGLOffscreenView view(nullptr);
    view.SetCamera(&camera);
    view.SetSize(8, 8);
    view.SetContextVersion(c.major, c.minor);
    view.SetDebugContext(c.debug);
    TDebugLog log;
    view.SetOnDebugMessage(log.Handler());
    size_t during = 0;
    struct Provoke : TObject {
      TDebugLog* log;
      size_t* during;
      int painted = 0;
      void Paint(TObject*) {
        ++painted;
        glEnable(0xFFFF);  // GL_INVALID_ENUM
        *during = log->messages.size();
        glGetError();
      }
    } provoke;
    provoke.log = &log;
    provoke.during = &during;
    view.SetOnPaint(TNotifyEvent::Bind<&Provoke::Paint>(&provoke));
    view.RenderScene();
    ASSERT_EQ(view.ContextError(), "");
    EXPECT_EQ(view.ActualDebugContext(), c.debug);
    EXPECT_EQ(provoke.painted, 1);
    if (!c.debug) {
      EXPECT_TRUE(log.messages.empty()) << log.messages.front().text;
      continue;
    }
    ASSERT_GE(during, 1u) << "no message while the call ran";
    const TDebugLog::Message& m = log.messages.front();
    EXPECT_EQ(m.sender, &view);
    EXPECT_EQ(m.source, uint32_t(GL_DEBUG_SOURCE_API));
    EXPECT_EQ(m.type, uint32_t(GL_DEBUG_TYPE_ERROR));
    EXPECT_NE(m.text.find("GL_INVALID_ENUM"), std::string::npos) << m.text;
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
  EXPECT_EQ(view.ContextError().rfind(std::string(kSubsystem) + "no 4.6 core context: ", 0), 0u)
      << view.ContextError();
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
    // What the view says it got is what the context is.
    EXPECT_EQ(view.ActualContextProfile(), cpCore);
    EXPECT_EQ(view.ActualDebugContext(), debug);
    EXPECT_GE(view.ActualContextMajorVersion() * 10 + view.ActualContextMinorVersion(), 33);
    for (int y = 0; y < 10; y += 9)
      for (int x = 0; x < 20; x += 19) {
        const uint8_t* p = frame.Pixel(x, y);
        EXPECT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 255) << x << "," << y;
      }
  }
}

// An OpenGL ES 3.0 context: the driver says it is one, the frame is its
// clear (no legacy scene pass, camera or not) and OnPaint runs on it. An ES
// version that does not exist is refused, said and draws nothing; so is
// every ES request where the driver offers no ES.
TEST_F(OffscreenOptions, AnESContextDrawsItsClearedFrameAndARefusedOneIsSaid) {
  TOGLOffscreenView view(nullptr);
  TOGLCamera camera(nullptr);
  view.SetCamera(&camera);
  view.SetSize(20, 10);
  view.SetContextAPI(caOpenGLES);
  view.SetContextVersion(3, 0);
  view.SetBackgroundColor(clBlue);
  std::string version;
  GLenum error = GL_NO_ERROR;
  struct Probe : TObject {
    std::string* version;
    GLenum* error;
    void Paint(TObject*) {
      *error = glGetError();  // nothing the frame issued before was foreign to ES
      const GLubyte* v = glGetString(GL_VERSION);
      *version = v ? reinterpret_cast<const char*>(v) : "(none)";
    }
  } probe;
  probe.version = &version;
  probe.error = &error;
  view.SetOnPaint(TNotifyEvent::Bind<&Probe::Paint>(&probe));
  if (!kDriverOffersES) {
    view.RenderScene();  // no surface, no raise
    EXPECT_FALSE(view.IsContextValid());
    EXPECT_EQ(view.ContextError(), std::string(kSubsystem) +
                                       "no OpenGL ES 3.0 context: the driver offers neither "
                                       "WGL_EXT_create_context_es2_profile nor WGL_EXT_create_context_es_profile");
    EXPECT_THROW(view.CaptureFrame(), EInvalidOperation);
    EXPECT_EQ(version, "");
    view.SetContextAPI(caOpenGL);  // the same view on desktop GL draws
    view.CaptureFrame();
    EXPECT_EQ(view.ContextError(), "");
    EXPECT_EQ(view.ActualContextAPI(), caOpenGL);
    return;
  }
  TBitmapData frame = view.CaptureFrame();
  ASSERT_EQ(view.ContextError(), "");
  EXPECT_EQ(version.rfind("OpenGL ES ", 0), 0u) << version;
  EXPECT_EQ(view.ActualContextAPI(), caOpenGLES);
  EXPECT_GE(view.ActualContextMajorVersion(), 3);
  EXPECT_EQ(error, GLenum(GL_NO_ERROR));
  for (int y = 0; y < 10; y += 9)
    for (int x = 0; x < 20; x += 19) {
      const uint8_t* p = frame.Pixel(x, y);
      EXPECT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 255) << x << "," << y;
    }

  view.SetContextVersion(4, 0);
  view.RenderScene();  // no surface, no raise
  EXPECT_FALSE(view.IsContextValid());
  EXPECT_EQ(view.ContextError().rfind(std::string(kSubsystem) + "no OpenGL ES 4.0 context: ", 0), 0u)
      << view.ContextError();
  EXPECT_EQ(view.ActualContextAPI(), caOpenGL);
  // Back to desktop GL: the legacy frame again.
  view.SetContextAPI(caOpenGL);
  view.SetContextVersion(0, 0);
  view.CaptureFrame();
  EXPECT_EQ(view.ContextError(), "");
  EXPECT_EQ(view.ActualContextAPI(), caOpenGL);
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
                        Case{"StencilBits", [&] { view.SetStencilBits(33); }},
                        Case{"AlphaBits", [&] { view.SetAlphaBits(-8); }},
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
  EXPECT_EQ(view.StencilBits(), 0);
  EXPECT_EQ(view.AlphaBits(), 0);
  EXPECT_EQ(view.ContextMajorVersion(), 0);
  EXPECT_EQ(view.ContextMinorVersion(), 0);
  EXPECT_EQ(view.ContextProfile(), cpCompatibility);
}

}  // namespace
