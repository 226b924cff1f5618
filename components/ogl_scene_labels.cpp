// TOGLScene's labels, without GL: which labels a frame draws, where (the
// camera's matrices project world labels), laid out and batched per atlas
// page for the pass that draws them.
#include <algorithm>
#include <cmath>

#include "components/ogl_scene.h"
#include "components/ogl_text.h"
#include "components/ogl_text_labels.h"
#include "components/text/text_error.h"
#include "components/world/ogl_mesh.h"
#include "framework/core/colors.h"

namespace {

// Column-major m * (x, y, z, 1).
std::array<double, 4> Apply(const TOGLMatrix& m, double x, double y, double z, double w = 1) {
  std::array<double, 4> r{};
  for (int row = 0; row < 4; ++row)
    r[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row] * w;
  return r;
}

void Rgba(TColor color, float out[4]) {
  const uint32_t rgb = ColorToRGB(color);
  out[0] = float((rgb >> 16) & 0xFF) / 255.0f;
  out[1] = float((rgb >> 8) & 0xFF) / 255.0f;
  out[2] = float(rgb & 0xFF) / 255.0f;
  out[3] = 1.0f;
}

// A label to place: its quads and where their line starts.
struct Pending {
  const std::vector<text::TGlyphQuad>* quads;
  bool world;
  float x, y, z;
  float rgba[4];
};

}  // namespace

