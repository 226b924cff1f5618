// A form with GL views and their cameras on the display named by DISPLAY
// (run under scripts/with-display), for tests that draw frames with
// RenderScene and look at the GL state and pixels from inside OnPaint.
// Each view's OnPaint is a PaintProbe that counts its calls and runs the
// test's body. Needs an X server with GLX.
#pragma once

#include <GL/gl.h>

#include <functional>
#include <memory>
#include <vector>

#include "components/ogl_camera.h"
#include "components/ogl_view.h"
#include "framework/windowing/forms.h"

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

class SceneRig {
 public:
  SceneRig() {
    app_.Initialize();
    form = new TForm(&app_);
    form->SetBounds(0, 0, 400, 300);
  }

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

  TForm* form = nullptr;

 private:
  // Declared before the application so the probes outlive the views.
  std::vector<std::unique_ptr<PaintProbe>> probes_;
  TApplication app_;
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
