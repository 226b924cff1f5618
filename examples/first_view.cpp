// first-view: the guide's first program. A form with a view that draws a
// triangle, a camera, and a camera controller that lets the user orbit it
// with the mouse and the keys. Nothing aborts it: an exception that escapes
// a handler goes to OnException (here the form's ReportError) and the loop
// goes on; a failure to start (no display, no window system) is one line on
// stderr and exit status 1. It ends with 0 when its window is closed.
// --help prints the usage, --version the version.
#include <GL/gl.h>

#include <cstdio>
#include <exception>

#include "components/ogl_camera.h"
#include "components/ogl_camera_controller.h"
#include "components/ogl_view.h"
#include "framework/core/fpu.h"
#include "framework/core/program_usage.h"
#include "framework/windowing/forms.h"

class TFirstForm : public TForm {
  FW_CLASS(TFirstForm, TForm)
 public:
  explicit TFirstForm(TComponent* owner) : TForm(owner) {
    SetCaption("First view");
    SetBounds(100, 100, 400, 300);
    auto* camera = new TOGLCamera(this);
    camera->Position()->SetZ(5);
    view_ = new TOGLView(this);
    view_->SetParent(this);
    view_->SetAlign(alClient);
    view_->SetBackgroundColor(clNavy);
    view_->SetCamera(camera);
    view_->SetOnPaint(TNotifyEvent::Bind<&TFirstForm::ViewPaint>(this));
    auto* controller = new TOGLCameraController(this);  // drag, wheel, arrows, Home
    controller->SetView(view_);
    controller->SetCamera(camera);
  }

  // Every exception a handler lets out comes here once; the program goes on.
  void ReportError(TObject* sender, const Exception& e) {
    auto* component = dynamic_cast<TComponent*>(sender);
    std::fprintf(stderr, "first-view: %s: %s\n", component ? component->Name().c_str() : "?", e.what());
  }

 private:
  // Called inside the view's frame: the camera and the view's settings are
  // applied, the model-view matrix holds the camera's translation.
  void ViewPaint(TObject*) {
    glBegin(GL_TRIANGLES);
    glColor3f(1, 0, 0);
    glVertex3f(-1, -1, 0);
    glColor3f(0, 1, 0);
    glVertex3f(1, -1, 0);
    glColor3f(0, 0, 1);
    glVertex3f(0, 1, 0);
    glEnd();
  }

  TOGLView* view_ = nullptr;
};

constexpr TProgramUsage kUsage{"first-view", "usage: first-view [--help | --version]\n"
                                              "  a triangle on a view, orbited with the mouse and the keys\n"};

int main(int argc, char** argv) {
  if (auto status = kUsage.AnswerArguments(argc, argv)) return *status;  // --help, --version; others refused
  try {
    TApplication app;
    Set8087CW(kDefault8087CW);  // floating-point exceptions masked, as GL code expects
    app.Initialize();           // opens the window system; raises saying why it cannot
    TFirstForm* form = nullptr;
    app.CreateForm(form);
    app.SetOnException(TExceptionEvent::Bind<&TFirstForm::ReportError>(form));
    app.Run();  // until the window is closed
  } catch (const Exception& e) {  // the component set's errors: "X11: cannot open display ..."
    std::fprintf(stderr, "first-view: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {  // the C++ library's own (out of memory)
    std::fprintf(stderr, "first-view: %s\n", e.what());
    return 1;
  }
  return 0;
}
