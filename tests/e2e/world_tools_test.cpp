// The tools with worlds, as real processes with no display: formshot draws
// examples/cube_world.txt as cube-demo --frame 45 draws the demo; a model
// file given directly becomes a framed thumbnail in its material's colour
// or its texture's; a form finds the model it names beside itself; a form
// naming a model file that cannot be loaded, and such a model given
// directly, exit 1 naming the mesh and the file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "framework/streams/png_image.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

struct Rgb_t {
  int r, g, b;
};

class WorldTools : public ::testing::Test {
 protected:
  ProcessResult Run(const char* program, std::vector<std::string> args) {
    args.insert(args.begin(), program);
    ChildProcess p(args, kNoDisplayEnv);
    return p.Wait(30000);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  std::string Write(const char* name, const std::string& content) {
    std::ofstream(Path(name), std::ios::binary) << content;
    return Path(name);
  }
  TempDir dir_{"world-tools"};
};

TEST_F(WorldTools, TheCubeWorldFormShowsTheDemosFrame) {
  ProcessResult demo = Run(CUBE_DEMO_PATH, {"--frame", "45", "-o", Path("demo.png")});
  ASSERT_TRUE(demo.exited && demo.exitCode == 0) << Describe(demo);
  ProcessResult shot = Run(FORMSHOT_PATH, {CUBE_WORLD_PATH, "-o", Path("world.png")});
  ASSERT_TRUE(shot.exited && shot.exitCode == 0) << Describe(shot);
  EXPECT_EQ(shot.stderrText, "");
  TBitmapData a = ReadPng(Path("demo.png")), b = ReadPng(Path("world.png"));
  ASSERT_EQ(a.Width, b.Width);
  ASSERT_EQ(a.Height, b.Height);
  int apart = 0;
  for (size_t i = 0; i < a.Pixels.size(); i += 4)
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(a.Pixels[i + c]) - int(b.Pixels[i + c])) > 2) {
        ++apart;
        break;
      }
  EXPECT_LE(apart, a.Width * a.Height / 200) << "pixels more than 2 levels apart";  // 0.5 %
}

// A unit cube as OBJ, its faces in one material of the MTL beside it.
const char* kCubeObj = R"(mtllib cube.mtl
v -1 -1 -1
v 1 -1 -1
v 1 1 -1
v -1 1 -1
v -1 -1 1
v 1 -1 1
v 1 1 1
v -1 1 1
vt 0 0
vt 1 0
vt 1 1
vt 0 1
usemtl skin
f 5/1 6/2 7/3 8/4
f 2/1 1/2 4/3 3/4
f 1/1 5/2 8/3 4/4
f 6/1 2/2 3/3 7/4
f 8/1 7/2 3/3 4/4
f 1/1 2/2 6/3 5/4
)";

Rgb_t Centre(const TBitmapData& p) {
  const uint8_t* q = p.Pixel(p.Width / 2, p.Height / 2);
  return {q[0], q[1], q[2]};
}