bool TOGLScene::CollectLabels() {
  // Without a camera nothing is placed in the world: screen labels only.
  const bool axes = camera_ && coordinates_.Visible() && coordinates_.Labels();
  auto placeable = [&](TOGLText* label) {
    if (camera_ || label->Anchor() != taWorld) return true;
    label->SetDrawnRect({});
    return false;
  };
  // The labels drawn: the view's own that are on no world, and its world's
  // (on the world or on its visible meshes) that name no other view.
  std::vector<std::pair<TOGLText*, TWorldMatrix>> drawn;
  labels_.ForEach([&](TOGLText* label) {
    if (!label->World() && label->Visible() && placeable(label)) drawn.emplace_back(label, IdentityMatrix());
  });
  if (world_) {
    auto take = [&](const std::vector<TOGLWorldItem*>& items, const TWorldMatrix& m) {
      for (TOGLWorldItem* item : items)
        if (auto* label = dynamic_cast<TOGLText*>(item); label && label->Visible() &&
                                                         (!label->View() || label->View() == &self_) &&
                                                         placeable(label))
          drawn.emplace_back(label, m);
    };
    take(world_->Items(), IdentityMatrix());
    for (const TWorldMeshInstance& instance : world_->VisibleMeshes()) take(instance.mesh->Items(), instance.matrix);
  }
  if (drawn.empty() && !axes) {
    // Nothing drawn: no label may be found where the last frame drew one.
    if (text_) {
      text_->drawnRects.clear();
      text_->batched = false;
    }
    return false;
  }

  TTextLabels& labels = Labels();
  const double scale = PixelScale();
  const int width = TargetWidth(), height = TargetHeight();
  const TOGLMatrix projection = ProjectionMatrix(), view = ViewMatrix();
  if (SameLabelInputs(labels, drawn, axes, projection, view)) return !labels.Empty();

  for (auto& page : labels.world) page.clear();
  for (auto& page : labels.screen) page.clear();
  labels.atlas.BeginFrame();
  labels.drawnRects.clear();
  std::vector<Pending> pending;

  // Where a world point falls: pixels from the top left and window depth,
  // and the clip w (false when behind the eye or past the depth range).
  auto project = [&](const TWorldVector& p, double* x, double* y, double* z, double* w) {
    const auto eye = Apply(view, p.x, p.y, p.z);
    const auto clip = Apply(projection, eye[0], eye[1], eye[2], eye[3]);
    if (!(clip[3] > 1e-9)) return false;
    const double nz = clip[2] / clip[3];
    if (nz < -1 || nz > 1) return false;
    *x = (clip[0] / clip[3] * 0.5 + 0.5) * width;
    *y = (0.5 - clip[1] / clip[3] * 0.5) * height;
    *z = nz;
    *w = clip[3];
    return true;
  };

  try {
    for (auto& [label, matrix] : drawn) {
      const TFont* font = label->Font();
      text::TTextStyle style;
      style.font.family = font->Name();
      style.font.bold = font->Style().Contains(fsBold);
      style.font.italic = font->Style().Contains(fsItalic);
      style.height = font->Height();
      style.scale = scale;
      double ax = label->Left() * scale, ay = label->Top() * scale, az = 0;
      const bool world = label->Anchor() == taWorld;
      if (world) {
        const TOGLPosition* p = label->Position();
        double w = 1;
        if (!project(TransformPoint(matrix, {p->X(), p->Y(), p->Z()}), &ax, &ay, &az, &w)) {
          label->SetDrawnRect({});
          continue;
        }
        if (!label->ScreenSize()) {
          // The em is Size world units at the label's distance: the
          // projection's vertical scale over w, in pixels.
          const double em = label->Size() * projection[5] / w * height * 0.5;
          style.height = -std::clamp(int(std::lround(em)), 1, text::kMaxFontHeight);
          style.scale = 1;
        }
      }
      const std::vector<text::TGlyphQuad>& quads =
          LayoutLabel(label->LayoutCache(), labels.atlas, label->Text(), style);
      const TTextLabelCache& cache = label->LayoutCache();
      label->SetTextError(cache.error);
      if (!cache.error.empty()) ReportTextError((label->Name().empty() ? "TOGLText" : label->Name()) + ": " + cache.error);
      const text::TShapedText& shaped = cache.shaped;
      double ox = 0, oy = 0;
      if (label->Alignment() == haCenter) ox = -shaped.width / 2;
      else if (label->Alignment() == haRight) ox = -shaped.width;
      switch (label->VerticalAlignment()) {
        case vaTop: oy = shaped.ascent; break;
        case vaMiddle: oy = (shaped.ascent - shaped.descent) / 2; break;
        case vaBaseline: oy = 0; break;
        case vaBottom: oy = -shaped.descent; break;
      }
      Pending entry{&quads, world, float(std::lround(ax + ox)), float(std::lround(ay + oy)), float(az), {}};
      Rgba(font->Color(), entry.rgba);
      const TOGLText::TRect rect{int(entry.x), int(entry.y) - shaped.ascent, int(entry.x) + shaped.width,
                                 int(entry.y) + shaped.descent};
      label->SetDrawnRect(rect);
      labels.drawnRects.push_back({label, {rect.left, rect.top, rect.right, rect.bottom}});
      pending.push_back(entry);
    }
    if (axes) {
      const Single length = coordinates_.Length();
      const TWorldVector ends[3] = {{length, 0, 0}, {0, length, 0}, {0, 0, length}};
      const TColor colors[3] = {coordinates_.ColorX(), coordinates_.ColorY(), coordinates_.ColorZ()};
      static const char* const names[3] = {"X", "Y", "Z"};
      text::TTextStyle style;
      style.height = -12;
      style.scale = scale;
      for (int i = 0; i < 3; ++i) {
        double x, y, z, w;
        if (!project(ends[i], &x, &y, &z, &w)) continue;
        const auto& quads = LayoutLabel(labels.axes[i], labels.atlas, names[i], style);
        // Just past the end, up and to the right of it.
        Pending entry{&quads, true, float(std::lround(x + 3 * scale)), float(std::lround(y - 3 * scale)), float(z), {}};
        Rgba(colors[i], entry.rgba);
        pending.push_back(entry);
      }
    }
  } catch (const ETextError& e) {
    ReportTextError(e.what());
    for (auto& [label, matrix] : drawn) label->SetTextError(e.what());
    for (auto& page : labels.world) page.clear();
    for (auto& page : labels.screen) page.clear();
    labels.batched = false;
    return false;
  }
  if (!labels.atlas.Error().empty()) ReportTextError(labels.atlas.Error());
  // Placed once every line is laid out: the pages have their final sizes.
  for (const Pending& p : pending) AppendQuads(labels, p.world, *p.quads, p.x, p.y, p.z, p.rgba);
  // Laying out may drop glyphs (a new epoch): the batches hold the quads
  // of the atlas as it is now.
  labels.frameInputs.atlasEpoch = labels.atlas.Epoch();
  labels.batched = true;
  ++labels.revision;
  return !labels.Empty();
}

