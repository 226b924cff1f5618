// Worlds' cost, no display needed, everything offscreen on EGL pbuffers, on
// a 1 002 000-triangle mesh (a sphere of 1002 segments), each frame finished:
//   BM_WorldCoreFrame  a core 3.3 TOGLOffscreenView showing the world
//   BM_RawCoreFrame    a raw EGL core 3.3 program drawing the same buffers
//                      with the same program (the lit-mesh shaders) and the
//                      same scene block, no framework in between
//   BM_PickAt          TOGLScene::PickAt through the middle pixel (the
//                      mesh's picker built before timing)
// then the frame times' ratio. Run it interleaved:
//   world_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
// With --memory world|raw it sets up that one, draws 10 frames and prints
// the process's peak resident size (run each in its own process;
// bench/world_memory_run compares them).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "bench/raw_egl.h"
#include "bench/times_reporter.h"
#include "components/ogl_offscreen_view.h"
#include "components/scene/mesh_program.h"
#include "components/scene/scene_block.h"
#include "components/world/ogl_light.h"
#include "components/world/ogl_mesh.h"
#include "components/world/ogl_world.h"
#include "framework/core/fpu.h"

namespace {

constexpr int kSize = 512;
constexpr int kSegments = 1002;  // 1002 x (2 x 501 - 2) triangles
const EGLint kCore33[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
                          EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};

// The world: the sphere (diameter 2) and a light from the upper left front,
// seen from (0, 0, 3) with the camera's defaults otherwise.
struct WorldScene {
  TComponent owner{nullptr};
  TOGLOffscreenView* view = new TOGLOffscreenView(&owner);
  TOGLCamera* camera = new TOGLCamera(&owner);
  TOGLWorld* world = new TOGLWorld(&owner);
  TOGLMesh* mesh = new TOGLMesh(&owner);
  WorldScene() {
    auto* light = new TOGLLight(&owner);
    light->SetKind(lkDirectional);
    light->Position()->SetX(-1);
    light->Position()->SetY(1);
    light->Position()->SetZ(1);
    light->SetParentComponent(world);
    mesh->SetShape(msSphere);
    mesh->SetSize(2);
    mesh->SetSegments(kSegments);
    mesh->SetParentComponent(world);
    camera->Position()->SetY(0);
    camera->Position()->SetZ(3);
    view->SetContextVersion(3, 3);
    view->SetContextProfile(cpCore);
    view->SetSize(kSize, kSize);
    view->SetCamera(camera);
    view->SetWorld(world);
    view->RenderScene();  // the surface, the programs and the buffers before timing
  }
};

// The same frame by hand: one program from the same shaders, one vertex
// array of the same buffers, the block filled as the pass fills it.
struct RawScene {
  RawEglTarget target{kSize, kSize, kCore33};
  GLuint program = 0, array = 0, buffers[3] = {}, block = 0;
  GLint model = -1, ambient = -1, diffuse = -1, specular = -1, emission = -1, shininess = -1, colorMaterial = -1;
  GLsizei count = 0;
  TOGLSceneBlock b;

  RawScene() {
    target.Bind();
    program = glCreateProgram();
    for (auto [kind, source] : {std::pair{GLenum(GL_VERTEX_SHADER), MeshVertexShader(false, false)},
                                std::pair{GLenum(GL_FRAGMENT_SHADER), MeshFragmentShader(false, false)}}) {
      const char* text = source.c_str();
      GLuint shader = glCreateShader(kind);
      glShaderSource(shader, 1, &text, nullptr);
      glCompileShader(shader);
      glAttachShader(program, shader);
      glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) RawEglTarget::Die("the mesh program's link");
    glUniformBlockBinding(program, glGetUniformBlockIndex(program, "OglScene"), 0);
    model = glGetUniformLocation(program, "oglModel");
    ambient = glGetUniformLocation(program, "oglMaterialAmbient");
    diffuse = glGetUniformLocation(program, "oglMaterialDiffuse");
    specular = glGetUniformLocation(program, "oglMaterialSpecular");
    emission = glGetUniformLocation(program, "oglMaterialEmission");
    shininess = glGetUniformLocation(program, "oglMaterialShininess");
    colorMaterial = glGetUniformLocation(program, "oglColorMaterial");
    {
      // The sphere's vertices, uploaded; the program keeps no copy.
      TModel sphere = GenerateShape(msSphere, 2, kSegments);
      const TModelPrimitive& p = sphere.primitives[0];
      glGenVertexArrays(1, &array);
      glBindVertexArray(array);
      glGenBuffers(3, buffers);
      glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(p.positions.size() * 4), p.positions.data(), GL_STATIC_DRAW);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
      glEnableVertexAttribArray(0);
      glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(p.normals.size() * 4), p.normals.data(), GL_STATIC_DRAW);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
      glEnableVertexAttribArray(1);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2]);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(p.indices.size() * 4), p.indices.data(), GL_STATIC_DRAW);
      count = GLsizei(p.indices.size());
      glBindVertexArray(0);
    }
    glGenBuffers(1, &block);
    // The block as the pass fills it for this camera and the world's light.
    TOGLCamera camera(nullptr);
    camera.Position()->SetY(0);
    camera.Position()->SetZ(3);
    b.projection = camera.ProjectionMatrix(1.0f);
    b.view = camera.ViewMatrix();
    b.normalMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    b.viewport = {0, 0, float(kSize), float(kSize)};
    b.state = {1, 0, 0, 1};
    b.lights[0].position = {-1, 1, 1, 0};
    b.lights[0].diffuse = {1, 1, 1, 1};
    b.lights[0].specular = {1, 1, 1, 1};
    target.Unbind();
  }
  void Frame() {
    target.Bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, kSize, kSize);
    glEnable(GL_DEPTH_TEST);
    glBindBuffer(GL_UNIFORM_BUFFER, block);
    glBufferData(GL_UNIFORM_BUFFER, sizeof b, &b, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, block);
    static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static const float grey[4] = {0.8f, 0.8f, 0.8f, 1}, black[4] = {0, 0, 0, 1};
    glUseProgram(program);
    glUniformMatrix4fv(model, 1, GL_FALSE, identity);
    glUniform4fv(ambient, 1, grey);
    glUniform4fv(diffuse, 1, grey);
    glUniform4fv(specular, 1, black);
    glUniform4fv(emission, 1, black);
    glUniform1f(shininess, 0);
    glUniform1i(colorMaterial, 0);
    glVertexAttrib4f(2, 1, 1, 1, 1);
    glBindVertexArray(array);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glUseProgram(0);
    target.Finish();
    target.Unbind();
  }
};