TEST_F(WorldTools, AModelFileBecomesAFramedThumbnailInItsOwnColours) {
  Write("cube.obj", kCubeObj);
  Write("cube.mtl", "newmtl skin\nKa 0 0 0\nKd 0.9 0.1 0.1\n");
  ProcessResult shot = Run(FORMSHOT_PATH, {Path("cube.obj"), "-o", Path("cube.png"), "--size", "120x90",
                                           "--angle", "20"});
  ASSERT_TRUE(shot.exited && shot.exitCode == 0) << Describe(shot);
  TBitmapData p = ReadPng(Path("cube.png"));
  ASSERT_EQ(p.Width, 120);
  ASSERT_EQ(p.Height, 90);
  Rgb_t c = Centre(p);
  EXPECT_TRUE(c.r > 60 && c.r > 3 * c.g && c.r > 3 * c.b) << c.r << "," << c.g << "," << c.b;
  const uint8_t* corner = p.Pixel(1, 1);
  EXPECT_EQ(corner[0], 0x40);  // the thumbnail's grey background
  // Framed: the cube reaches near the picture's top or bottom, not past it.
  int top = 0;
  while (top < p.Height && p.Pixel(p.Width / 2, top)[0] == 0x40) ++top;
  EXPECT_GT(top, 0);
  EXPECT_LT(top, p.Height / 4);

  // Its texture, modulating the lit colour: a blue picture makes it blue.
  TBitmapData blue;
  blue.Width = blue.Height = 4;
  blue.Pixels.assign(4 * 4 * 4, 0);
  for (size_t i = 0; i < blue.Pixels.size(); i += 4) blue.Pixels[i + 2] = blue.Pixels[i + 3] = 255;
  WritePng(blue, Path("blue.png"));
  Write("cube.mtl", "newmtl skin\nKa 0 0 0\nKd 1 1 1\nmap_Kd blue.png\n");
  shot = Run(FORMSHOT_PATH, {Path("cube.obj"), "-o", Path("textured.png")});
  ASSERT_TRUE(shot.exited && shot.exitCode == 0) << Describe(shot);
  c = Centre(ReadPng(Path("textured.png")));
  EXPECT_TRUE(c.b > 60 && c.b > 3 * c.r && c.b > 3 * c.g) << c.r << "," << c.g << "," << c.b;

  // A form names the model beside itself, whatever the working directory.
  std::string form = Write("scene.txt",
                           "object Scene: TForm\n"
                           "  object View: TOGLView\n"
                           "    Width = 40\n"
                           "    Height = 30\n"
                           "    Camera = Eye\n"
                           "    World = World1\n"
                           "  end\n"
                           "  object Eye: TOGLCamera\n"
                           "    Position.Z = 6.0\n"
                           "  end\n"
                           "  object World1: TOGLWorld\n"
                           "    object Sun: TOGLLight\n"
                           "      Position.Z = 10.0\n"
                           "    end\n"
                           "    object Thing: TOGLMesh\n"
                           "      ModelFile = 'cube.obj'\n"
                           "    end\n"
                           "  end\n"
                           "end\n");
  shot = Run(FORMSHOT_PATH, {form, "-o", Path("scene.png")});
  ASSERT_TRUE(shot.exited && shot.exitCode == 0) << Describe(shot);
  c = Centre(ReadPng(Path("scene.png")));
  EXPECT_TRUE(c.b > 60 && c.b > 3 * c.r) << c.r << "," << c.g << "," << c.b;
}

TEST_F(WorldTools, AModelThatCannotBeLoadedFailsTheShotNamingIt) {
  std::string form = Write("scene.txt",
                           "object Scene: TForm\n"
                           "  object View: TOGLView\n"
                           "    Width = 40\n"
                           "    Height = 30\n"
                           "    World = World1\n"
                           "  end\n"
                           "  object World1: TOGLWorld\n"
                           "    object Thing: TOGLMesh\n"
                           "      ModelFile = 'missing.glb'\n"
                           "    end\n"
                           "  end\n"
                           "end\n");
  ProcessResult shot = Run(FORMSHOT_PATH, {form, "-o", Path("scene.png")});
  EXPECT_TRUE(shot.exited && shot.exitCode == 1) << Describe(shot);
  // Named from the form's folder, not the working directory.
  EXPECT_NE(shot.stderrText.find("Thing.ModelFile"), std::string::npos) << shot.stderrText;
  EXPECT_NE(shot.stderrText.find(Path("missing.glb")), std::string::npos) << shot.stderrText;

  ProcessResult model = Run(FORMSHOT_PATH, {Path("missing.obj"), "-o", Path("model.png")});
  EXPECT_TRUE(model.exited && model.exitCode == 1) << Describe(model);
  EXPECT_NE(model.stderrText.find("missing.obj"), std::string::npos) << model.stderrText;
  ProcessResult angle = Run(FORMSHOT_PATH, {form, "--angle", "30"});
  EXPECT_TRUE(angle.exited && angle.exitCode == 2) << Describe(angle);
}

}  // namespace
