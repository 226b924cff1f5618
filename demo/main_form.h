// The demo's main form: a view showing a golden cube, lit by one light,
// turning about the vertical axis one degree per timer tick. Its components
// and settings are its stored definition (main_form.txt, embedded as the
// resource "TFORM1"), which Application.CreateForm reads.
#pragma once

#include "components/ogl_camera.h"
#include "components/ogl_view.h"
#include "framework/windowing/timer.h"
#include "framework/windowing/forms.h"

class TForm1 : public TForm {
  FW_CLASS(TForm1, TForm)
  static TPublished<TForm1> Published();
 public:
  explicit TForm1(TComponent* owner);

  // Published fields.
  TOGLView* GL1 = nullptr;
  TOGLCamera* Camera1 = nullptr;
  TTimer* Timer1 = nullptr;

  // Published handlers.
  void FormCreate(TObject* sender);
  void Timer1Timer(TObject* sender);
  void GL1Paint(TObject* sender);
};

// The cube's turn in whole degrees; 45 after FormCreate, never 360.
extern int32_t Angle;

extern TForm1* Form1;
