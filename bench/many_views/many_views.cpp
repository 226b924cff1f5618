// many-views: N views of 128x128 on one form, each drawing the demo's cube
// (its camera, settings, light and turn), under one 10 ms timer that turns
// the cube and asks every view for a repaint. With --share every view shares
// the first one's context (ShareWith + ShareContext). Prints the figures of
// many_views_common.h and ends by itself.
// Usage: many-views --views N [--seconds S] [--share]
#include <GL/gl.h>

#include <algorithm>

#include "bench/many_views/many_views_common.h"
#include "components/ogl_view.h"
#include "examples/cube_scene.h"
#include "framework/core/fpu.h"
#include "framework/windowing/forms.h"
#include "framework/windowing/message_loop.h"
#include "framework/windowing/timer.h"

using namespace many_views;

class TManyViews : public TForm {
  FW_CLASS(TManyViews, TForm)
 public:
  TManyViews(TComponent* owner, const Args& args) : TForm(owner), meter_(args.views, args.seconds) {
    SetCaption("many-views");
    SetBounds(0, 0, GridWidth(args.views), GridHeight(args.views));
    auto* camera = new TOGLCamera(this);
    camera->Position()->SetY(20);
    camera->Position()->SetZ(60);
    camera->Rotation()->SetX(15);
    camera->SetViewFar(100);
    camera->SetViewAngle(40);
    for (int i = 0; i < args.views; ++i) {
      auto* view = new TOGLView(this);
      view->SetParent(this);
      view->SetBounds(ViewX(i, args.views), ViewY(i, args.views), kViewSize, kViewSize);
      view->ColorAmbient()->SetColor(clWhite);
      view->SetBackgroundColor(clGreen);
      view->SetCamera(camera);
      view->SetOnPaint(TNotifyEvent::Bind<&TManyViews::ViewPaint>(this));
      if (args.flag && i > 0) {
        view->SetShareWith(views_.front());
        view->SetShareContext(true);
      }
      views_.push_back(view);
    }
    timer_ = new TTimer(this);
    timer_->SetInterval(10);
    timer_->SetOnTimer(TNotifyEvent::Bind<&TManyViews::Tick>(this));
  }
  void Tick(TObject*) {
    if (!meter_.Tick()) {
      timer_->SetEnabled(false);
      Application->Terminate();
      return;
    }
    if (++angle_ == 360) angle_ = 0;
    for (TOGLView* v : views_) v->InvalidateView();
  }
  void ViewPaint(TObject* sender) {
    SetupLighting();
    glRotatef(Single(angle_), 0, 1, 0);
    DrawCube();
    meter_.Frame(int(std::find(views_.begin(), views_.end(), sender) - views_.begin()));
  }
  const Meter& Figures() const { return meter_; }

 private:
  Meter meter_;
  std::vector<TOGLView*> views_;
  TTimer* timer_ = nullptr;
  int angle_ = 45;
};

int main(int argc, char** argv) {
  Args args = Parse(argc, argv, "--share");
  TApplication app;
  Set8087CW(kDefault8087CW);
  app.Initialize();
  auto* form = new TManyViews(&app, args);
  form->Show();
  while (!app.Terminated()) message_loop::Pass(true);
  form->Figures().Print(args.flag ? "ours-shared-context" : "ours");
  return 0;
}