bool TOGLScene::SameLabelInputs(TTextLabels& labels, const std::vector<std::pair<TOGLText*, TWorldMatrix>>& drawn,
                                bool axes, const TOGLMatrix& projection, const TOGLMatrix& view) {
  bool same = labels.batched;
  // Compared field by field and copied only where different, so that a
  // frame like the last costs one pass over its labels.
  auto keep = [&same](auto& stored, const auto& now) {
    if (stored == now) return;
    stored = now;
    same = false;
  };
  bool world = axes;
  if (labels.inputs.size() != drawn.size()) {
    labels.inputs.resize(drawn.size());
    same = false;
  }
  for (size_t i = 0; i < drawn.size(); ++i) {
    const TOGLText* label = drawn[i].first;
    TLabelInputs& in = labels.inputs[i];
    const TFont* font = label->Font();
    keep(in.label, static_cast<const void*>(label));
    keep(in.text, label->Text());
    if (in.family != font->Name()) {
      in.family = font->Name();
      same = false;
    }
    keep(in.height, font->Height());
    keep(in.color, uint32_t(font->Color()));
    keep(in.bold, font->Style().Contains(fsBold));
    keep(in.italic, font->Style().Contains(fsItalic));
    keep(in.anchor, uint8_t(label->Anchor()));
    keep(in.alignment, uint8_t(label->Alignment()));
    keep(in.verticalAlignment, uint8_t(label->VerticalAlignment()));
    if (label->Anchor() == taWorld) {
      world = true;
      const TOGLPosition* p = label->Position();
      keep(in.matrix, drawn[i].second);
      keep(in.x, float(p->X()));
      keep(in.y, float(p->Y()));
      keep(in.z, float(p->Z()));
      keep(in.screenSize, label->ScreenSize());
      keep(in.size, float(label->Size()));
    } else {
      keep(in.left, label->Left());
      keep(in.top, label->Top());
    }
  }
  TLabelFrameInputs frame;
  frame.width = TargetWidth();
  frame.height = TargetHeight();
  frame.scale = PixelScale();
  // The camera moves world labels and the axes' names only.
  if (world) {
    frame.projection = projection;
    frame.view = view;
  }
  frame.atlasEpoch = labels.atlas.Epoch();
  frame.axes = axes;
  if (axes) {
    frame.axesLength = float(coordinates_.Length());
    frame.axesColors = {uint32_t(coordinates_.ColorX()), uint32_t(coordinates_.ColorY()),
                        uint32_t(coordinates_.ColorZ())};
  }
  keep(labels.frameInputs, frame);
  return same;
}

TOGLText* TOGLScene::LabelAt(int x, int y) const {
  if (!text_) return nullptr;
  // The label drawn last over the pixel: it is on top.
  for (auto it = text_->drawnRects.rbegin(); it != text_->drawnRects.rend(); ++it) {
    const auto& r = it->second;
    if (x < r[0] || x >= r[2] || y < r[1] || y >= r[3]) continue;
    // Only a label still drawn by this view is handed out.
    TOGLText* found = nullptr;
    labels_.ForEach([&](TOGLText* label) { if (label == it->first) found = label; });
    if (!found && world_) {
      auto look = [&](const std::vector<TOGLWorldItem*>& items) {
        for (TOGLWorldItem* item : items)
          if (item == it->first) found = dynamic_cast<TOGLText*>(item);
      };
      look(world_->Items());
      for (const TWorldMeshInstance& instance : world_->VisibleMeshes()) look(instance.mesh->Items());
    }
    if (found) return found;
  }
  return nullptr;
}
