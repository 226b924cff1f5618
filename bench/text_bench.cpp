// Labels' cost, no display needed, offscreen on EGL pbuffers (legacy
// contexts), each frame finished:
//   BM_TenThousandLabels  10 000 short screen labels (TOGLText) of one view
//   BM_RawLabelQuads      the same quads from the same atlas drawn by hand in
//                         another view's OnPaint: static vertex arrays, one
//                         glDrawArrays per page, the same state
//   BM_FirstUsePerGlyph   a new string's shaping and rasterising into an
//                         empty atlas, per glyph (no GL)
// then the ratio of the first two medians. At 100 Hz a frame has 10 ms.
//   text_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/times_reporter.h"
#include "components/ogl_camera.h"
#include "components/ogl_offscreen_view.h"
#include "components/ogl_text.h"
#include "components/ogl_text_labels.h"
#include "framework/core/fpu.h"
#include "framework/windowing/forms.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768, kLabels = 10000;

// A view whose label batches the raw side copies.
struct LabelView : TOGLOffscreenView {
  using TOGLOffscreenView::TOGLOffscreenView;
  TTextLabels& Batches() { return Labels(); }
};

// The raw side: the labels' vertices and pages, drawn as the pass draws them.
struct RawQuads : TObject {
  std::vector<std::vector<TTextVertex>> batches;
  std::vector<text::TAtlasPage> pages;
  std::vector<GLuint> textures;
  void Paint(TObject*) {
    if (textures.empty()) {
      textures.resize(pages.size());
      glGenTextures(GLsizei(textures.size()), textures.data());
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      for (size_t i = 0; i < pages.size(); ++i) {
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, pages[i].width, pages[i].height, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                     pages[i].pixels.data());
      }
    }
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, kWidth, kHeight, 0, 1, -1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (size_t page = 0; page < batches.size(); ++page) {
      const auto& v = batches[page];
      if (v.empty()) continue;
      glBindTexture(GL_TEXTURE_2D, textures[page]);
      glVertexPointer(3, GL_FLOAT, sizeof(TTextVertex), &v[0].x);
      glTexCoordPointer(2, GL_FLOAT, sizeof(TTextVertex), &v[0].u);
      glColorPointer(4, GL_FLOAT, sizeof(TTextVertex), &v[0].r);
      glDrawArrays(GL_TRIANGLES, 0, GLsizei(v.size()));
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
  }
};

struct Setup {
  TOGLCamera camera{nullptr};
  std::unique_ptr<LabelView> labelled = std::make_unique<LabelView>(nullptr);
  std::unique_ptr<TOGLOffscreenView> raw = std::make_unique<TOGLOffscreenView>(nullptr);
  std::vector<std::unique_ptr<TOGLText>> labels;
  RawQuads quads;
  Setup() {
    for (TOGLOffscreenView* v : {static_cast<TOGLOffscreenView*>(labelled.get()), raw.get()}) {
      v->SetSize(kWidth, kHeight);
      v->SetCamera(&camera);
    }
    char name[16];
    for (int i = 0; i < kLabels; ++i) {
      auto label = std::make_unique<TOGLText>(nullptr);
      std::snprintf(name, sizeof name, "L%04d", i);
      label->SetText(name);
      label->Font()->SetColor(0xFFFFFF);
      label->SetLeft((i % 100) * 10);
      label->SetTop((i / 100) * 7);
      label->SetView(labelled.get());
      labels.push_back(std::move(label));
    }
    labelled->RenderScene();  // every glyph in the atlas, every label laid out
    quads.batches = labelled->Batches().screen;
    quads.pages = labelled->Batches().atlas.Pages();
    raw->SetOnPaint(TNotifyEvent::Bind<&RawQuads::Paint>(&quads));
    raw->RenderScene();
  }
  ~Setup() {
    labels.clear();
    raw->SetCamera(nullptr);
    labelled->SetCamera(nullptr);
  }
};
Setup* g_setup = nullptr;

void BM_TenThousandLabels(benchmark::State& state) {
  for (auto _ : state) g_setup->labelled->RenderScene();
}
BENCHMARK(BM_TenThousandLabels)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RawLabelQuads(benchmark::State& state) {
  for (auto _ : state) g_setup->raw->RenderScene();
}
BENCHMARK(BM_RawLabelQuads)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FirstUsePerGlyph(benchmark::State& state) {
  text::TFontLibrary& library = text::TFontLibrary::Shared();
  text::TTextStyle style;
  style.height = -14;
  const std::string line = "The quick brown fox jumps over the lazy dog 0123456789";
  size_t glyphs = 0;
  for (auto _ : state) {
    text::TGlyphAtlas atlas;  // empty: every glyph rendered again
    const text::TShapedText shaped = text::ShapeText(library, style, line);
    benchmark::DoNotOptimize(text::BuildQuads(library, atlas, shaped));
    glyphs += shaped.glyphs.size();
  }
  state.SetItemsProcessed(int64_t(glyphs));
}
BENCHMARK(BM_FirstUsePerGlyph)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Set8087CW(kDefault8087CW);
  TApplication application;  // no display: offscreen views only
  auto setup = std::make_unique<Setup>();
  g_setup = setup.get();
  benchmark::Initialize(&argc, argv);
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::string a = "BM_TenThousandLabels/real_time", b = "BM_RawLabelQuads/real_time";
  if (reporter.times.count(a) && reporter.times.count(b))
    std::printf("BM_TenThousandLabels / BM_RawLabelQuads: real %.3f\n", reporter.times[a] / reporter.times[b]);
  setup.reset();
  benchmark::Shutdown();
  return 0;
}
