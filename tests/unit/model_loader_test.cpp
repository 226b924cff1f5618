// The model loaders on real files: a glTF with its buffer, a GLB with an
// embedded texture, an OBJ with its MTL and texture; and broken files of
// the kinds found in the wild, each refused with a message that names the
// file and what is wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "components/world/model_loader.h"
#include "components/world/model_picking.h"
#include "framework/streams/png_image.h"
#include "tests/support/model_fixtures.h"
#include "tests/support/temp_dir.h"

using namespace model_fixtures;

namespace {

std::string U8(const std::filesystem::path& p) {
  std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

// A 2 x 1 PNG: red, then blue at half alpha.
std::vector<uint8_t> TwoPixelPng() {
  TBitmapData picture;
  picture.Width = 2;
  picture.Height = 1;
  picture.Pixels = {255, 0, 0, 255, 0, 0, 255, 128};
  return EncodePng(picture);
}

void ExpectColor(const TModelColor& c, float r, float g, float b, float a) {
  EXPECT_FLOAT_EQ(c[0], r);
  EXPECT_FLOAT_EQ(c[1], g);
  EXPECT_FLOAT_EQ(c[2], b);
  EXPECT_FLOAT_EQ(c[3], a);
}

class ModelLoader : public ::testing::Test {
 protected:
  TempDir dir_{"model_loader"};
};

TEST_F(ModelLoader, GltfWithItsBufferGivesTreeMaterialAndFlatNormals) {
  WriteFile(dir_ / "quad.gltf", QuadJson());
  WriteFile(dir_ / "quad.bin", QuadBin());
  TModel model = LoadModel(U8(dir_ / "quad.gltf"));

  ASSERT_EQ(model.nodes.size(), 2u);
  ASSERT_EQ(model.roots, std::vector<int>{0});
  EXPECT_EQ(model.nodes[0].name, "root");
  EXPECT_EQ(model.nodes[0].children, std::vector<int>{1});
  EXPECT_TRUE(model.nodes[0].primitives.empty());
  EXPECT_FLOAT_EQ(model.nodes[0].matrix[12], 1);  // translation, column-major
  EXPECT_FLOAT_EQ(model.nodes[0].matrix[13], 2);
  EXPECT_FLOAT_EQ(model.nodes[0].matrix[14], 3);
  EXPECT_FLOAT_EQ(model.nodes[1].matrix[0], 2);   // scale
  EXPECT_FLOAT_EQ(model.nodes[1].matrix[10], 2);
  ASSERT_EQ(model.nodes[1].primitives, std::vector<int>{0});

  ASSERT_EQ(model.primitives.size(), 1u);
  const TModelPrimitive& p = model.primitives[0];
  // No normals in the file: flat ones, each triangle with vertices of its own.
  ASSERT_EQ(p.indices.size(), 6u);
  ASSERT_EQ(p.positions.size(), 18u);
  ASSERT_EQ(p.normals.size(), 18u);
  for (size_t v = 0; v < 6; ++v) {
    EXPECT_FLOAT_EQ(p.normals[3 * v + 2], 1.0f) << v;
    EXPECT_EQ(p.indices[v], v);
  }
  // The second triangle is 0, 2, 3: its last corner is (0, 1, 0).
  EXPECT_FLOAT_EQ(p.positions[15], 0);
  EXPECT_FLOAT_EQ(p.positions[16], 1);
  EXPECT_TRUE(p.texcoords.empty());
  ASSERT_EQ(p.material, 0);
  ASSERT_EQ(model.materials.size(), 1u);
  ExpectColor(model.materials[0].diffuse, 0.8f, 0.6f, 0.1f, 1);
  ExpectColor(model.materials[0].ambient, 0.8f, 0.6f, 0.1f, 1);
  ExpectColor(model.materials[0].emission, 0.1f, 0, 0, 1);
  EXPECT_EQ(model.materials[0].texture, -1);
}

TEST_F(ModelLoader, GlbWithNormalsTexcoordsAndAnEmbeddedTexture) {
  // The quad's buffer, then normals, texture coordinates and a PNG.
  std::vector<uint8_t> bin = QuadBin();
  const float normals[12] = {0, 0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 2};  // not unit length: normalised
  const float uv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
  bin.insert(bin.end(), reinterpret_cast<const uint8_t*>(normals), reinterpret_cast<const uint8_t*>(normals) + 48);
  bin.insert(bin.end(), reinterpret_cast<const uint8_t*>(uv), reinterpret_cast<const uint8_t*>(uv) + 32);
  std::vector<uint8_t> png = TwoPixelPng();
  const size_t png_at = bin.size();
  bin.insert(bin.end(), png.begin(), png.end());
  std::string json = QuadJson("");
  json = Replace(json, R"("attributes":{"POSITION":0})", R"("attributes":{"POSITION":0,"NORMAL":2,"TEXCOORD_0":3})");
  json = Replace(json, R"({"bufferView":1,"componentType":5123,"count":6,"type":"SCALAR"})",
                 R"({"bufferView":1,"componentType":5123,"count":6,"type":"SCALAR"},
{"bufferView":2,"componentType":5126,"count":4,"type":"VEC3"},{"bufferView":3,"componentType":5126,"count":4,"type":"VEC2"})");
  json = Replace(json, R"({"buffer":0,"byteOffset":48,"byteLength":12})",
                 R"({"buffer":0,"byteOffset":48,"byteLength":12},{"buffer":0,"byteOffset":60,"byteLength":48},
{"buffer":0,"byteOffset":108,"byteLength":32},{"buffer":0,"byteOffset":140,"byteLength":)" +
                     std::to_string(png.size()) + "}");
  json = Replace(json, R"("baseColorFactor":[0.8,0.6,0.1,1])",
                 R"("baseColorFactor":[0.8,0.6,0.1,1],"baseColorTexture":{"index":0})");
  json = Replace(json, R"("accessors")",
                 R"("textures":[{"source":0}],"images":[{"bufferView":4,"mimeType":"image/png"}],"accessors")");
  json = Replace(json, R"("byteLength":60})", R"("byteLength":)" + std::to_string(bin.size()) + "}");
  ASSERT_EQ(png_at, 140u);
  WriteFile(dir_ / "quad.glb", Glb(json, bin));

  TModel model = LoadModel(U8(dir_ / "quad.glb"));
  ASSERT_EQ(model.primitives.size(), 1u);
  const TModelPrimitive& p = model.primitives[0];
  EXPECT_EQ(p.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));  // shared vertices kept
  ASSERT_EQ(p.normals.size(), 12u);
  EXPECT_FLOAT_EQ(p.normals[2], 1.0f);
  ASSERT_EQ(p.texcoords.size(), 8u);
  EXPECT_FLOAT_EQ(p.texcoords[1], 1.0f);  // glTF's v already runs down
  ASSERT_EQ(model.materials.size(), 1u);
  ASSERT_EQ(model.materials[0].texture, 0);
  ASSERT_EQ(model.textures.size(), 1u);
  EXPECT_EQ(model.textures[0].width, 2);
  EXPECT_EQ(model.textures[0].height, 1);
  EXPECT_EQ(model.textures[0].rgba, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
}

TEST_F(ModelLoader, ObjWithMtlAndTexture) {
  WriteFile(dir_ / "quad.obj", QuadObj());
  WriteFile(dir_ / "quad.mtl", QuadMtl("tex.png"));
  WriteFile(dir_ / "tex.png", TwoPixelPng());
  TModel model = LoadModel(U8(dir_ / "quad.obj"));

  ASSERT_EQ(model.roots, std::vector<int>{0});
  ASSERT_EQ(model.nodes.size(), 1u);
  ASSERT_EQ(model.nodes[0].primitives, std::vector<int>{0});
  ASSERT_EQ(model.primitives.size(), 1u);
  const TModelPrimitive& p = model.primitives[0];
  EXPECT_EQ(p.indices.size(), 6u);     // the quad, triangulated
  EXPECT_EQ(p.positions.size(), 12u);  // four corners, shared
  ASSERT_EQ(p.normals.size(), 12u);    // smooth normals computed: all +z
  for (size_t v = 0; v < 4; ++v) EXPECT_FLOAT_EQ(p.normals[3 * v + 2], 1.0f);
  ASSERT_EQ(p.texcoords.size(), 8u);
  EXPECT_FLOAT_EQ(p.texcoords[1], 1.0f);  // OBJ's v = 0 is the image's bottom row
  ASSERT_EQ(p.material, 0);
  const TModelMaterial& m = model.materials[0];
  ExpectColor(m.ambient, 0.2f, 0.1f, 0, 1);
  ExpectColor(m.diffuse, 0.8f, 0.6f, 0.1f, 1);
  ExpectColor(m.specular, 1, 1, 1, 1);
  ExpectColor(m.emission, 0, 0, 0.5f, 1);
  EXPECT_FLOAT_EQ(m.shininess, 20);
  ASSERT_EQ(m.texture, 0);
  EXPECT_EQ(model.textures[0].width, 2);
}

// Paths are UTF-8 on every system (on Windows not the ANSI code page), and
// the files a model names are found beside it.
TEST_F(ModelLoader, NonAsciiPathsAndTheFilesBesideThem) {
  const std::filesystem::path sub = dir_ / std::filesystem::path(u8"mod\u00e8les");
  std::filesystem::create_directories(sub);
  WriteFile(sub / std::filesystem::path(u8"cub\u00e9.obj"), QuadObj("cube.mtl"));
  WriteFile(sub / "cube.mtl", QuadMtl());
  TModel model = LoadModel(U8(sub / std::filesystem::path(u8"cub\u00e9.obj")));
  ASSERT_EQ(model.materials.size(), 1u);
  EXPECT_FLOAT_EQ(model.materials[0].shininess, 20);
}

// Normals the file lacks are smooth across the positions faces share, also
// where the faces have different materials: a roof's ridge points up.
TEST_F(ModelLoader, ObjNormalsAreSmoothAcrossMaterials) {
  WriteFile(dir_ / "roof.mtl", std::string("newmtl a\nKd 1 0 0\nnewmtl b\nKd 0 0 1\n"));
  WriteFile(dir_ / "roof.obj", std::string("mtllib roof.mtl\nv -1 0 0\nv 0 1 0\nv 0 1 1\nv 1 0 0\n"
                                           "usemtl a\nf 1 3 2\nusemtl b\nf 2 3 4\n"));
  TModel model = LoadModel(U8(dir_ / "roof.obj"));
  ASSERT_EQ(model.primitives.size(), 2u);
  for (const TModelPrimitive& p : model.primitives) {
    ASSERT_EQ(p.positions.size(), 9u);
    for (size_t v = 0; v < 3; ++v) {
      const float* n = &p.normals[3 * v];
      if (p.positions[3 * v + 1] == 1) {  // on the ridge
        EXPECT_NEAR(n[0], 0, 1e-6) << v;
        EXPECT_NEAR(n[1], 1, 1e-6) << v;
      } else {  // a eave: its own face's slope
        EXPECT_NEAR(std::fabs(n[0]), std::sqrt(0.5f), 1e-6) << v;
      }
    }
  }
}

TEST_F(ModelLoader, ObjFacesWithoutMaterialKeepTheMeshColour) {
  WriteFile(dir_ / "bare.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  TModel model = LoadModel(U8(dir_ / "bare.obj"));
  ASSERT_EQ(model.primitives.size(), 1u);
  EXPECT_EQ(model.primitives[0].material, -1);
  EXPECT_TRUE(model.materials.empty());
  EXPECT_TRUE(model.primitives[0].texcoords.empty());
}

// What a load read, for those who follow the files: the model's own, then
// its buffer and image in the order read, also when the load fails.
TEST_F(ModelLoader, TellsTheFilesItReadOrTriedToRead) {
  // Their names: the loaders join folders with either separator.
  auto names = [](const std::vector<std::string>& files) {
    std::vector<std::string> out;
    for (const std::string& f : files) out.push_back(U8(std::filesystem::path(f).filename()));
    return out;
  };
  WriteFile(dir_ / "quad.gltf",
            Replace(Replace(QuadJson(), R"("accessors")", R"("textures":[{"source":0}],"images":[{"uri":"tex.png"}],"accessors")"),
                    R"("baseColorFactor":[0.8,0.6,0.1,1])", R"("baseColorFactor":[0.8,0.6,0.1,1],"baseColorTexture":{"index":0})"));
  WriteFile(dir_ / "quad.bin", QuadBin());
  WriteFile(dir_ / "tex.png", TwoPixelPng());
  std::vector<std::string> files;
  LoadModel(U8(dir_ / "quad.gltf"), &files);
  EXPECT_EQ(names(files), (std::vector<std::string>{"quad.gltf", "quad.bin", "tex.png"}));
  for (const std::string& f : files) EXPECT_TRUE(std::filesystem::exists(f)) << f;

  std::filesystem::remove(dir_ / "quad.bin");
  EXPECT_THROW(LoadModel(U8(dir_ / "quad.gltf"), &files), EModelError);
  std::vector<std::string> failed = names(files);
  EXPECT_NE(std::find(failed.begin(), failed.end(), "quad.bin"), failed.end());

  WriteFile(dir_ / "quad.obj", QuadObj());
  WriteFile(dir_ / "quad.mtl", QuadMtl("tex.png"));
  LoadModel(U8(dir_ / "quad.obj"), &files);
  EXPECT_EQ(names(files), (std::vector<std::string>{"quad.obj", "quad.mtl", "tex.png"}));
}

// The quad whose accessor 0 has sparse values after the buffer's 60 bytes:
// up to three indices (unsigned short) at 60, positions at 68; with_base false
// drops the accessor's buffer view, so the others are zeros.
std::string SparseQuadJson(const std::string& sparse, bool with_base = true) {
  std::string json = Replace(QuadJson(), R"({"bufferView":0,"componentType":5126,"count":4,"type":"VEC3","min":[0,0,0],"max":[1,1,0]})",
                             std::string(with_base ? R"({"bufferView":0,)" : "{") +
                                 R"("componentType":5126,"count":4,"type":"VEC3","sparse":)" + sparse + "}");
  json = Replace(json, R"({"buffer":0,"byteOffset":48,"byteLength":12})",
                 R"({"buffer":0,"byteOffset":48,"byteLength":12},{"buffer":0,"byteOffset":60,"byteLength":6},
{"buffer":0,"byteOffset":68,"byteLength":36})");
  return Replace(json, R"("byteLength":60)", R"("byteLength":104)");
}
const char* const kTwoSparse =
    R"({"count":2,"indices":{"bufferView":2,"componentType":5123},"values":{"bufferView":3}})";

std::vector<uint8_t> SparseQuadBin(const std::vector<uint16_t>& which, const std::vector<float>& values) {
  std::vector<uint8_t> bin = QuadBin();
  bin.resize(104);
  if (!which.empty()) std::memcpy(bin.data() + 60, which.data(), which.size() * 2);
  if (!values.empty()) std::memcpy(bin.data() + 68, values.data(), values.size() * 4);
  return bin;
}

// Sparse accessors: their values replace the elements their indices name,
// over the buffer view's elements or over zeros.
TEST_F(ModelLoader, SparseAccessorsReplaceTheElementsTheyName) {
  WriteFile(dir_ / "quad.gltf", SparseQuadJson(kTwoSparse));
  WriteFile(dir_ / "quad.bin", SparseQuadBin({1, 3}, {2, 0, 0, 0, 3, 0}));
  TModel over = LoadModel(U8(dir_ / "quad.gltf"));
  ASSERT_EQ(over.primitives.size(), 1u);
  // Flat normals: positions per corner of 0 1 2, 0 2 3.
  EXPECT_EQ(over.primitives[0].positions,
            (std::vector<float>{0, 0, 0, 2, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 3, 0}));

  WriteFile(dir_ / "zeros.gltf",
            Replace(SparseQuadJson(R"({"count":3,"indices":{"bufferView":2,"componentType":5123},"values":{"bufferView":3}})",
                                   false),
                    "quad.bin", "zeros.bin"));
  WriteFile(dir_ / "zeros.bin", SparseQuadBin({1, 2, 3}, {4, 0, 0, 4, 4, 0, 0, 4, 0}));
  TModel zeros = LoadModel(U8(dir_ / "zeros.gltf"));
  ASSERT_EQ(zeros.primitives.size(), 1u);
  EXPECT_EQ(zeros.primitives[0].positions,
            (std::vector<float>{0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 0, 0, 4, 4, 0, 0, 4, 0}));
}

// Files another program wrote: a sphere as OBJ and, optimised from it by
// gltfpack, as a GLB of quantized positions and normals (its node's scale
// undoes the quantization), and one whose buffers are compressed with an
// extension the loader lacks (tests/fuzz/model_seeds).
TEST(ModelFiles, AnOptimisersQuantizedGlbIsTheSameSphere) {
  const std::string dir = MODEL_SEEDS_DIR;
  TModelPicker obj(LoadModel(dir + "/ball.obj"));
  TModel quantized = LoadModel(dir + "/ball_gltfpack_quantized.glb");
  TModelPicker glb(quantized);
  EXPECT_EQ(obj.TriangleCount(), 192u);
  EXPECT_GT(glb.TriangleCount(), 150u);  // the poles' degenerate triangles dropped
  const TModelSphere &a = obj.BoundingSphere(), &b = glb.BoundingSphere();
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a.center[size_t(k)], b.center[size_t(k)], 1e-3f) << k;
  EXPECT_NEAR(a.radius, 2, 1e-4f);
  EXPECT_NEAR(b.radius, 2, 1e-3f);
  // Normals from normalized bytes, unit length again.
  ASSERT_EQ(quantized.primitives.size(), 1u);
  const std::vector<float>& n = quantized.primitives[0].normals;
  ASSERT_FALSE(n.empty());
  EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1, 1e-5f);

  try {
    LoadModel(dir + "/ball_gltfpack_meshopt.glb");
    FAIL() << "loaded";
  } catch (const EModelError& e) {
    EXPECT_NE(std::string(e.what()).find("requires the extension EXT_meshopt_compression"), std::string::npos)
        << e.what();
  }
}

// gltfpack's default output quantizes texture coordinates and undoes it
// with KHR_texture_transform (a scale of about 16): each vertex has the
// coordinates of the unquantized file's vertex at its place.
TEST(ModelFiles, AnOptimisersTextureTransformGivesTheSameTextureCoordinates) {
  const std::string dir = MODEL_SEEDS_DIR;
  TModel plain = LoadModel(dir + "/ball_gltfpack_textured.glb");
  TModel quantized = LoadModel(dir + "/ball_gltfpack_textured_quantized.glb");
  ASSERT_EQ(plain.primitives.size(), 1u);
  ASSERT_EQ(quantized.primitives.size(), 1u);
  const TModelPrimitive &a = plain.primitives[0], &b = quantized.primitives[0];
  ASSERT_FALSE(b.texcoords.empty());
  // The quantized positions are in the node's scaled space: compare in the model's.
  const std::array<float, 16>& m = quantized.nodes[0].matrix;
  int unmatched = 0;
  for (size_t v = 0; v < b.positions.size() / 3; ++v) {
    const float x = m[0] * b.positions[3 * v] + m[12], y = m[5] * b.positions[3 * v + 1] + m[13],
                z = m[10] * b.positions[3 * v + 2] + m[14];
    bool found = false;
    for (size_t w = 0; w < a.positions.size() / 3 && !found; ++w)
      found = std::fabs(a.positions[3 * w] - x) < 2e-3f && std::fabs(a.positions[3 * w + 1] - y) < 2e-3f &&
              std::fabs(a.positions[3 * w + 2] - z) < 2e-3f &&
              std::fabs(a.texcoords[2 * w] - b.texcoords[2 * v]) < 2e-3f &&
              std::fabs(a.texcoords[2 * w + 1] - b.texcoords[2 * v + 1]) < 2e-3f;
    if (!found) ++unmatched;
  }
  EXPECT_EQ(unmatched, 0) << "of " << b.positions.size() / 3 << " vertices";
}

// KHR_texture_transform's offset, rotation and scale, in that order of
// application from the outside in (T * R * S), on the quad's coordinates.
TEST_F(ModelLoader, TextureTransformMovesTurnsAndScalesTheCoordinates) {
  std::vector<uint8_t> bin = QuadBin();
  const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  bin.insert(bin.end(), reinterpret_cast<const uint8_t*>(uv), reinterpret_cast<const uint8_t*>(uv) + 32);
  std::string json = Replace(QuadJson(), R"("attributes":{"POSITION":0})", R"("attributes":{"POSITION":0,"TEXCOORD_0":2})");
  json = Replace(json, R"({"bufferView":1,"componentType":5123,"count":6,"type":"SCALAR"})",
                 R"({"bufferView":1,"componentType":5123,"count":6,"type":"SCALAR"},{"bufferView":2,"componentType":5126,"count":4,"type":"VEC2"})");
  json = Replace(json, R"({"buffer":0,"byteOffset":48,"byteLength":12})",
                 R"({"buffer":0,"byteOffset":48,"byteLength":12},{"buffer":0,"byteOffset":60,"byteLength":32})");
  json = Replace(json, R"("byteLength":60)", R"("byteLength":92)");
  json = Replace(json, R"("baseColorFactor":[0.8,0.6,0.1,1])",
                 R"("baseColorFactor":[0.8,0.6,0.1,1],"baseColorTexture":{"index":0,"extensions":{"KHR_texture_transform":{"offset":[0.5,0.25],"rotation":1.5707963267948966,"scale":[2,3]}}})");
  json = Replace(json, R"("accessors")", R"("textures":[{"source":0}],"images":[{"uri":"tex.png"}],"accessors")");
  WriteFile(dir_ / "quad.gltf", json);
  WriteFile(dir_ / "quad.bin", bin);
  WriteFile(dir_ / "tex.png", TwoPixelPng());
  TModel model = LoadModel(U8(dir_ / "quad.gltf"));
  ASSERT_EQ(model.primitives.size(), 1u);
  // Flat normals: corners 0 1 2 0 2 3. Turned a quarter: u' = 0.5 - 3 v, v' = 0.25 + 2 u.
  const float expected[12] = {0.5f, 0.25f, 0.5f, 2.25f, -2.5f, 2.25f, 0.5f, 0.25f, -2.5f, 2.25f, -2.5f, 0.25f};
  ASSERT_EQ(model.primitives[0].texcoords.size(), 12u);
  for (size_t i = 0; i < 12; ++i) EXPECT_NEAR(model.primitives[0].texcoords[i], expected[i], 1e-5f) << i;
}

// ---- Broken files ------------------------------------------------------------

struct TBroken {
  const char* name;
  const char* file;  // the model file the case loads
  std::function<void(const TempDir&)> make;
  const char* message;  // what the error must say besides the file's name
};

void WriteGltf(const TempDir& dir, const std::string& json, const std::vector<uint8_t>& bin = QuadBin()) {
  WriteFile(dir / "m.gltf", json);
  WriteFile(dir / "quad.bin", bin);
}

std::vector<uint8_t> BinWith(size_t at, const void* value, size_t size) {
  std::vector<uint8_t> bin = QuadBin();
  std::memcpy(bin.data() + at, value, size);
  return bin;
}

// The quad with a texture of the image file gone.png, as the material's
// base colour or its normal map (slot).
std::string WithImage(const std::string& json, const std::string& slot) {
  std::string with = Replace(json, R"("accessors")", R"("textures":[{"source":0}],"images":[{"uri":"gone.png"}],"accessors")");
  if (slot == "baseColorTexture")
    return Replace(with, R"("baseColorFactor":[0.8,0.6,0.1,1])",
                   R"("baseColorFactor":[0.8,0.6,0.1,1],"baseColorTexture":{"index":0})");
  return Replace(with, R"("emissiveFactor")", "\"" + slot + R"(":{"index":0},"emissiveFactor")");
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
const uint16_t kIndex7 = 7;

const TBroken kBroken[] = {
    {"IndexOutOfRange", "m.gltf", [](const TempDir& d) { WriteGltf(d, QuadJson(), BinWith(IndexAt(5), &kIndex7, 2)); },
     "index 5 is 7, out of range (4 vertices)"},
    {"MissingBin", "m.gltf", [](const TempDir& d) { WriteFile(d / "m.gltf", QuadJson()); },
     "quad.bin: cannot open"},
    {"NaNPosition", "m.gltf", [](const TempDir& d) { WriteGltf(d, QuadJson(), BinWith(PositionAt(4), &kNaN, 4)); },
     "vertex 1 has an infinite or NaN position"},
    {"InfinitePosition", "m.gltf",
     [](const TempDir& d) { WriteGltf(d, QuadJson(), BinWith(PositionAt(9), &kInf, 4)); },
     "vertex 3 has an infinite or NaN position"},
    {"PositionsOfWrongType", "m.gltf",
     [](const TempDir& d) { WriteGltf(d, Replace(QuadJson(), R"("count":4,"type":"VEC3")", R"("count":4,"type":"VEC2")")); },
     "accessor 0 is VEC2, not VEC3"},
    {"IndicesOfFloats", "m.gltf",
     [](const TempDir& d) { WriteGltf(d, Replace(QuadJson(), R"("componentType":5123)", R"("componentType":5126)")); },
     "accessor 1 has float components"},
    {"NodeTreeLoops", "m.gltf",
     [](const TempDir& d) { WriteGltf(d, Replace(QuadJson(), R"("mesh":0,)", R"("mesh":0,"children":[0],)")); },
     "is its own ancestor (the node tree loops)"},
    {"NodeWithTwoParents", "m.gltf",
     [](const TempDir& d) {
       WriteGltf(d, Replace(QuadJson(), R"("scale":[2,2,2]})", R"("scale":[2,2,2]},{"children":[1]})"));
     },
     "node 1 is a child of both node 0 and node 2"},
    {"CountBeyondItsView", "m.gltf",
     [](const TempDir& d) { WriteGltf(d, Replace(QuadJson(), R"("count":4,)", R"("count":4000000000,)")); },
     "4000000000 elements from byte 0 need more than the 48 bytes of buffer view 0"},
    {"ViewBeyondItsBuffer", "m.gltf",
     [](const TempDir& d) {
       WriteGltf(d, Replace(QuadJson(), R"("byteOffset":48,"byteLength":12)", R"("byteOffset":48,"byteLength":1200)"));
     },
     "buffer view 1: bytes 48 to 1248 lie outside buffer 0 (60 bytes)"},
    {"BufferShorterThanItsLength", "m.gltf",
     [](const TempDir& d) {
       std::vector<uint8_t> bin = QuadBin();
       bin.resize(30);
       WriteGltf(d, QuadJson(), bin);
     },
     "File size mismatch"},
    {"MeshThatDoesNotExist", "m.gltf",
     [](const TempDir& d) { WriteGltf(d, Replace(QuadJson(), R"("mesh":0)", R"("mesh":5)")); },
     "node 1: mesh 5 does not exist (1 meshes)"},
    {"RequiresDraco", "m.gltf",
     [](const TempDir& d) {
       WriteGltf(d, Replace(QuadJson(), R"("scene":0,)",
                            R"("extensionsUsed":["KHR_draco_mesh_compression"],"extensionsRequired":["KHR_draco_mesh_compression"],"scene":0,)"));
     },
     "requires the extension KHR_draco_mesh_compression, which this loader does not support"},
    {"NestedTooDeep", "m.gltf",
     [](const TempDir& d) {
       WriteGltf(d, Replace(QuadJson(), R"("scene":0,)", "\"extras\":" + std::string(100000, '[') +
                                                            std::string(100000, ']') + ",\"scene\":0,"));
     },
     "JSON nested more than 64 levels deep"},
    {"SparseIndexOutOfRange", "m.gltf",
     [](const TempDir& d) { WriteGltf(d, SparseQuadJson(kTwoSparse), SparseQuadBin({1, 9}, {0, 0, 0, 0, 0, 0})); },
     "accessor 0 (sparse): index 1 is 9, out of range (4 elements)"},
    {"SparseValuesBeyondTheirView", "m.gltf",
     [](const TempDir& d) {
       WriteGltf(d, SparseQuadJson(R"({"count":3,"indices":{"bufferView":2,"componentType":5123},"values":{"bufferView":3,"byteOffset":4}})"),
                 SparseQuadBin({0, 1, 2}, {}));
     },
     "accessor 0 (sparse) values: 36 bytes from byte 4 need more than the 36 bytes of buffer view 3"},
    {"SparseCountBeyondTheAccessors", "m.gltf",
     [](const TempDir& d) {
       WriteGltf(d, SparseQuadJson(R"({"count":5,"indices":{"bufferView":2,"componentType":5123},"values":{"bufferView":3}})"),
                 SparseQuadBin({}, {}));
     },
     "accessor 0 (sparse): 5 values for 4 elements"},
    {"SparseIndicesOfFloats", "m.gltf",
     [](const TempDir& d) {
       WriteGltf(d, SparseQuadJson(R"({"count":1,"indices":{"bufferView":2,"componentType":5126},"values":{"bufferView":3}})"),
                 SparseQuadBin({}, {}));
     },
     "accessor 0 (sparse): indices of float components"},
    {"NotJson", "m.gltf", [](const TempDir& d) { WriteFile(d / "m.gltf", std::string("solid cube\n")); }, "m.gltf: "},
    {"BaseColourImageMissing", "m.gltf",
     [](const TempDir& d) { WriteGltf(d, WithImage(QuadJson(), "baseColorTexture")); },
     "gone.png: cannot open"},
    {"TruncatedGlb", "m.glb",
     [](const TempDir& d) {
       std::vector<uint8_t> glb = Glb(QuadJson(""), QuadBin());
       glb.resize(glb.size() - 10);
       WriteFile(d / "m.glb", glb);
     },
     "truncated: the file is"},
    {"GlbBinChunkCutOff", "m.glb",
     [](const TempDir& d) {
       std::vector<uint8_t> glb = Glb(QuadJson(""), QuadBin());
       glb.resize(glb.size() - 10);
       const uint32_t length = uint32_t(glb.size());
       std::memcpy(glb.data() + 8, &length, 4);  // a header that agrees with the cut
       WriteFile(d / "m.glb", glb);
     },
     "truncated: the binary chunk says 60 bytes, the file holds 50"},
    {"TwoGigabyteFile", "m.glb",
     [](const TempDir& d) {
       WriteFile(d / "m.glb", Glb(QuadJson(""), QuadBin()));
       std::filesystem::resize_file(d / "m.glb", uintmax_t{2} << 30);  // sparse: no disk used
     },
     "the file is 2048.0 MiB, more than the 256.0 MiB a model may have"},
    {"NotAModelFile", "m.fbx", [](const TempDir& d) { WriteFile(d / "m.fbx", std::string("x")); },
     "not a model file this loader knows"},
    {"ObjFaceBeyondItsVertices", "m.obj",
     [](const TempDir& d) { WriteFile(d / "m.obj", std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n")); },
     "vertex 9 does not exist (3 vertices)"},
    {"ObjInfiniteVertex", "m.obj",
     [](const TempDir& d) { WriteFile(d / "m.obj", std::string("v 0 0 0\nv 1e999 0 0\nv 0 1 0\nf 1 2 3\n")); },
     "m.obj: vertex 2 has an infinite or NaN position"},
    {"ObjMissingMtl", "m.obj", [](const TempDir& d) { WriteFile(d / "m.obj", QuadObj("gone.mtl")); },
     "gone.mtl: cannot open"},
    {"ObjMissingTexture", "m.obj",
     [](const TempDir& d) {
       WriteFile(d / "m.obj", QuadObj());
       WriteFile(d / "quad.mtl", QuadMtl("gone.png"));
     },
     "gone.png: cannot open"},
    {"ObjTextureNotAnImage", "m.obj",
     [](const TempDir& d) {
       WriteFile(d / "m.obj", QuadObj());
       WriteFile(d / "quad.mtl", QuadMtl("tex.png"));
       WriteFile(d / "tex.png", std::string("GIF89a not really"));
     },
     "tex.png: not a PNG, JPEG, BMP or TGA image"},
#ifndef _WIN32
    {"BufferIsAFifo", "m.gltf",
     [](const TempDir& d) {
       WriteFile(d / "m.gltf", QuadJson());
       ASSERT_EQ(mkfifo(U8(d / "quad.bin").c_str(), 0600), 0);
     },
     "quad.bin: not a regular file"},
#endif
};

void PrintTo(const TBroken& c, std::ostream* os) { *os << c.name; }

class BrokenModel : public ::testing::TestWithParam<TBroken> {
 protected:
  TempDir dir_{"model_broken"};
};

TEST_P(BrokenModel, IsRefusedNamingTheFileAndTheFault) {
  const TBroken& c = GetParam();
  c.make(dir_);
  const std::string path = U8(dir_ / c.file);
  try {
    LoadModel(path);
    FAIL() << "loaded";
  } catch (const EModelError& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.rfind(path, 0), 0u) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenModel, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

// A strip of triangles over 5000 vertices, far more values than the loader
// copies and examines at a time: float positions and normals (in views of
// their own, or interleaved in one), unsigned int indices. Its faults sit
// past the first few thousand values.
struct TLongStrip {
  static constexpr uint32_t kVertices = 5000;
  std::vector<float> positions, normals;
  std::vector<uint32_t> indices;
  TLongStrip() {
    for (uint32_t i = 0; i < kVertices; ++i) {
      positions.insert(positions.end(), {float(i), float(i % 2), 0});
      normals.insert(normals.end(), {0, 0, 1});
    }
    for (uint32_t i = 0; i + 2 < kVertices; ++i) indices.insert(indices.end(), {i, i + 1, i + 2});
  }

  std::vector<uint8_t> Glb(bool interleaved) const {
    std::vector<uint8_t> bin;
    auto put = [&](const void* data, size_t bytes) {
      bin.insert(bin.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
    };
    const size_t vbytes = positions.size() * 4, ibytes = indices.size() * 4;
    if (interleaved) {
      for (size_t v = 0; v < kVertices; ++v) put(&positions[3 * v], 12), put(&normals[3 * v], 12);
    } else {
      put(positions.data(), vbytes);
      put(normals.data(), vbytes);
    }
    put(indices.data(), ibytes);
    const std::string n = std::to_string(kVertices), views =
        interleaved ? R"({"buffer":0,"byteLength":)" + std::to_string(2 * vbytes) + R"(,"byteStride":24},)"
                    : R"({"buffer":0,"byteLength":)" + std::to_string(vbytes) + R"(},{"buffer":0,"byteOffset":)" +
                          std::to_string(vbytes) + R"(,"byteLength":)" + std::to_string(vbytes) + "},";
    const std::string normal_view = interleaved ? R"("bufferView":0,"byteOffset":12)" : R"("bufferView":1)";
    const std::string json = R"({"asset":{"version":"2.0"},"nodes":[{"mesh":0}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1},"indices":2}]}],
"accessors":[{"bufferView":0,"componentType":5126,"count":)" + n + R"(,"type":"VEC3"},
{)" + normal_view + R"(,"componentType":5126,"count":)" + n + R"(,"type":"VEC3"},
{"bufferView":)" + (interleaved ? "1" : "2") + R"(,"componentType":5125,"count":)" + std::to_string(indices.size()) +
                             R"(,"type":"SCALAR"}],
"bufferViews":[)" + views + R"({"buffer":0,"byteOffset":)" + std::to_string(bin.size() - ibytes) +
                             R"(,"byteLength":)" + std::to_string(ibytes) + R"(}],
"buffers":[{"byteLength":)" + std::to_string(bin.size()) + "}]}";
    return model_fixtures::Glb(json, bin);
  }
};

// Every check holds over the whole of each array, however the loader goes
// through it: a fault far into an array is found and named as in a small
// model, the first in the checks' order when there are several; normals not
// of unit length are normalised wherever they are.
TEST_F(ModelLoader, LongArraysAreCheckedAndNormalisedThroughout) {
  struct TCase {
    const char* name;
    std::function<void(TLongStrip&)> fault;
    const char* message;  // "": loads
  };
  const TCase cases[] = {
      {"sound",
       [](TLongStrip& m) { m.normals[3 * 100] = 1e30f, m.normals[3 * 4321 + 2] = 3, m.normals[3 * 4999 + 1] = 0.5f; },
       ""},
      {"NaN position", [](TLongStrip& m) { m.positions[3 * 4321 + 1] = kNaN; },
       "vertex 4321 has an infinite or NaN position"},
      {"infinite normal", [](TLongStrip& m) { m.normals[3 * 4321] = -kInf; },
       "vertex 4321 has an infinite or NaN normal"},
      {"NaN normal before a NaN position", [](TLongStrip& m) { m.normals[3 * 10] = kNaN, m.positions[3 * 4999] = kNaN; },
       "vertex 4999 has an infinite or NaN position"},
      {"normal too long for a float", [](TLongStrip& m) { m.normals[3 * 4321] = 1e30f, m.indices[12345] = 5000; },
       "index 12345 is 5000, out of range (5000 vertices)"},
      {"last index", [](TLongStrip& m) { m.indices.back() = 70000; }, "index 14993 is 70000, out of range"},
  };
  for (bool interleaved : {false, true}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (interleaved ? ", interleaved" : ""));
      TLongStrip strip;
      c.fault(strip);
      const std::string path = U8(dir_ / "strip.glb");
      WriteFile(dir_ / "strip.glb", strip.Glb(interleaved));
      if (*c.message) {
        try {
          LoadModel(path);
          ADD_FAILURE() << "loaded";
        } catch (const EModelError& e) {
          EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        continue;
      }
      TModel model = LoadModel(path);
      ASSERT_EQ(model.primitives.size(), 1u);
      const TModelPrimitive& p = model.primitives[0];
      EXPECT_EQ(p.positions, strip.positions);
      EXPECT_EQ(p.indices, strip.indices);
      // A length beyond float's range keeps the normal's direction.
      std::vector<float> unit = strip.normals;
      unit[3 * 100] = 1, unit[3 * 100 + 2] = 0;
      unit[3 * 4321 + 2] = 1;
      unit[3 * 4999 + 1] = 1 / std::sqrt(5.0f), unit[3 * 4999 + 2] = 2 / std::sqrt(5.0f);
      ASSERT_EQ(p.normals.size(), unit.size());
      size_t same = 0;
      while (same < unit.size() && std::fabs(p.normals[same] - unit[same]) <= 1e-6f) ++same;
      EXPECT_EQ(same, unit.size()) << "the first normal value not as expected";
    }
  }
}

// The loader reads only base-colour textures: an image only a normal map
// uses may be missing.
TEST_F(ModelLoader, AMissingImageNothingDrawsWithIsNoError) {
  WriteGltf(dir_, WithImage(QuadJson(), "normalTexture"));
  TModel model = LoadModel(U8(dir_ / "m.gltf"));
  ASSERT_EQ(model.materials.size(), 1u);
  EXPECT_EQ(model.materials[0].texture, -1);
  EXPECT_TRUE(model.textures.empty());
}

// Files count against one budget: a model naming the same big buffer many
// times is refused before it has read them all.
TEST_F(ModelLoader, BuffersTogetherAreBoundedByTheFileLimit) {
  const uint64_t big = kModelFileLimit / 2 + 1;
  std::string buffers;
  for (int i = 0; i < 3; ++i) buffers += std::string(i ? "," : "") + R"({"byteLength":)" + std::to_string(big) + R"(,"uri":"big.bin"})";
  WriteFile(dir_ / "m.gltf", Replace(QuadJson(), R"({"byteLength":60,"uri":"quad.bin"})", buffers));
  WriteFile(dir_ / "big.bin", std::string("x"));
  std::filesystem::resize_file(dir_ / "big.bin", big);
  try {
    LoadModel(U8(dir_ / "m.gltf"));
    FAIL() << "loaded";
  } catch (const EModelError& e) {
    EXPECT_NE(std::string(e.what()).find("would take the model's files past the 256.0 MiB"), std::string::npos)
        << e.what();
  }
}

}  // namespace
