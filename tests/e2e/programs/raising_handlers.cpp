// raising-handlers: a form "raising-handlers" with one view on green whose
// first paint raises, a timer whose first tick raises (every tick asks the
// view for a frame) and an OnClose whose first run retitles the form
// "raising-handlers closed once" and raises. No OnException is set: each
// exception is shown on stderr by the application's default, and the
// program runs on until the second close request, then exits 0.
//
// With --free-on-signal it shows the view's frame, stops touching the
// display and waits for SIGUSR1, then frees the form (the test kills the
// server first) and runs the loop once, which ends the program with 1 (the
// connection is lost); exits 0 if it gets past that.
#include <signal.h>

#include <cstring>

#include "components/ogl_view.h"
#include "framework/core/exceptions.h"
#include "framework/core/fpu.h"
#include "framework/windowing/forms.h"
#include "framework/windowing/timer.h"

namespace {

class TRaising : public TObject {
 public:
  TOGLView* view = nullptr;
  int paints = 0, ticks = 0, closes = 0;
  void Paint(TObject*) {
    if (paints++ == 0) throw EInvalidOperation("Paint: the first frame raised");
  }
  void Tick(TObject*) {
    view->Invalidate();
    if (ticks++ == 0) throw EInvalidOperation("Timer: the first tick raised");
  }
  void Close(TObject* sender, TCloseAction&) {
    if (closes++ > 0) return;
    static_cast<TForm*>(sender)->SetCaption("raising-handlers closed once");
    throw EInvalidOperation("Close: the first request raised");
  }
};

}  // namespace

int main(int argc, char** argv) {
  bool freeOnSignal = argc > 1 && std::strcmp(argv[1], "--free-on-signal") == 0;
  sigset_t usr1;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  sigprocmask(SIG_BLOCK, &usr1, nullptr);

  TApplication app;
  Set8087CW(kDefault8087CW);
  app.Initialize();
  TRaising raising;
  TForm* form = nullptr;
  app.CreateForm(form);
  form->SetCaption("raising-handlers");
  form->SetBounds(0, 0, 120, 100);
  form->SetOnClose(TCloseEvent::Bind<&TRaising::Close>(&raising));
  auto* view = new TOGLView(form);
  view->SetBackgroundColor(clGreen);
  view->SetCamera(new TOGLCamera(form));
  view->SetOnPaint(TNotifyEvent::Bind<&TRaising::Paint>(&raising));
  view->SetParent(form);
  view->SetBounds(10, 10, 100, 80);
  raising.view = view;
  if (freeOnSignal) {
    form->Show();
    while (raising.paints < 2) {  // the second frame is shown
      view->Invalidate();
      app.ProcessMessages();
    }
    int sig = 0;
    sigwait(&usr1, &sig);
    delete form;
    // The loop finds the connection gone and ends the program.
    app.ProcessMessages();
    return 0;
  }
  auto* timer = new TTimer(form);
  timer->SetInterval(20);
  timer->SetOnTimer(TNotifyEvent::Bind<&TRaising::Tick>(&raising));
  app.Run();
  return 0;
}
