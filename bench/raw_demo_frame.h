// The frame a view with the demo's settings issues between binding and
// swapping (clears, camera, render settings, default lights, material and
// colour), written out as plain GL calls: the hand-written reference that
// the benchmarks compare the components with.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

inline void RawDemoFrameStart(int size) {
  glClear(GL_DEPTH_BUFFER_BIT);
  glClearColor(0, 128 / 255.0f, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glViewport(0, 0, size, size);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(40.0, 1.0, double(0.1f), 100.0);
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
