// The raw reference for `cube-demo --frame ANGLE -o FILE.png`: the demo's
// frame at 290 x 290 drawn with plain EGL and GL calls, read back and
// written with libpng, no framework, no form.
//   raw_frame_png ANGLE FILE.png
#include <GL/gl.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/raw_demo_frame.h"
#include "bench/raw_egl.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  constexpr int kSize = 290;
  RawEglTarget target(kSize, kSize);
  target.Bind();
  RawDemoFrame(kSize, std::atoi(argv[1]));
  std::vector<unsigned char> pixels(size_t(kSize) * kSize * 4);
  glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  target.Unbind();
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = kSize;
  image.height = kSize;
  image.format = PNG_FORMAT_RGBA;
  // A negative stride: GL's rows run bottom first (the buffer is still its start).
  return png_image_write_to_file(&image, argv[2], 0, pixels.data(), -kSize * 4,
                                 nullptr)
             ? 0
             : 1;
}
