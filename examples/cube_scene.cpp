#include "cube_scene.h"

#include <GL/gl.h>

const float kLightAmbient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
const float kLightDiffuse[4] = {0.4f, 0.4f, 0.4f, 1.0f};
const float kLightSpecular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kLightPosition[4] = {30.0f, 20.0f, 60.0f, 1.0f};
const float kMaterialSpecular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kCubeColor[4] = {0.8f, 0.6f, 0.1f, 1.0f};

const CubeFace kCubeFaces[6] = {
    {{0, 0, 1}, {{10, 10, 10}, {-10, 10, 10}, {-10, -10, 10}, {10, -10, 10}}},        // front
    {{0, 0, -1}, {{10, 10, -10}, {10, -10, -10}, {-10, -10, -10}, {-10, 10, -10}}},   // back
    {{-1, 0, 0}, {{-10, 10, 10}, {-10, 10, -10}, {-10, -10, -10}, {-10, -10, 10}}},   // left
    {{1, 0, 0}, {{10, 10, 10}, {10, -10, 10}, {10, -10, -10}, {10, 10, -10}}},        // right
    {{0, 1, 0}, {{-10, 10, -10}, {-10, 10, 10}, {10, 10, 10}, {10, 10, -10}}},        // top
    {{0, -1, 0}, {{-10, -10, -10}, {10, -10, -10}, {10, -10, 10}, {-10, -10, 10}}},   // bottom
};

void SetupLighting() {
  glEnable(GL_LIGHTING);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kLightAmbient);
  glLightfv(GL_LIGHT0, GL_AMBIENT, kLightAmbient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, kLightDiffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, kLightSpecular);
  glLightfv(GL_LIGHT0, GL_POSITION, kLightPosition);
  glEnable(GL_LIGHT0);
  glEnable(GL_COLOR_MATERIAL);
  glMaterialfv(GL_FRONT, GL_SPECULAR, kMaterialSpecular);
  glMateriali(GL_FRONT, GL_SHININESS, kMaterialShininess);
}

void DrawCube() {
  glColor3f(kCubeColor[0], kCubeColor[1], kCubeColor[2]);
  for (const CubeFace& f : kCubeFaces) {
    glBegin(GL_POLYGON);
    glNormal3f(f.normal[0], f.normal[1], f.normal[2]);
    for (const auto& v : f.vertices) glVertex3f(v[0], v[1], v[2]);
    glEnd();
  }
}
