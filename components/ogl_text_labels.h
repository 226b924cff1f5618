// What a view keeps to draw labels (TOGLText, the axes' names): the glyph
// atlas of its labels, each label's layout cache, and the vertices of one
// frame's labels batched per atlas page, so that a frame draws one call per
// page; the batches are made again only when a label, the camera (for world
// labels and the axes' names), the target's size or scale, or the atlas
// changed. GL-free: the legacy and modern passes upload the pages and draw
// the batches (ogl_text_draw.cpp, scene/text_draw_modern.cpp) through the
// helpers here.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <string>
#include <vector>

#include "components/text/glyph_atlas.h"
#include "platform/export.h"

// A label's shaped line and quads, laid out again when its text, style or
// the atlas's glyphs change.
struct OGLVIEW_API TTextLabelCache {
  std::string text;                 // what was laid out
  text::TTextStyle style;           // in what
  text::TShapedText shaped;         // the line
  const text::TGlyphAtlas* atlas = nullptr;  // whose glyphs the quads name
  uint64_t epoch = ~uint64_t(0);    // the atlas's epoch then
  std::vector<text::TGlyphQuad> quads;  // the glyphs' quads, by page
  std::string error;                // what the layout reported
};

// One vertex of a label's quad: pixel position from the target's top left,
// depth (window depth -1..1, for world labels), texel, colour.
struct OGLVIEW_API TTextVertex {
  float x, y, z;     // position
  float u, v;        // texel, 0..1 of its page
  float r, g, b, a;  // colour
};

// What one label's quads depend on, as the frame that batched them saw it.
struct OGLVIEW_API TLabelInputs {
  const void* label = nullptr;           // the label (compared, never followed)
  std::array<float, 16> matrix{};        // its mesh's placement (world labels)
  std::string text, family;              // its text and font family
  int height = 0;                        // its font's Height
  uint32_t color = 0;                    // its font's colour
  bool bold = false, italic = false;     // its font's style
  uint8_t anchor = 0, alignment = 0, verticalAlignment = 0;  // its placement's kind
  bool screenSize = false;               // taWorld: constant pixels
  float x = 0, y = 0, z = 0, size = 0;   // its world position and world size
  int left = 0, top = 0;                 // its screen position
};

// What every label of a frame depends on besides its own settings.
struct OGLVIEW_API TLabelFrameInputs {
  int width = 0, height = 0;             // the target's pixels
  double scale = 0;                      // its pixels per logical pixel
  std::array<float, 16> projection{}, view{};  // the camera's (zero without world labels or axes' names)
  uint64_t atlasEpoch = ~uint64_t(0);    // the atlas's epoch
  bool axes = false;                     // the axes' names drawn
  float axesLength = 0;                  // where their ends are
  std::array<uint32_t, 3> axesColors{};  // in what colours
  auto operator<=>(const TLabelFrameInputs&) const = default;  // compared whole
};

// A view's labels (see the file's description).
struct OGLVIEW_API TTextLabels {
  text::TGlyphAtlas atlas;                  // the glyphs of every label of the view
  std::vector<std::vector<TTextVertex>> world;   // this frame's world labels' vertices per page (depth-tested)
  std::vector<std::vector<TTextVertex>> screen;  // its screen labels' (drawn on top)
  std::vector<unsigned> textures;           // each page's texture in the context (0: none yet)
  std::vector<std::pair<int, int>> textureSizes;  // the size each texture was made at
  uint64_t contextSerial = 0;               // the context the textures are in
  unsigned program = 0, vertexArray = 0, buffer = 0;  // the modern pass's objects
  bool programFailed = false;               // its program did not build in this context
  std::string reported;                     // the last error written on stderr
  TTextLabelCache axes[3];                  // the axes' names X, Y, Z
  // Where the last frame drew each label, in pixels (left, top, right,
  // bottom), drawn last first in order; only compared, never followed.
  std::vector<std::pair<const void*, std::array<int, 4>>> drawnRects;
  // The inputs of the frame that made the batches: a frame whose inputs
  // are all the same draws those batches again without laying anything out.
  std::vector<TLabelInputs> inputs;
  TLabelFrameInputs frameInputs;            // what every label of that frame depended on
  bool batched = false;                     // the batches match those inputs
  uint64_t revision = 0;                    // changes whenever the batches are made again
  uint64_t bufferRevision = ~uint64_t(0);   // the batches' revision the modern pass's buffer holds
  // Forgets the context's objects (they went with it): nothing is called.
  void ForgetContext() {
    textures.clear();
    textureSizes.clear();
    program = vertexArray = buffer = 0;
    programFailed = false;
    bufferRevision = ~uint64_t(0);
  }
  // True when some page has vertices this frame.
  bool Empty() const;
};

// The quads of text in style, from the cache when still good (their pages
// touched for this frame), laid out afresh otherwise.
OGLVIEW_API const std::vector<text::TGlyphQuad>& LayoutLabel(TTextLabelCache& cache, text::TGlyphAtlas& atlas,
                                                 const std::string& text, const text::TTextStyle& style);

// The pages whose textures the current context lacks or holds stale:
// upload(i, page, make) makes page i's texture at the page's size (make:
// textures[i] is 0 or the page changed size; the callee generates the name
// when it is 0) or replaces its pixels. Afterwards every page's texture is
// recorded as current. Each pass calls it with its own formats.
template <class Upload>
void UploadPages(TTextLabels& labels, Upload&& upload) {
  const auto& pages = labels.atlas.Pages();
  labels.textures.resize(pages.size(), 0);
  labels.textureSizes.resize(pages.size(), {0, 0});
  for (size_t i = 0; i < pages.size(); ++i) {
    const text::TAtlasPage& page = pages[i];
    const bool make = labels.textures[i] == 0 || labels.textureSizes[i] != std::make_pair(page.width, page.height);
    if (!make && !page.dirty) continue;
    upload(i, page, make);
    labels.textureSizes[i] = {page.width, page.height};
    labels.atlas.MarkClean(int(i));
  }
}

// Where each page's batch lies once a frame's batches are laid end to end,
// world labels' pages first, then screen labels': the first vertex and the
// count of the batch of page i of world (kind 0) or screen (kind 1).
struct OGLVIEW_API TBatchRange {
  int kind;       // 0 world, 1 screen
  size_t page;    // the atlas page
  size_t first;   // the first vertex in the concatenation
  size_t count;   // how many
};
// The non-empty batches, in drawing order.
OGLVIEW_API std::vector<TBatchRange> BatchRanges(const TTextLabels& labels);

// Appends quads to the page batches, the line's origin at (x, y) pixels,
// at depth z, in colour rgba.
OGLVIEW_API void AppendQuads(TTextLabels& labels, bool world, const std::vector<text::TGlyphQuad>& quads, float x, float y,
                 float z, const float rgba[4]);
