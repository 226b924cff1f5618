#include "components/world/world_math.h"

#include <cmath>
#include <numbers>

TWorldMatrix IdentityMatrix() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

TWorldMatrix MultiplyMatrix(const TWorldMatrix& a, const TWorldMatrix& b) {
  TWorldMatrix r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += double(a[k * 4 + row]) * double(b[c * 4 + k]);
      r[c * 4 + row] = float(s);
    }
  return r;
}

TWorldMatrix TranslationMatrix(float x, float y, float z) {
  TWorldMatrix m = IdentityMatrix();
  m[12] = x, m[13] = y, m[14] = z;
  return m;
}

TWorldMatrix TurnMatrix(float degrees, float x, float y, float z) {
  double len = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
  if (len == 0) return IdentityMatrix();
  double ux = x / len, uy = y / len, uz = z / len;
  double a = degrees * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a), t = 1 - c;
  TWorldMatrix m = IdentityMatrix();
  m[0] = float(t * ux * ux + c), m[4] = float(t * ux * uy - s * uz), m[8] = float(t * ux * uz + s * uy);
  m[1] = float(t * ux * uy + s * uz), m[5] = float(t * uy * uy + c), m[9] = float(t * uy * uz - s * ux);
  m[2] = float(t * ux * uz - s * uy), m[6] = float(t * uy * uz + s * ux), m[10] = float(t * uz * uz + c);
  return m;
}

TWorldMatrix ScaleMatrix(float x, float y, float z) {
  TWorldMatrix m = IdentityMatrix();
  m[0] = x, m[5] = y, m[10] = z;
  return m;
}

bool InvertMatrix(const TWorldMatrix& m, TWorldMatrix& out) {
  // Gauss-Jordan elimination with partial pivoting, in double.
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) a[r][c] = m[c * 4 + r], a[r][c + 4] = r == c ? 1 : 0;
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    if (!(std::fabs(a[pivot][col]) > 1e-30)) return false;
    if (pivot != col)
      for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
    double d = a[col][col];
    for (int c = 0; c < 8; ++c) a[col][c] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == col) continue;
      double f = a[r][col];
      for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
    }
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[c * 4 + r] = float(a[r][c + 4]);
  return true;
}

TWorldVector TransformPoint(const TWorldMatrix& m, const TWorldVector& p) {
  double x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
  double y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
  double z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
  double w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  if (w != 0 && w != 1) x /= w, y /= w, z /= w;
  return {x, y, z};
}

TWorldVector TransformDirection(const TWorldMatrix& m, const TWorldVector& d) {
  return {m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
          m[2] * d.x + m[6] * d.y + m[10] * d.z};
}

double MaxScale(const TWorldMatrix& m) {
  double best = 0;
  for (int c = 0; c < 3; ++c) best = std::max(best, Length({m[c * 4], m[c * 4 + 1], m[c * 4 + 2]}));
  return best;
}

TWorldVector Add(const TWorldVector& a, const TWorldVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TWorldVector Subtract(const TWorldVector& a, const TWorldVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TWorldVector Scale(const TWorldVector& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(const TWorldVector& a, const TWorldVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
TWorldVector Cross(const TWorldVector& a, const TWorldVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(const TWorldVector& a) { return std::sqrt(Dot(a, a)); }
TWorldVector Normalize(const TWorldVector& a) {
  double l = Length(a);
  return l > 0 ? Scale(a, 1 / l) : a;
}
