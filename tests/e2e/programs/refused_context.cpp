// refused-context: a form "refused-context" with two views side by side: the
// left one asks for a 4.6 core context, which the driver here refuses, the
// right one is a plain view on green. Writes the left view's ContextError to
// stderr once the form is up, then runs until the window is closed, and
// exits 0. For the end-to-end test of a refused request.
#include <cstdio>

#include "components/ogl_view.h"
#include "framework/core/fpu.h"
#include "framework/windowing/forms.h"

int main() {
  TApplication app;
  Set8087CW(kDefault8087CW);
  app.Initialize();
  TForm* form = nullptr;
  app.CreateForm(form);
  form->SetCaption("refused-context");
  form->SetBounds(0, 0, 200, 100);
  auto* refused = new TOGLView(form);
  refused->SetContextVersion(4, 6);
  refused->SetContextProfile(cpCore);
  refused->SetParent(form);
  refused->SetBounds(8, 8, 80, 80);
  auto* plain = new TOGLView(form);
  plain->SetBackgroundColor(clGreen);
  plain->SetCamera(new TOGLCamera(form));
  plain->SetParent(form);
  plain->SetBounds(108, 8, 80, 80);
  refused->Handle();
  std::fprintf(stderr, "%s\n", refused->ContextError().c_str());
  app.Run();
  return 0;
}
