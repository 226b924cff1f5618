/*
 * Draws a lit cube with fixed-function OpenGL. SetupLighting leaves its state enabled, and
 * DrawCube relies on it for shading, so it is called first; the colour DrawCube sets reaches the
 * lighting through colour material.
 */
#include "cube_scene.h"

#include <GL/gl.h>

namespace {
const GLfloat LightAmbient[] = {0.5f, 0.5f, 0.5f, 1.0f};
const GLfloat LightDiffuse[] = {0.4f, 0.4f, 0.4f, 1.0f};
const GLfloat LightSpecular[] = {1.0f, 1.0f, 1.0f, 1.0f};
// The last component, 1, makes this a point in space; 0 would make it a direction.
const GLfloat LightPosition[] = {30.0f, 20.0f, 60.0f, 1.0f};
const GLfloat MaterialSpecular[] = {1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace

void SetupLighting() {
  glEnable(GL_LIGHTING);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, LightAmbient);
  // The same values serve as scene and light ambient, and the two add up: 0.5 + 0.5 = 1, so even
  // faces turned away from the light show the full cube colour.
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
  // Each face lists its corners counterclockwise as seen from outside, OpenGL's default front
  // side. Keep that order, or back-face culling would drop the face.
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
    // Normals are of unit length, as lighting expects when GL_NORMALIZE is not enabled.
    glNormal3f(f.normal[0], f.normal[1], f.normal[2]);
    for (const auto& v : f.vertices) glVertex3f(v[0], v[1], v[2]);
    glEnd();
  }
}
