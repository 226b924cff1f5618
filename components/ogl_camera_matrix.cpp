// TOGLCamera's matrices and aiming: the projection and model-view matrices
// the legacy scene pass builds with gluPerspective, glTranslatef and
// glRotatef, computed here in double precision and rounded once, and LookAt,
// the inverse of the turn.
#include <cmath>

#include "components/ogl_camera.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadians = kPi / 180.0;

// Column-major, as GL stores it.
struct Matrix {
  double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  double& at(int row, int column) { return m[column * 4 + row]; }
  double at(int row, int column) const { return m[column * 4 + row]; }
};

// a * b: what glMultMatrix does to a with b.
Matrix operator*(const Matrix& a, const Matrix& b) {
  Matrix p;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.at(r, k) * b.at(k, c);
      p.at(r, c) = sum;
    }
  return p;
}

// glRotatef's matrix for a turn of degrees about one of the axes (0 X, 1 Y, 2 Z).
Matrix Rotation(double degrees, int axis) {
  Matrix t;
  double s = std::sin(degrees * kRadians), c = std::cos(degrees * kRadians);
  int i = (axis + 1) % 3, j = (axis + 2) % 3;  // the plane the turn is in
  t.at(i, i) = c;
  t.at(i, j) = -s;
  t.at(j, i) = s;
  t.at(j, j) = c;
  return t;
}

// Rz * Rx * Ry, the order the scene pass issues the three turns in.
Matrix Turn(const TOGLRotation* r) {
  return Rotation(r->Z(), 2) * Rotation(r->X(), 0) * Rotation(r->Y(), 1);
}

// gluPerspective's matrix; the identity where it issues nothing (no
// field of view, no depth range, aspect 0).
Matrix Perspective(double angle, double aspect, double zNear, double zFar) {
  Matrix p;
  double half = angle / 2 * kPi / 180;
  double depth = zFar - zNear, sine = std::sin(half);
  if (depth == 0 || sine == 0 || aspect == 0) return p;
  double cotangent = std::cos(half) / sine;
  p.at(0, 0) = cotangent / aspect;
  p.at(1, 1) = cotangent;
  p.at(2, 2) = -(zFar + zNear) / depth;
  p.at(3, 2) = -1;
  p.at(2, 3) = -2 * zNear * zFar / depth;
  p.at(3, 3) = 0;
  return p;
}

TOGLMatrix Rounded(const Matrix& m) {
  TOGLMatrix out;
  for (int i = 0; i < 16; ++i) out[size_t(i)] = float(m.m[i]);
  return out;
}

}  // namespace

TOGLMatrix TOGLCamera::ProjectionMatrix(float aspect) const {
  Matrix p = Perspective(double(viewAngle_), double(aspect), double(viewNear_), double(viewFar_));
  if (rotationMatrix_ == rmProjection) p = p * Turn(&rotation_);
  return Rounded(p);
}

TOGLMatrix TOGLCamera::ViewMatrix() const {
  Matrix t;
  // The pass translates by each coordinate times -1 in single precision.
  t.at(0, 3) = double(position_.X() * -1.0f);
  t.at(1, 3) = double(position_.Y() * -1.0f);
  t.at(2, 3) = double(position_.Z() * -1.0f);
  return Rounded(rotationMatrix_ == rmModelView ? Turn(&rotation_) * t : t);
}

// The turn takes the eye's forward axis, -Z, to Ry(-y) Rx(-x) (0, 0, -1) in
// the scene: the direction d from the eye to the point is
// (sin y cos x, -sin x, -cos y cos x).
void TOGLCamera::LookAt(Single x, Single y, Single z) {
  double dx = double(x) - double(position_.X());
  double dy = double(y) - double(position_.Y());
  double dz = double(z) - double(position_.Z());
  double across = std::hypot(dx, dz);
  if (across == 0 && dy == 0) return;
  if (!std::isfinite(across) || !std::isfinite(dy)) return;
  Single tilt = Single(-std::atan2(dy, across) / kRadians);
  Single turn = across == 0 ? rotation_.Y() : Single(std::atan2(dx, -dz) / kRadians);
  rotation_.SetX(tilt);
  rotation_.SetY(turn);
}
