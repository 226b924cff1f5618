// Small 4 x 4 matrix and vector arithmetic for the world's CPU side:
// meshes' transforms, bounding spheres, picking rays. Matrices are GL's
// layout: 16 floats, column-major (element [column * 4 + row]).
//
// Needs only the C++ library. Leaves out everything GL does for drawing.
#pragma once

#include <array>

#include "platform/export.h"

// A GL matrix, column-major.
using TWorldMatrix = std::array<float, 16>;
// A point or a direction.
struct OGLVIEW_API TWorldVector {
  double x = 0, y = 0, z = 0;  // the coordinates
};

// The identity.
OGLVIEW_API TWorldMatrix IdentityMatrix();
// a * b, as glMultMatrix(b) applies b after a.
OGLVIEW_API TWorldMatrix MultiplyMatrix(const TWorldMatrix& a, const TWorldMatrix& b);
// glTranslatef's, glRotatef's (degrees about the axis x, y, z) and glScalef's matrices.
OGLVIEW_API TWorldMatrix TranslationMatrix(float x, float y, float z);
OGLVIEW_API TWorldMatrix TurnMatrix(float degrees, float x, float y, float z);  // as TranslationMatrix
OGLVIEW_API TWorldMatrix ScaleMatrix(float x, float y, float z);  // as TranslationMatrix
// The inverse; false when m has none (out is then unchanged).
OGLVIEW_API bool InvertMatrix(const TWorldMatrix& m, TWorldMatrix& out);
// m applied to the point p (w = 1), divided by w.
OGLVIEW_API TWorldVector TransformPoint(const TWorldMatrix& m, const TWorldVector& p);
// m applied to the direction d (w = 0).
OGLVIEW_API TWorldVector TransformDirection(const TWorldMatrix& m, const TWorldVector& d);
// The largest factor by which m stretches a length (for bounding spheres).
OGLVIEW_API double MaxScale(const TWorldMatrix& m);

// Vector helpers.
OGLVIEW_API TWorldVector Add(const TWorldVector& a, const TWorldVector& b);
OGLVIEW_API TWorldVector Subtract(const TWorldVector& a, const TWorldVector& b);  // a - b
OGLVIEW_API TWorldVector Scale(const TWorldVector& a, double s);  // a * s
OGLVIEW_API double Dot(const TWorldVector& a, const TWorldVector& b);  // a . b
OGLVIEW_API TWorldVector Cross(const TWorldVector& a, const TWorldVector& b);  // a x b
OGLVIEW_API double Length(const TWorldVector& a);  // |a|
// a / |a|; the zero vector stays zero.
OGLVIEW_API TWorldVector Normalize(const TWorldVector& a);
