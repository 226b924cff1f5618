// The scene pass of every GL view: the camera into viewport and matrices, every render
// setting into GL state, the coordinate axes, default lights, material and
// colour, then the application's OnPaint. Nothing is remembered between
// frames: the whole state is applied again, in the same order, every frame.
#include <GL/gl.h>
#include <GL/glu.h>

#include "components/ogl_scene.h"
#include "components/world/world_draw.h"

namespace {
// GL values of the enumerations; 0 for a stored value outside its range,
// for which the pass issues no call.
GLenum QualityToGL(TQuality q) {
  switch (q) {
    case quFastest: return GL_FASTEST;
    case quNicest: return GL_NICEST;
    case quDontCare: return GL_DONT_CARE;
  }
  return 0;
}
GLenum PolygonModeToGL(TPolygonMode m) {
  switch (m) {
    case pmPoint: return GL_POINT;
    case pmLine: return GL_LINE;
    case pmFill: return GL_FILL;
  }
  return 0;
}
GLenum ShadeModelToGL(TShadeModel m) {
  switch (m) {
    case smFlat: return GL_FLAT;
    case smSmooth: return GL_SMOOTH;
  }
  return 0;
}
GLenum FogModeToGL(TFogMode m) {
  switch (m) {
    case fmLinear: return GL_LINEAR;
    case fmExp: return GL_EXP;
    case fmExp2: return GL_EXP2;
  }
  return 0;
}

void EnableIf(GLenum cap, bool on) {
  if (on) glEnable(cap);
  else glDisable(cap);
}
}  // namespace

void TOGLScene::ScenePass() {
  ApplyCamera();

  switch (cullFace_) {
    case cfNone:
      glDisable(GL_CULL_FACE);
      break;
    case cfFront:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
      break;
    case cfBack:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      break;
  }
  if (GLenum q = QualityToGL(perspectiveCorrection_)) glHint(GL_PERSPECTIVE_CORRECTION_HINT, q);
  if (GLenum m = PolygonModeToGL(polygonMode_)) glPolygonMode(GL_FRONT_AND_BACK, m);
  if (GLenum m = ShadeModelToGL(shadeModel_)) glShadeModel(m);
  EnableIf(GL_POINT_SMOOTH, antialiasing_);
  EnableIf(GL_LINE_SMOOTH, antialiasing_);
  EnableIf(GL_POLYGON_SMOOTH, antialiasing_);
  EnableIf(GL_DITHER, dithering_);

  TGLColorArray ambient;
  colorAmbient_.GetGLColor(ambient);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  EnableIf(GL_LIGHTING, lighting_);

  if (fog_.Enabled()) {
    glEnable(GL_FOG);
    if (GLenum m = FogModeToGL(fog_.Mode())) glFogi(GL_FOG_MODE, GLint(m));
    glFogf(GL_FOG_DENSITY, fog_.Density());
    glFogf(GL_FOG_START, fog_.StartDepth());
    glFogf(GL_FOG_END, fog_.EndDepth());
    TGLColorArray fogColor;
    fog_.Color()->GetGLColor(fogColor);
    glFogfv(GL_FOG_COLOR, fogColor);
    if (GLenum q = QualityToGL(fog_.Quality())) glHint(GL_FOG_HINT, q);
  } else {
    glDisable(GL_FOG);
  }

  glMatrixMode(GL_MODELVIEW);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  DrawCoordinates();
  EnableLights();
  SetDefaultMaterial();
  SetDefaultColor();
  EnableIf(GL_LIGHTING, lighting_);

  // Without a world, textures an earlier frame's world left are given back.
  if (world_ || worldObjects_) DrawWorldLegacy(world_, WorldObjects());
  if (!world_) worldObjects_.reset();
  onPaint_(&self_);
  DrawLabels();
}

// With rmProjection the turn goes onto the projection matrix after the
// perspective, so the model-view matrix holds only the translation and
// lighting and fog distances do not see the turn; with rmModelView it goes
// onto the model-view matrix, applied after the translation.
void TOGLScene::ApplyCamera() {
  glViewport(0, 0, TargetWidth(), TargetHeight());
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(double(camera_->ViewAngle()), double(TargetAspect()), double(camera_->ViewNear()),
                 double(camera_->ViewFar()));
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  TOGLPosition* p = camera_->Position();
  TOGLRotation* r = camera_->Rotation();
  auto turn = [r] {
    glRotatef(r->Z(), 0, 0, 1);
    glRotatef(r->X(), 1, 0, 0);
    glRotatef(r->Y(), 0, 1, 0);
  };
  if (camera_->RotationMatrix() == rmModelView) {
    turn();
    glTranslatef(p->X() * -1.0f, p->Y() * -1.0f, p->Z() * -1.0f);
    return;
  }
  glTranslatef(p->X() * -1.0f, p->Y() * -1.0f, p->Z() * -1.0f);
  glMatrixMode(GL_PROJECTION);
  turn();
}

void TOGLScene::DrawCoordinates() {
  if (!coordinates_.Visible()) return;
  glPushMatrix();
  glLineWidth(float(PixelScale()));
  glDisable(GL_LINE_STIPPLE);
  glBegin(GL_LINES);
  DrawAxes(coordinates_.Length());
  glEnd();
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(10, 0x5555);
  glBegin(GL_LINES);
  DrawAxes(-coordinates_.Length());
  glEnd();
  glDisable(GL_LINE_STIPPLE);
  glPopMatrix();
}

void TOGLScene::DrawAxes(Single length) {
  auto color = [](TColor c) {
    TGLColorArray rgba;
    ColorToGL(c, rgba);
    glColor3f(rgba[0], rgba[1], rgba[2]);
  };
  color(coordinates_.ColorX());
  glVertex3f(0, 0, 0);
  glVertex3f(length, 0, 0);
  color(coordinates_.ColorY());
  glVertex3f(0, 0, 0);
  glVertex3f(0, length, 0);
  color(coordinates_.ColorZ());
  glVertex3f(0, 0, 0);
  glVertex3f(0, 0, length);
}

void TOGLScene::EnableLights() {
  for (int i = 0; i < 8; ++i) glEnable(GLenum(GL_LIGHT0 + i));
}

void TOGLScene::SetDefaultMaterial() {
  static const GLfloat ambient[] = {0.2f, 0.2f, 0.2f, 1.0f};
  static const GLfloat diffuse[] = {0.8f, 0.8f, 0.8f, 1.0f};
  static const GLfloat specular[] = {0.0f, 0.0f, 0.0f, 1.0f};
  static const GLfloat emission[] = {0.0f, 0.0f, 0.0f, 1.0f};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
  glMateriali(GL_FRONT_AND_BACK, GL_SHININESS, 0);
}

void TOGLScene::SetDefaultColor() { glColor4f(1, 1, 1, 1); }
