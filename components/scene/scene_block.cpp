// TransformVec4: a column-major matrix times a vector.
#include "components/scene/scene_block.h"

TOGLVec4 TransformVec4(const std::array<float, 16>& matrix, const TOGLVec4& v) {
  TOGLVec4 r{};
  for (size_t row = 0; row < 4; ++row)
    for (size_t column = 0; column < 4; ++column) r[row] += matrix[column * 4 + row] * v[column];
  return r;
}
