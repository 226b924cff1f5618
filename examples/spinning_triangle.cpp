// spinning-triangle: a form built in code with a TOGLView and a TOGLCamera;
// a 10 ms timer turns a coloured triangle, drawn in the view's OnPaint.
// Runs until its window is closed; with OGLVIEW_EXAMPLE_FRAMES=N set it
// closes itself after N frames, and exits 1 if it could not draw them.
// --help prints the usage, --version the version.
//
// Needs: the installed oglview package and an X display with GLX.
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "components/ogl_camera.h"
#include "components/ogl_view.h"
#include "framework/windowing/timer.h"
#include "framework/windowing/forms.h"
#include "framework/core/fpu.h"
#include "framework/core/program_usage.h"

class TTriangleForm : public TForm {
 public:
  explicit TTriangleForm(TComponent* owner) : TForm(owner) {
    SetCaption("Spinning triangle");
    SetBounds(100, 100, 336, 336);

    camera_ = new TOGLCamera(this);
    camera_->Position()->SetZ(4);
    camera_->SetViewNear(0.5f);
    camera_->SetViewFar(20);

    view_ = new TOGLView(this);
    view_->SetParent(this);
    view_->SetBounds(8, 8, 320, 320);
    view_->SetBackgroundColor(clNavy);
    view_->SetCamera(camera_);
    view_->SetOnPaint(TNotifyEvent::Bind<&TTriangleForm::ViewPaint>(this));

    timer_ = new TTimer(this);
    timer_->SetInterval(10);
    timer_->SetOnTimer(TNotifyEvent::Bind<&TTriangleForm::Tick>(this));

    if (const char* n = std::getenv("OGLVIEW_EXAMPLE_FRAMES")) frameLimit_ = std::atoi(n);
  }

  bool HasContext() const { return view_->IsContextValid(); }
  int Frames() const { return frames_; }
  int FrameLimit() const { return frameLimit_; }

 private:
  void Tick(TObject*) {
    angle_ = (angle_ + 2) % 360;
    view_->InvalidateView();
  }

  // Called inside the view's frame: camera and render settings are applied,
  // the model-view matrix holds the camera's translation.
  void ViewPaint(TObject*) {
    glRotatef(float(angle_), 0, 0, 1);
    glBegin(GL_TRIANGLES);
    glColor3f(1, 0, 0);
    glVertex3f(0, 1, 0);
    glColor3f(0, 1, 0);
    glVertex3f(-0.87f, -0.5f, 0);
    glColor3f(0, 0, 1);
    glVertex3f(0.87f, -0.5f, 0);
    glEnd();
    if (++frames_ == frameLimit_) Close();
  }

  TOGLView* view_ = nullptr;
  TOGLCamera* camera_ = nullptr;
  TTimer* timer_ = nullptr;
  int angle_ = 0;
  int frames_ = 0;
  int frameLimit_ = -1;
};

constexpr TProgramUsage kUsage{"spinning-triangle",
                                "usage: spinning-triangle [--help | --version]\n"
                                "  a triangle turning on a view until the window is closed\n"};

int main(int argc, char** argv) {
  if (auto status = kUsage.AnswerArguments(argc, argv)) return *status;
  try {
    TApplication application;
    Set8087CW(kDefault8087CW);
    application.Initialize();
    TTriangleForm* form = nullptr;
    application.CreateForm(form);
    if (!form->HasContext()) {
      std::fprintf(stderr, "spinning-triangle: the view has no OpenGL context\n");
      return 1;
    }
    application.Run();
    std::printf("spinning-triangle: %d frames\n", form->Frames());
    if (form->FrameLimit() > 0 && form->Frames() < form->FrameLimit()) return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "spinning-triangle: %s\n", e.what());
    return 1;
  }
  return 0;
}
