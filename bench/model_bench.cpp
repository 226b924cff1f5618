// The model loader and picking on a generated 1 000 000-triangle GLB: a
// wavy grid of 709 x 709 vertices (positions and normals as float VEC3,
// unsigned int indices), written by tinygltf's own writer.
//
//   ModelLoad/TinyGltf   the raw program: the file read and parsed by
//                        tinygltf alone (LoadBinaryFromMemory, images kept
//                        as they are), what any program using it starts with
//   ModelLoad/LoadModel  LoadModel: the same, then every check and the copy
//                        into a TModel
//   PickerBuild          TModelPicker's hierarchy over the loaded model
//   Pick/Hit             one ray query: rays from above onto the surface
//   Pick/Grazing         rays along the whole grid just below its crests
// No display needed:
//   build/bin/model_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#define TINYGLTF_NO_FS
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>

#include "components/world/model_loader.h"
#include "components/world/model_picking.h"

namespace {

constexpr int kSide = 709;  // vertices a side: 2 * 708 * 708 = 1 002 528 triangles

float Height(float x, float z) { return 0.05f * std::sin(x * 20) * std::cos(z * 17); }

template <typename T>
void Append(std::vector<unsigned char>& out, const T* data, size_t count) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  out.insert(out.end(), bytes, bytes + count * sizeof(T));
}

// Writes the grid as a GLB through tinygltf; returns its path.
std::string MakeGrid() {
  const std::string path = (std::filesystem::temp_directory_path() / "model_bench_grid.glb").string();
  std::vector<float> positions, normals;
  std::vector<uint32_t> indices;
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i) {
      float x = float(i) / (kSide - 1) - 0.5f, z = float(j) / (kSide - 1) - 0.5f, e = 1e-3f;
      positions.insert(positions.end(), {x, Height(x, z), z});
      float dx = (Height(x + e, z) - Height(x - e, z)) / (2 * e), dz = (Height(x, z + e) - Height(x, z - e)) / (2 * e);
      float l = std::sqrt(dx * dx + 1 + dz * dz);
      normals.insert(normals.end(), {-dx / l, 1 / l, -dz / l});
    }
  for (int j = 0; j + 1 < kSide; ++j)
    for (int i = 0; i + 1 < kSide; ++i) {
      uint32_t a = uint32_t(j * kSide + i), b = a + 1, c = a + kSide, d = c + 1;
      indices.insert(indices.end(), {a, c, b, b, c, d});
    }
  tinygltf::Model m;
  tinygltf::Buffer buffer;
  Append(buffer.data, positions.data(), positions.size());
  Append(buffer.data, normals.data(), normals.size());
  Append(buffer.data, indices.data(), indices.size());
  m.buffers.push_back(buffer);
  const size_t vbytes = positions.size() * 4, ibytes = indices.size() * 4;
  auto view = [&](size_t offset, size_t length) {
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteOffset = offset;
    v.byteLength = length;
    m.bufferViews.push_back(v);
  };
  view(0, vbytes);
  view(vbytes, vbytes);
  view(2 * vbytes, ibytes);
  auto accessor = [&](int view_index, int component, size_t count, int type) {
    tinygltf::Accessor a;
    a.bufferView = view_index;
    a.byteOffset = 0;
    a.componentType = component;
    a.count = count;
    a.type = type;
    m.accessors.push_back(a);
  };
  accessor(0, TINYGLTF_COMPONENT_TYPE_FLOAT, positions.size() / 3, TINYGLTF_TYPE_VEC3);
  m.accessors.back().minValues = {-0.5, -0.05, -0.5};
  m.accessors.back().maxValues = {0.5, 0.05, 0.5};
  accessor(1, TINYGLTF_COMPONENT_TYPE_FLOAT, normals.size() / 3, TINYGLTF_TYPE_VEC3);
  accessor(2, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, indices.size(), TINYGLTF_TYPE_SCALAR);
  tinygltf::Primitive p;
  p.attributes = {{"POSITION", 0}, {"NORMAL", 1}};
  p.indices = 2;
  p.mode = TINYGLTF_MODE_TRIANGLES;
  tinygltf::Mesh mesh;
  mesh.primitives.push_back(p);
  m.meshes.push_back(mesh);
  tinygltf::Node node;
  node.mesh = 0;
  m.nodes.push_back(node);
  tinygltf::Scene scene;
  scene.nodes = {0};
  m.scenes.push_back(scene);
  m.defaultScene = 0;
  m.asset.version = "2.0";
  std::ofstream out(path, std::ios::binary);
  tinygltf::TinyGLTF writer;
  if (!writer.WriteGltfSceneToStream(&m, out, false, true)) std::fprintf(stderr, "model_bench: cannot write %s\n", path.c_str());
  return path;
}

const std::string& Grid() {
  static const std::string path = MakeGrid();
  return path;
}

bool KeepImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  return true;
}

void TinyGltf(benchmark::State& state) {
  for (auto _ : state) {
    // The file read in one go, then parsed.
    std::vector<unsigned char> bytes(std::filesystem::file_size(Grid()));
    FILE* f = std::fopen(Grid().c_str(), "rb");
    if (!f || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) state.SkipWithError("cannot read the grid");
    if (f) std::fclose(f);
    tinygltf::TinyGLTF parser;
    parser.SetImageLoader(&KeepImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    if (!parser.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), unsigned(bytes.size()), ""))
      state.SkipWithError(err.c_str());
    benchmark::DoNotOptimize(model.buffers.data());
  }
}
BENCHMARK(TinyGltf)->Name("ModelLoad/TinyGltf")->Unit(benchmark::kMillisecond);

void Load(benchmark::State& state) {
  for (auto _ : state) {
    TModel model = LoadModel(Grid());
    benchmark::DoNotOptimize(model.primitives.data());
  }
  state.counters["triangles"] = double(LoadModel(Grid()).primitives[0].indices.size() / 3);
}
BENCHMARK(Load)->Name("ModelLoad/LoadModel")->Unit(benchmark::kMillisecond);

void PickerBuild(benchmark::State& state) {
  TModel model = LoadModel(Grid());
  for (auto _ : state) {
    TModelPicker picker(model);
    benchmark::DoNotOptimize(picker.TriangleCount());
  }
}
BENCHMARK(PickerBuild)->Unit(benchmark::kMillisecond);

void Pick(benchmark::State& state, bool hit) {
  static const TModelPicker picker(LoadModel(Grid()));
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-0.5f, 0.5f);
  std::vector<TModelRay> rays(4096);
  for (TModelRay& r : rays) {
    // From above, slanted, onto the surface; or grazing it, along the whole
    // grid just below its crests (the most boxes a ray can cross).
    if (hit) r = {{u(rng) * 0.8f, 2, u(rng) * 0.8f}, {u(rng) * 0.1f, -1, u(rng) * 0.1f}};
    else r = {{u(rng), 0.045f, -2}, {u(rng) * 0.01f, 0, 1}};
  }
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    auto h = picker.Pick(rays[i++ % rays.size()]);
    hits += h.has_value();
    benchmark::DoNotOptimize(h);
  }
  state.counters["hit_ratio"] = double(hits) / double(std::max<size_t>(i, 1));
}
BENCHMARK_CAPTURE(Pick, Hit, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Pick, Grazing, false)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
