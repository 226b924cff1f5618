// The frame a view with the demo's settings issues between binding and
// swapping (clears, camera, render settings, default lights, material and
// colour), written out as plain GL calls: the hand-written reference that
// the benchmarks compare the components with.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

inline void RawDemoFrameStart(int width, int height) {
  glClear(GL_DEPTH_BUFFER_BIT);
  glClearColor(0, 128 / 255.0f, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The aspect as the view computes it: in extended precision, then rounded.
  float aspect = float(static_cast<long double>(width) / static_cast<long double>(height));
  gluPerspective(40.0, double(aspect), double(0.1f), 100.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(-0.0f, -20, -60);
  glMatrixMode(GL_PROJECTION);
  glRotatef(0, 0, 0, 1);
  glRotatef(15, 1, 0, 0);
  glRotatef(0, 0, 1, 0);
  glDisable(GL_CULL_FACE);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_DONT_CARE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glShadeModel(GL_SMOOTH);
  glDisable(GL_POINT_SMOOTH);
  glDisable(GL_LINE_SMOOTH);
  glDisable(GL_POLYGON_SMOOTH);
  glEnable(GL_DITHER);
  static const GLfloat white[] = {1, 1, 1, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glMatrixMode(GL_MODELVIEW);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  for (int i = 0; i < 8; ++i) glEnable(GLenum(GL_LIGHT0 + i));
  static const GLfloat ambient[] = {0.2f, 0.2f, 0.2f, 1};
  static const GLfloat diffuse[] = {0.8f, 0.8f, 0.8f, 1};
  static const GLfloat black[] = {0, 0, 0, 1};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
  glMateriali(GL_FRONT_AND_BACK, GL_SHININESS, 0);
  glColor4f(1, 1, 1, 1);
  glDisable(GL_LIGHTING);
}

inline void RawDemoFrameStart(int size) { RawDemoFrameStart(size, size); }

// The demo's light, material and golden cube, as its OnPaint draws them.
inline const GLfloat kRawLightAmbient[] = {0.5f, 0.5f, 0.5f, 1.0f};
inline const GLfloat kRawLightDiffuse[] = {0.4f, 0.4f, 0.4f, 1.0f};
inline const GLfloat kRawLightSpecular[] = {1.0f, 1.0f, 1.0f, 1.0f};
inline const GLfloat kRawLightPosition[] = {30.0f, 20.0f, 60.0f, 1.0f};
inline const GLfloat kRawMaterialSpecular[] = {1.0f, 1.0f, 1.0f, 1.0f};

inline void RawDemoCube() {
  struct Face {
    GLfloat normal[3];
    GLfloat vertices[4][3];
  };
  static const Face faces[6] = {
      {{0, 0, 1}, {{10, 10, 10}, {-10, 10, 10}, {-10, -10, 10}, {10, -10, 10}}},
      {{0, 0, -1}, {{10, 10, -10}, {10, -10, -10}, {-10, -10, -10}, {-10, 10, -10}}},
      {{-1, 0, 0}, {{-10, 10, 10}, {-10, 10, -10}, {-10, -10, -10}, {-10, -10, 10}}},
      {{1, 0, 0}, {{10, 10, 10}, {10, -10, 10}, {10, -10, -10}, {10, 10, -10}}},
      {{0, 1, 0}, {{-10, 10, -10}, {-10, 10, 10}, {10, 10, 10}, {10, 10, -10}}},
      {{0, -1, 0}, {{-10, -10, -10}, {10, -10, -10}, {10, -10, 10}, {-10, -10, 10}}},
  };
  glColor3f(0.8f, 0.6f, 0.1f);
  for (const Face& f : faces) {
    glBegin(GL_POLYGON);
    glNormal3f(f.normal[0], f.normal[1], f.normal[2]);
    for (const auto& v : f.vertices) glVertex3f(v[0], v[1], v[2]);
    glEnd();
  }
}

// One frame of size x size with the cube turned by angle, call for call what
// cube-demo's view issues between binding and swapping.
inline void RawDemoFrame(int width, int height, int angle) {
  RawDemoFrameStart(width, height);

  glEnable(GL_LIGHTING);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kRawLightAmbient);
  glLightfv(GL_LIGHT0, GL_AMBIENT, kRawLightAmbient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, kRawLightDiffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, kRawLightSpecular);
  glLightfv(GL_LIGHT0, GL_POSITION, kRawLightPosition);
  glEnable(GL_LIGHT0);
  glEnable(GL_COLOR_MATERIAL);
  glMaterialfv(GL_FRONT, GL_SPECULAR, kRawMaterialSpecular);
  glMateriali(GL_FRONT, GL_SHININESS, 20);
  glRotatef(GLfloat(angle), 0, 1, 0);
  RawDemoCube();
}
inline void RawDemoFrame(int size, int angle) { RawDemoFrame(size, size, angle); }
