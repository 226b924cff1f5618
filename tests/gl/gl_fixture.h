// Set-up for GL tests on a real X server: an application (display opened,
// floating-point exceptions masked) with a form (GLForm), and on it either
// an OpenGL view that counts its paints and frames with helpers that drive
// the message loop until something has happened (GLScene), or views of the
// test's choosing whose OnPaint runs the test's body, for tests that draw
// frames with RenderScene and look at the GL state and pixels from inside
// OnPaint (SceneRig).
// Needs: DISPLAY naming a reachable X server with GLX (scripts/with-display
// provides one); for a special server make a PrivateDisplay of it before
// constructing the fixture.
#pragma once

#include "tests/support/gl_api.h"
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "components/ogl_camera.h"
#include "components/ogl_view.h"
#include "framework/windowing/forms.h"
#include "framework/windowing/message_loop.h"
#include "framework/core/fpu.h"
#ifndef _WIN32
#include "tests/support/xvfb_server.h"
#endif

// A view that counts the loop's paints of its window and its frames.
class TCountingView : public TOGLView {
 public:
  using TOGLView::TOGLView;
  int paints = 0;  // Paint calls
  int frames = 0;  // RenderScene calls
  // Run when a frame is drawn, before the swap, with the context current:
  // reads the frame inside the process (under Wine a GL child window's
  // pixels never reach the screen).
  std::function<void()> beforeSwap;
  void RenderScene() override {
    ++frames;
    TOGLView::RenderScene();
  }
  // The window-creation parameters the view asks for (its surface request).
  TCreateParams Params() {
    TCreateParams p;
    CreateParams(p);
    return p;
  }

 protected:
  void Paint() override {
    ++paints;
    TOGLView::Paint();
  }
  void PresentTarget() override {
    if (beforeSwap) beforeSwap();
    TOGLView::PresentTarget();
  }
};

// An OnPaint handler that counts its calls and reads back, while the frame
// is being drawn, the colour of the back buffer at one point (GL coordinates:
// origin bottom left) and the projection matrix.
class TPaintProbe : public TObject {
 public:
  int calls = 0;
  int x = 0, y = 0;
  GLubyte rgb[3] = {0, 0, 0};
  GLfloat projection[16] = {};
  // Run after the read-back, to draw into the frame.
  std::function<void()> draw;

  void Paint(TObject*) {
    ++calls;
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    if (draw) draw();
  }
  TNotifyEvent Handler() { return TNotifyEvent::Bind<&TPaintProbe::Paint>(this); }
};

// Fills the whole viewport with one colour, whatever the matrices hold.
inline void FillViewport(GLfloat r, GLfloat g, GLfloat b) {
  glPushAttrib(GL_ENABLE_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glColor3f(r, g, b);
  glRectf(-1, -1, 1, 1);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
}

#ifndef _WIN32
// A private X server that is the display for its lifetime, for tests that
// look at the screen from outside: on a server shared by tests running in
// parallel, other tests' windows overlap and expose this one's.
struct PrivateDisplay {
  explicit PrivateDisplay(std::vector<std::string> args = DefaultXvfbArgs())
      : server(std::move(args)), display(server.Display()) {}
  XvfbServer server;
  ScopedDisplay display;
};
#else
// Windows has one desktop: the GL suite runs one test at a time instead.
struct PrivateDisplay {
  PrivateDisplay() {}
  ~PrivateDisplay() {}
};
#endif

// The application and a form of width x height at (0, 0), titled caption
// unless it is null; the form's window does not exist yet.
class GLForm {
 public:
  GLForm(int width, int height, const char* caption) {
    Set8087CW(kDefault8087CW);
    app_ = std::make_unique<TApplication>();
    app_->Initialize();
    form = new TForm(app_.get());
    form->SetBounds(0, 0, width, height);
    if (caption) form->SetCaption(caption);
  }
  ~GLForm() { app_.reset(); }  // frees the form, its components and the display
  GLForm(const GLForm&) = delete;
  GLForm& operator=(const GLForm&) = delete;

  TForm* form = nullptr;

 private:
  std::unique_ptr<TApplication> app_;
};

class GLScene : public GLForm {
 public:
  // A form of 200x150 holding a view of viewWidth x viewHeight at (8, 8);
  // neither window exists yet and the form is not shown.
  explicit GLScene(int viewWidth = 64, int viewHeight = 48) : GLForm(200, 150, "GLScene") {
    view = new TCountingView(form);
    view->SetParent(form);
    view->SetBounds(8, 8, viewWidth, viewHeight);
  }

  // Another view on the form, of 64x48 at (left, top).
  TCountingView* AddView(int left, int top) {
    auto* v = new TCountingView(form);
    v->SetParent(form);
    v->SetBounds(left, top, 64, 48);
    return v;
  }

  // A camera owned by the form, looking down -Z from (0, 0, 5).
  TOGLCamera* NewCamera() {
    auto* camera = new TOGLCamera(form);
    camera->Position()->SetY(0);
    camera->Position()->SetZ(5);
    return camera;
  }

  // Runs loop passes (without blocking) until done() or timeoutMs pass.
  bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= until) return false;
      message_loop::Pass(false);
      if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Runs count passes without blocking, a millisecond apart.
  void Pump(int count) {
    for (int i = 0; i < count; ++i) {
      message_loop::Pass(false);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Asks the view for a repaint and runs the loop until it has painted.
  bool Paint() {
    int before = view->paints;
    view->InvalidateView();
    return PumpUntil([&] { return view->paints > before; });
  }

  // Shows the form and waits until the view's window is on screen and has
  // been painted once.
  bool Show() {
    form->Show();
    int before = view->paints;
    return PumpUntil([&] { return view->paints > before; });
  }

  TCountingView* view = nullptr;
};

// The OnPaint handler of a SceneRig view: counts its calls and runs the
// test's body.
class PaintProbe : public TObject {
 public:
  std::function<void(TObject* sender)> body;
  int calls = 0;
  TObject* sender = nullptr;

  void Paint(TObject* from) {
    ++calls;
    sender = from;
    if (body) body(from);
  }
  TNotifyEvent Handler() { return TNotifyEvent::Bind<&PaintProbe::Paint>(this); }
};

struct SceneView {
  TOGLView* view = nullptr;
  TOGLCamera* camera = nullptr;  // null for a view without a camera
  PaintProbe* probe = nullptr;
};

// A form of 400x300 for views added with AddView.
class SceneRig {
 public:
  // A view at the given place on the form, with its window and context made,
  // and with a fresh camera unless withCamera is false.
  SceneView AddView(int left, int top, int width, int height, bool withCamera = true) {
    SceneView v;
    probes_.push_back(std::make_unique<PaintProbe>());
    v.probe = probes_.back().get();
    v.view = new TOGLView(form);
    v.view->SetParent(form);
    v.view->SetBounds(left, top, width, height);
    v.view->SetOnPaint(v.probe->Handler());
    if (withCamera) {
      v.camera = new TOGLCamera(form);
      v.view->SetCamera(v.camera);
    }
    v.view->HandleNeeded();
    return v;
  }

  // Maps the form and its views, for tests that read pixels from the server.
  void Show() {
    form->Show();
    platform::Flush();
  }

 private:
  // Declared before the application so the probes outlive the views.
  std::vector<std::unique_ptr<PaintProbe>> probes_;
  GLForm app_{400, 300, nullptr};

 public:
  TForm* form = app_.form;
};

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

// The colour buffer being drawn, bottom row first; call inside OnPaint.
inline std::vector<Rgba> ReadBackBuffer(int width, int height) {
  std::vector<Rgba> pixels(size_t(width) * size_t(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}
