#include "demo/main_form.h"

#include <GL/gl.h>

#include "examples/cube_scene.h"
#include "examples/cube_scene_modern.h"
#include "framework/core/props.h"

int32_t Angle = 0;
TForm1* Form1 = nullptr;

TPublished<TForm1> TForm1::Published() {
  static const TFieldInfo fields[] = {
      FW_FIELD(TForm1, GL1),
      FW_FIELD(TForm1, Camera1),
      FW_FIELD(TForm1, Timer1),
  };
  static const TMethodInfo methods[] = {
      FW_METHOD(TForm1, GL1Paint),
      FW_METHOD(TForm1, Timer1Timer),
      FW_METHOD(TForm1, FormCreate),
  };
  return {{{}, fields, methods}};
}

// The components and their settings come from the form's definition,
// main_form.txt, read by Application.CreateForm.
TForm1::TForm1(TComponent* owner) : TForm(owner) {}

void TForm1::FormCreate(TObject*) { Angle = 45; }

void TForm1::Timer1Timer(TObject*) {
  Angle = Angle + 1;
  // Testing for equality is enough because the step is 1: 359 goes to 0.
  if (Angle == 360) Angle = 0;
  GL1->InvalidateView();
}

// On a core or ES context the same cube, light and material through the
// view's shader prelude.
void TForm1::GL1Paint(TObject* sender) {
  if (auto* scene = dynamic_cast<TOGLScene*>(sender); scene && scene->ModernFrame()) {
    DrawCubeModern(*scene, Single(Angle));
    return;
  }
  SetupLighting();
  glRotatef(Single(Angle), 0, 1, 0);
  DrawCube();
}
