#include "demo/main_form.h"

#include <GL/gl.h>

#include "framework/props.h"

int32_t Angle = 0;
TForm1* Form1 = nullptr;

namespace {
const GLfloat LightAmbient[] = {0.5f, 0.5f, 0.5f, 1.0f};
const GLfloat LightDiffuse[] = {0.4f, 0.4f, 0.4f, 1.0f};
const GLfloat LightSpecular[] = {1.0f, 1.0f, 1.0f, 1.0f};
const GLfloat LightPosition[] = {30.0f, 20.0f, 60.0f, 1.0f};
const GLfloat MaterialSpecular[] = {1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace

const TClassInfo& TForm1::StaticClass() {
  static const TFieldInfo fields[] = {
      props::FieldOf<TForm1, &TForm1::GL1>("GL1"),
      props::FieldOf<TForm1, &TForm1::Camera1>("Camera1"),
      props::FieldOf<TForm1, &TForm1::Timer1>("Timer1"),
  };
  static const TMethodInfo methods[] = {
      props::MethodOf<TNotifyEvent, TForm1, &TForm1::GL1Paint>("GL1Paint"),
      props::MethodOf<TNotifyEvent, TForm1, &TForm1::Timer1Timer>("Timer1Timer"),
      props::MethodOf<TNotifyEvent, TForm1, &TForm1::FormCreate>("FormCreate"),
  };
  static const TClassInfo info{"TForm1", &TForm::StaticClass(), {}, fields, methods,
                               [](TComponent* owner) -> TComponent* { return new TForm1(owner); }};
  return info;
}

TForm1::TForm1(TComponent* owner) : TForm(owner) { BuildComponents(); }

// The form's settings, made in code until the form is read from its stored
// definition.
void TForm1::BuildComponents() {
  SetName("Form1");
  SetBounds(291, 170, 416, 367);
  SetCaption("Form1");
  Font()->SetColor(clWindowText);
  Font()->SetHeight(-13);
  Font()->SetName("MS Sans Serif");
  SetPixelsPerInch(120);
  SetTextHeight(16);
  SetOnCreate(TNotifyEvent::Bind<&TForm1::FormCreate>(this));

  GL1 = new TOGLView(this);
  GL1->SetName("GL1");
  GL1->SetParent(this);
  GL1->SetBounds(8, 8, 290, 290);
  GL1->ColorAmbient()->SetColor(clWhite);
  GL1->SetBackgroundColor(clGreen);
  GL1->Coordinates()->SetVisible(false);
  GL1->Coordinates()->SetLength(30);
  GL1->Fog()->SetDensity(1);
  GL1->Fog()->SetStartDepth(0);
  GL1->Fog()->SetEndDepth(1);
  GL1->SetLighting(false);
  GL1->SetOnPaint(TNotifyEvent::Bind<&TForm1::GL1Paint>(this));
  GL1->SetTabOrder(0);

  Camera1 = new TOGLCamera(this);
  Camera1->SetName("Camera1");
  Camera1->Position()->SetX(0);
  Camera1->Position()->SetY(20);
  Camera1->Position()->SetZ(60);
  Camera1->Rotation()->SetX(15);
  Camera1->SetViewNear(0.1f);
  Camera1->SetViewFar(100);
  Camera1->SetViewAngle(40);
  Camera1->SetDesignLeft(328);
  Camera1->SetDesignTop(48);

  Timer1 = new TTimer(this);
  Timer1->SetName("Timer1");
  Timer1->SetInterval(10);
  Timer1->SetOnTimer(TNotifyEvent::Bind<&TForm1::Timer1Timer>(this));
  Timer1->SetDesignLeft(327);

  GL1->SetCamera(Camera1);
}

void TForm1::FormCreate(TObject*) { Angle = 45; }

void TForm1::Timer1Timer(TObject*) {
  Angle = Angle + 1;
  if (Angle == 360) Angle = 0;
  GL1->InvalidateView();
}

void TForm1::GL1Paint(TObject*) {
  SetupLighting();
  glRotatef(Single(Angle), 0, 1, 0);
  DrawCube();
}

void SetupLighting() {
  glEnable(GL_LIGHTING);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, LightAmbient);
  glLightfv(GL_LIGHT0, GL_AMBIENT, LightAmbient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, LightDiffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, LightSpecular);
  glLightfv(GL_LIGHT0, GL_POSITION, LightPosition);
  glEnable(GL_LIGHT0);
  glEnable(GL_COLOR_MATERIAL);
  glMaterialfv(GL_FRONT, GL_SPECULAR, MaterialSpecular);
  glMateriali(GL_FRONT, GL_SHININESS, 20);
}

void DrawCube() {
  struct Face {
    GLfloat normal[3];
    GLfloat vertices[4][3];
  };
  static const Face faces[6] = {
      {{0, 0, 1}, {{10, 10, 10}, {-10, 10, 10}, {-10, -10, 10}, {10, -10, 10}}},        // front
      {{0, 0, -1}, {{10, 10, -10}, {10, -10, -10}, {-10, -10, -10}, {-10, 10, -10}}},   // back
      {{-1, 0, 0}, {{-10, 10, 10}, {-10, 10, -10}, {-10, -10, -10}, {-10, -10, 10}}},   // left
      {{1, 0, 0}, {{10, 10, 10}, {10, -10, 10}, {10, -10, -10}, {10, 10, -10}}},        // right
      {{0, 1, 0}, {{-10, 10, -10}, {-10, 10, 10}, {10, 10, 10}, {10, 10, -10}}},        // top
      {{0, -1, 0}, {{-10, -10, -10}, {10, -10, -10}, {10, -10, 10}, {-10, -10, 10}}},   // bottom
  };
  glColor3f(0.8f, 0.6f, 0.1f);
  for (const Face& f : faces) {
    glBegin(GL_POLYGON);
    glNormal3f(f.normal[0], f.normal[1], f.normal[2]);
    for (const auto& v : f.vertices) glVertex3f(v[0], v[1], v[2]);
    glEnd();
  }
}