WorldScene* g_world = nullptr;
RawScene* g_raw = nullptr;

void BM_WorldCoreFrame(benchmark::State& state) {
  for (auto _ : state) g_world->view->RenderScene();
}
BENCHMARK(BM_WorldCoreFrame)->UseRealTime();

void BM_RawCoreFrame(benchmark::State& state) {
  for (auto _ : state) g_raw->Frame();
}
BENCHMARK(BM_RawCoreFrame)->UseRealTime();

void BM_PickAt(benchmark::State& state) {
  int hits = 0;
  for (auto _ : state) hits += bool(g_world->view->PickAt(kSize / 2 + 7, kSize / 2 - 5));
  if (hits != int(state.iterations())) state.SkipWithError("the ray missed the sphere");
}
BENCHMARK(BM_PickAt)->Unit(benchmark::kMicrosecond);

// Pixels of the two frames more than 3 levels apart: the raw program must
// draw the view's picture, or the comparison means nothing.
int FramesApart() {
  TBitmapData view = g_world->view->CaptureFrame();
  std::vector<uint8_t> raw(size_t(kSize) * kSize * 4);
  g_raw->Frame();
  g_raw->target.Bind();
  glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  g_raw->target.Unbind();
  int apart = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const uint8_t* a = view.Pixel(x, kSize - 1 - y);
      const uint8_t* b = raw.data() + (size_t(y) * kSize + size_t(x)) * 4;
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(a[c]) - int(b[c])) > 3) {
          ++apart;
          break;
        }
    }
  return apart;
}

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  Set8087CW(kDefault8087CW);
  if (argc == 3 && std::strcmp(argv[1], "--memory") == 0) {
    long before = PeakKiB();
    std::string kind = argv[2];
    if (kind == "world") {
      WorldScene world;
      for (int i = 0; i < 10; ++i) world.view->RenderScene();
      std::printf("world: peak resident %ld KiB (%ld before)\n", PeakKiB(), before);
    } else if (kind == "raw") {
      RawScene raw;
      for (int i = 0; i < 10; ++i) raw.Frame();
      std::printf("raw: peak resident %ld KiB (%ld before)\n", PeakKiB(), before);
    } else {
      return 2;
    }
    return 0;
  }
  auto world = std::make_unique<WorldScene>();
  auto raw = std::make_unique<RawScene>();
  g_world = world.get();
  g_raw = raw.get();
  g_world->view->PickAt(0, 0);  // builds the mesh's picker
  std::printf("pixels of the world's core frame more than 3 levels from the raw program's: %d\n", FramesApart());
  benchmark::Initialize(&argc, argv);
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const char *a = "BM_WorldCoreFrame/real_time", *b = "BM_RawCoreFrame/real_time";
  if (reporter.times.count(a) && reporter.times.count(b))
    std::printf("BM_WorldCoreFrame / BM_RawCoreFrame: real %.3f, CPU %.3f\n", reporter.times[a] / reporter.times[b],
                reporter.cpu[a] / reporter.cpu[b]);
  raw.reset();
  world.reset();
  benchmark::Shutdown();
  return 0;
}
