// The view's rendering options on the real driver (Mesa's software renderer
// on Xvfb, under Wine too: 4x multisample formats and no 8x, sRGB-capable
// formats, core 3.3 and 4.5 contexts and no 4.6, debug contexts, no swap
// control): what each option draws, what the view says it got, a refused
// request, debug output, and a change at run time re-creating the window.
#include "tests/gl/gl_fixture.h"

#include <cstring>

#include <GL/glext.h>

#include "framework/core/exceptions.h"
#include "tests/support/edge_triangle.h"
#include "tests/support/window_probe.h"

namespace {

using probe::Rgb;

// The context subsystem that starts the view's context errors.
#ifdef _WIN32
const std::string kContextSubsystem = "WGL";
// Wine 8's WGL offers neither ES extension: there an ES request is what a
// driver without ES does to it.
constexpr bool kDriverOffersES = false;
#else
const std::string kContextSubsystem = "GLX";
constexpr bool kDriverOffersES = true;  // Mesa's GLX on Xvfb
#endif

// Reads the lower left width x height pixels of the back buffer and keeps the first byte of each
// RGB triple. Rows run from the bottom up, so pixel (x, y) is element y * width + x. It has to run
// before the swap, while the back buffer still holds the frame.
std::vector<GLubyte> ReadRed(int width, int height) {
  std::vector<GLubyte> rgb(size_t(width) * size_t(height) * 3);
  // By default GL pads each row to a multiple of 4 bytes: a width of 33 gives 99 bytes of pixels
  // but 100 per row, which would write past the end of the vector sized above.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  std::vector<GLubyte> red;
  for (size_t i = 0; i < rgb.size(); i += 3) red.push_back(rgb[i]);
  return red;
}

// asked goes to SetSamples; got is what both the view and GL have to report afterwards.
struct SampleCase {
  int asked;
  int got;
};

// A view asking for asked samples that draws the edge triangle; glSamples:
// the samples its frame had, by GL's own count.
struct EdgeScene {
  // The samples and the paint handler are set before the camera, because setting a camera requests
  // a repaint that creates the window. The handler captures this, so an EdgeScene must stay where
  // it was built.
  explicit EdgeScene(int asked) {
    scene.view->SetSamples(asked);
    probe.draw = [this] { glSamples = edge_triangle::Draw(); };
    scene.view->SetOnPaint(probe.Handler());
    scene.view->SetCamera(scene.NewCamera());
  }
  GLScene scene{edge_triangle::kWidth, edge_triangle::kHeight};
  TPaintProbe probe;
  // No frame can report -1 samples, so a handler that never ran fails even the case that expects
  // 0.
  GLint glSamples = -1;
};

// No multisampling, a count the driver has, and one it lacks: 8 has to come down to 4 instead of
// failing or dropping to 0.
const SampleCase kSampleCases[] = {{0, 0}, {4, 4}, {8, 4}};

TEST(ViewRenderOptions, MultisampleFallsBackToWhatTheDriverOffers) {
  for (SampleCase c : kSampleCases) {
    SCOPED_TRACE("Samples " + std::to_string(c.asked));
    EdgeScene edge(c.asked);
    TCountingView* view = edge.scene.view;
    ASSERT_TRUE(edge.scene.Show());
    ASSERT_TRUE(view->IsContextValid()) << view->ContextError();
    EXPECT_EQ(view->ActualSamples(), c.got);
    EXPECT_EQ(edge.glSamples, c.got);
    // Getting fewer samples than asked for is not an error, so the message stays empty in the 8 to
    // 4 case too.
    EXPECT_EQ(view->ContextError(), "");
  }
}

// The picture is read from the screen after the swap: this driver resolves
// the samples when it presents the frame (a read-back of the back buffer
// sees one sample per pixel).
TEST(ViewRenderOptions, MultisampleSmoothsTheEdgesOnScreen) {
  if (probe::UnderWine()) GTEST_SKIP() << probe::kWineHidesGLPixels;
  for (SampleCase c : kSampleCases) {
    SCOPED_TRACE("Samples " + std::to_string(c.asked));
    PrivateDisplay screen;
    EdgeScene edge(c.asked);
    ASSERT_TRUE(edge.scene.Show());
    probe::WindowProbe x;
    ASSERT_TRUE(x.Ok());
    platform::WindowId window = edge.scene.view->Handle();
    // Waits for a white pixel of the triangle, so that the loop below reads the finished picture
    // and not a window still waiting for its first frame.
    ASSERT_TRUE(x.WaitForScreenPixel(window, 20, 15, Rgb{255, 255, 255}) == (Rgb{255, 255, 255}));
    std::vector<uint8_t> red;
    for (int y = 0; y < edge_triangle::kHeight; ++y)
      for (int xx = 0; xx < edge_triangle::kWidth; ++xx) {
        std::optional<Rgb> p = x.ScreenPixel(window, xx, y);
        ASSERT_TRUE(p);
        red.push_back(p->r);
      }
    // The second argument says whether smoothed edges are expected: false for 0 samples asked,
    // true for 4 and for 8, which both end with 4.
    edge_triangle::ExpectEdges(red, c.got != 0);
  }
}

// A capture of a multisampled view is the picture the window shows: the
// samples resolved (its edge pixels partly covered), pixel for pixel the
// screen's, not one sample a pixel.
TEST(ViewRenderOptions, AMultisampledCaptureIsTheScreensPicture) {
  for (SampleCase c : kSampleCases) {
    SCOPED_TRACE("Samples " + std::to_string(c.asked));
    PrivateDisplay screen;
    EdgeScene edge(c.asked);
    ASSERT_TRUE(edge.scene.Show());
    TBitmapData picture = edge.scene.view->CaptureFrame();
    ASSERT_EQ(picture.Width, edge_triangle::kWidth);
    ASSERT_EQ(picture.Height, edge_triangle::kHeight);
    std::vector<uint8_t> red;
    for (int y = 0; y < picture.Height; ++y)
      for (int x = 0; x < picture.Width; ++x) red.push_back(picture.Pixel(x, y)[0]);
    edge_triangle::ExpectEdges(red, c.got != 0);
    if (probe::UnderWine()) continue;  // the screen cannot be read there (see above)
    probe::WindowProbe x;
    ASSERT_TRUE(x.Ok());
    platform::WindowId window = edge.scene.view->Handle();
    ASSERT_TRUE(x.WaitForScreenPixel(window, 20, 15, Rgb{255, 255, 255}) == (Rgb{255, 255, 255}));
    int differing = 0;
    for (int y = 0; y < picture.Height; ++y)
      for (int xx = 0; xx < picture.Width; ++xx) {
        std::optional<Rgb> p = x.ScreenPixel(window, xx, y);
        ASSERT_TRUE(p);
        const uint8_t* q = picture.Pixel(xx, y);
        differing += !(*p == (Rgb{q[0], q[1], q[2]}));
      }
    EXPECT_EQ(differing, 0);
  }
}

// The same linear 0.5 is written both ways. Without sRGB it is stored as 0.5 * 255 = 127.5, so
// about 128. With sRGB the driver encodes it as 1.055 * 0.5^(1/2.4) - 0.055 = 0.735, which is
// about 188 of 255.
TEST(ViewRenderOptions, SRGBWritesEncodeHalfAsAbout188) {
  for (bool srgb : {false, true}) {
    SCOPED_TRACE(srgb ? "sRGB" : "linear");
    GLScene scene(32, 32);
    scene.view->SetSRGB(srgb);
    GLubyte got = 0;
    TPaintProbe probe;
    probe.draw = [&] {
      FillViewport(0.5f, 0.5f, 0.5f);
      // Element 16 * 32 + 16 = 528 is pixel (16, 16), in the middle of the 32 x 32 view.
      got = ReadRed(32, 32)[16 * 32 + 16];
    };
    scene.view->SetOnPaint(probe.Handler());
    scene.view->SetCamera(scene.NewCamera());
    ASSERT_TRUE(scene.Show());
    EXPECT_EQ(scene.view->ActualSRGB(), srgb);
    if (srgb) EXPECT_NEAR(got, 188, 2);
    else EXPECT_NEAR(got, 128, 1);
  }
}

// The attribute's location is fixed at 0 here, which is why the draw code can pass 0 to
// glVertexAttribPointer and glEnableVertexAttribArray without asking the program for it.
const char* const kVertexShader =
    "#version 330 core\n"
    "layout(location = 0) in vec2 position;\n"
    "void main() { gl_Position = vec4(position, 0.0, 1.0); }\n";
const char* const kFragmentShader =
    "#version 330 core\n"
    "out vec4 color;\n"
    "void main() { color = vec4(1.0, 0.0, 0.0, 1.0); }\n";

TEST(ViewRenderOptions, CoreProfileViewDrawsFromABufferAndAShader) {
  GLScene scene(48, 48);
  TCountingView* view = scene.view;
  view->SetContextVersion(3, 3);
  view->SetContextProfile(cpCore);
  view->SetBackgroundColor(clBlue);
  GLubyte center[3] = {}, corner[3] = {};
  GLenum error = GL_NO_ERROR;
  TPaintProbe probe;
  probe.draw = [&] {
    GLuint program = glCreateProgram();
    for (auto [kind, source] : {std::pair{GLenum(GL_VERTEX_SHADER), kVertexShader},
                                std::pair{GLenum(GL_FRAGMENT_SHADER), kFragmentShader}}) {
      GLuint shader = glCreateShader(kind);
      glShaderSource(shader, 1, &source, nullptr);
      glCompileShader(shader);
      glAttachShader(program, shader);
    }
    glLinkProgram(program);
    glUseProgram(program);
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const GLfloat triangle[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.0f, 0.5f};
    glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(24, 20, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, center);
    glReadPixels(1, 46, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, corner);
    error = glGetError();
  };
  view->SetOnPaint(probe.Handler());  // no camera: a core frame needs none
  ASSERT_TRUE(scene.Show());
  ASSERT_TRUE(view->IsContextValid()) << view->ContextError();
  EXPECT_EQ(view->ActualContextProfile(), cpCore);
  EXPECT_GE(view->ActualContextMajorVersion() * 10 + view->ActualContextMinorVersion(), 33);
  ASSERT_GE(probe.calls, 1);
  EXPECT_EQ(error, GLenum(GL_NO_ERROR));
  EXPECT_EQ((std::vector<int>{center[0], center[1], center[2]}), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ((std::vector<int>{corner[0], corner[1], corner[2]}), (std::vector<int>{0, 0, 255}));
}

// An OpenGL ES 3.0 context in the window: the driver says it is ES, the
// frame is its clear (camera or not), nothing issued before OnPaint is
// foreign to ES; an ES version that does not exist, or any where the driver
// offers no ES, leaves the view blank and the program running.
TEST(ViewRenderOptions, AnESViewDrawsItsClearedFrameAndARefusedOneSaysWhy) {
  GLScene scene(24, 16);
  TCountingView* view = scene.view;
  view->SetContextAPI(caOpenGLES);
  view->SetContextVersion(3, 0);
  view->SetBackgroundColor(clBlue);
  view->SetCamera(scene.NewCamera());
  std::string version;
  GLenum error = GL_NO_ERROR;
  struct Probe : TObject {
    std::string* version;
    GLenum* error;
    void Paint(TObject*) {
      *error = glGetError();
      const GLubyte* v = glGetString(GL_VERSION);
      *version = v ? reinterpret_cast<const char*>(v) : "(none)";
    }
  } probe;
  probe.version = &version;
  probe.error = &error;
  view->SetOnPaint(TNotifyEvent::Bind<&Probe::Paint>(&probe));
  ASSERT_TRUE(scene.Show());
  if (!kDriverOffersES) {
    EXPECT_FALSE(view->IsContextValid());
    EXPECT_EQ(view->ContextError(), kContextSubsystem +
                                        ": no OpenGL ES 3.0 context: the driver offers neither "
                                        "WGL_EXT_create_context_es2_profile nor WGL_EXT_create_context_es_profile");
    ASSERT_TRUE(scene.Paint());
    EXPECT_EQ(view->frames, 0);
    view->SetContextAPI(caOpenGL);  // the same view on desktop GL comes up
    EXPECT_TRUE(view->IsContextValid()) << view->ContextError();
    EXPECT_EQ(view->ActualContextAPI(), caOpenGL);
    return;
  }
  ASSERT_TRUE(view->IsContextValid()) << view->ContextError();
  EXPECT_EQ(view->ActualContextAPI(), caOpenGLES);
  EXPECT_GE(view->ActualContextMajorVersion(), 3);
  TBitmapData frame = view->CaptureFrame();
  EXPECT_EQ(version.rfind("OpenGL ES ", 0), 0u) << version;
  EXPECT_EQ(error, GLenum(GL_NO_ERROR));
  for (auto [x, y] : {std::pair{0, 0}, {23, 15}, {12, 8}}) {
    const uint8_t* p = frame.Pixel(x, y);
    EXPECT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 255) << x << "," << y;
  }

  view->SetContextVersion(4, 0);
  EXPECT_FALSE(view->IsContextValid());
  EXPECT_EQ(view->ContextError().rfind(kContextSubsystem + ": no OpenGL ES 4.0 context: ", 0), 0u)
      << view->ContextError();
  EXPECT_EQ(view->ActualContextAPI(), caOpenGL);
}

TEST(ViewRenderOptions, ARefusedContextLeavesTheViewBlankAndSaysWhy) {
  GLScene scene;
  TCountingView* refused = scene.view;
  refused->SetContextVersion(4, 6);
  refused->SetContextProfile(cpCore);
  auto* good = new TCountingView(scene.form);
  good->SetParent(scene.form);
  good->SetBounds(100, 8, 40, 40);
  good->SetCamera(scene.NewCamera());
  ASSERT_TRUE(scene.Show());
  EXPECT_FALSE(refused->IsContextValid());
  // rfind with position 0 matches only at the start of the text, so this checks the prefix. The
  // reason after it comes from the platform and is left open.
  EXPECT_EQ(refused->ContextError().rfind(kContextSubsystem + ": no 4.6 core context: ", 0), 0u)
      << refused->ContextError();
  EXPECT_EQ(refused->ActualContextMajorVersion(), 0);
  ASSERT_TRUE(scene.Paint());
  EXPECT_EQ(refused->frames, 0);
  // The program runs on: the other view draws, and a request the driver
  // takes brings the refused one up.
  int before = good->frames;
  good->InvalidateView();
  ASSERT_TRUE(scene.PumpUntil([&] { return good->frames > before; }));
  // No messages are pumped before the checks that follow: the setter itself has to bring the
  // context up and clear the old error.
  refused->SetContextVersion(4, 5);
  EXPECT_TRUE(refused->IsContextValid());
  EXPECT_EQ(refused->ContextError(), "");
  EXPECT_EQ(refused->ActualContextMajorVersion(), 4);
  EXPECT_EQ(refused->ActualContextMinorVersion(), 5);
}

// Collects what the view passes to OnDebugMessage. The text is copied and the sender kept, so a
// test can look at the messages after the frame and tell which view they came from.
struct DebugLog : TObject {
  struct Message {
    uint32_t source, type, id, severity;
    std::string text;
    TObject* sender;
  };
  std::vector<Message> messages;
  void Receive(TObject* sender, uint32_t source, uint32_t type, uint32_t id, uint32_t severity,
               const std::string& text) {
    messages.push_back({source, type, id, severity, text, sender});
  }
};

TEST(ViewRenderOptions, DebugContextHandsTheDriversMessagesToTheHandler) {
  for (bool core : {false, true}) {
    SCOPED_TRACE(core ? "core 3.3" : "legacy");
    GLScene scene;
    TCountingView* view = scene.view;
    view->SetDebugContext(true);
    if (core) {
      view->SetContextVersion(3, 3);
      view->SetContextProfile(cpCore);
    }
    DebugLog log;
    view->SetOnDebugMessage(TDebugMessageEvent::Bind<&DebugLog::Receive>(&log));
    TPaintProbe probe;
    probe.draw = [&] {
      glEnable(GLenum(0x7FFF));  // no such capability: GL_INVALID_ENUM
      // Takes the error off GL's flag so that it does not turn up in a later glGetError call.
      glGetError();
    };
    view->SetOnPaint(probe.Handler());
    view->SetCamera(scene.NewCamera());
    ASSERT_TRUE(scene.Show());
    ASSERT_TRUE(view->IsContextValid()) << view->ContextError();
    EXPECT_TRUE(view->ActualDebugContext());
    // A driver may send messages of its own besides this one, so the test looks for one that fits
    // and does not compare the whole list.
    bool seen = false;
    for (const DebugLog::Message& m : log.messages)
      if (m.type == GL_DEBUG_TYPE_ERROR && m.source == GL_DEBUG_SOURCE_API && m.sender == view && !m.text.empty())
        seen = true;
    EXPECT_TRUE(seen) << log.messages.size() << " messages";
  }
}

TEST(ViewRenderOptions, ALegacyViewAtItsDefaultsSaysWhatItGot) {
  GLScene scene;
  TCountingView* view = scene.view;
  view->Handle();
  ASSERT_TRUE(view->IsContextValid());
  EXPECT_EQ(view->ContextError(), "");
  EXPECT_EQ(view->ActualSamples(), 0);
  EXPECT_FALSE(view->ActualSRGB());
  EXPECT_FALSE(view->ActualShareContext());
  EXPECT_EQ(view->ActualContextProfile(), cpCompatibility);
  EXPECT_FALSE(view->ActualDebugContext());
  EXPECT_GE(view->ActualContextMajorVersion(), 1);
  // At its default the view leaves the interval alone. Swap control is not
  // advertised by GLX on Xvfb (an interval asked for is ignored, and the
  // view says it cannot tell); Wine offers WGL_EXT_swap_control (the view
  // says the interval it set).
  EXPECT_EQ(view->ActualSwapInterval(), TOGLView::kPlatformSwapInterval);
  view->SetSwapInterval(1);
  ASSERT_TRUE(view->IsContextValid());
  EXPECT_EQ(view->ActualSwapInterval(), platform::GetSwapInterval(view->Surface()).value_or(TOGLView::kPlatformSwapInterval));
}

TEST(ViewRenderOptions, StencilAndAlphaBitsAreAskedForAndGot) {
  GLScene scene;
  TCountingView* view = scene.view;
  view->SetStencilBits(8);
  view->SetAlphaBits(8);
  // Read through GL as well as from the view, so that the view cannot just repeat what was asked.
  // These two queries are gone from core profiles; this view asks for none.
  GLint stencil = -1, alpha = -1;
  TPaintProbe probe;
  probe.draw = [&] {
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
  };
  view->SetOnPaint(probe.Handler());
  view->SetCamera(scene.NewCamera());
  ASSERT_TRUE(scene.Show());
  EXPECT_EQ(view->ActualStencilBits(), 8);
  EXPECT_EQ(view->ActualAlphaBits(), 8);
  EXPECT_EQ(stencil, 8);
  EXPECT_EQ(alpha, 8);
}

TEST(ViewRenderOptions, AChangeAtRunTimeRecreatesTheWindowWithItsSettings) {
  GLScene scene(32, 32);
  TCountingView* view = scene.view;
  view->SetBackgroundColor(clRed);
  GLubyte rgb[3] = {};
  TPaintProbe probe;
  probe.x = probe.y = 3;
  view->SetOnPaint(probe.Handler());
  view->SetCamera(scene.NewCamera());
  ASSERT_TRUE(scene.Show());
  platform::WindowId before = view->Handle();
  ASSERT_EQ(view->ActualSamples(), 0);

  view->SetSamples(4);
  EXPECT_NE(view->Handle(), before);
  EXPECT_EQ(view->ActualSamples(), 4);
  // Counted after the window was re-created, so the wait below needs a frame drawn in the new
  // window.
  int calls = probe.calls;
  ASSERT_TRUE(scene.PumpUntil([&] { return probe.calls > calls; }));
  std::memcpy(rgb, probe.rgb, 3);
  EXPECT_EQ((std::vector<int>{rgb[0], rgb[1], rgb[2]}), (std::vector<int>{255, 0, 0}));

  // A value refused at run time leaves the window as it is.
  platform::WindowId now = view->Handle();
  // The exception has to come before anything changes: the handle stays the same and Samples(),
  // the value asked for, is still 4.
  EXPECT_THROW(view->SetSamples(-4), ERangeError);
  EXPECT_EQ(view->Handle(), now);
  EXPECT_EQ(view->Samples(), 4);
}

}  // namespace
