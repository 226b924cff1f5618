// What a view keeps to draw labels (TOGLText, the axes' names): the glyph
// atlas of its labels, each label's layout cache, and the vertices of one
// frame's labels batched per atlas page, so that a frame draws one call per
// page. GL-free: the legacy and modern passes upload the pages and draw the
// batches (ogl_text_draw.cpp, scene/text_draw_modern.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <string>
#include <vector>

#include "components/text/glyph_atlas.h"

// A label's shaped line and quads, laid out again when its text, style or
// the atlas's glyphs change.
struct TTextLabelCache {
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
struct TTextVertex {
  float x, y, z;     // position
  float u, v;        // texel, 0..1 of its page
  float r, g, b, a;  // colour
};

// A view's labels (see the file's description).
struct TTextLabels {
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
  // Forgets the context's objects (they went with it): nothing is called.
  void ForgetContext() {
    textures.clear();
    textureSizes.clear();
    program = vertexArray = buffer = 0;
    programFailed = false;
  }
  // True when some page has vertices this frame.
  bool Empty() const;
};

// The quads of text in style, from the cache when still good (their pages
// touched for this frame), laid out afresh otherwise.
const std::vector<text::TGlyphQuad>& LayoutLabel(TTextLabelCache& cache, text::TGlyphAtlas& atlas,
                                                 const std::string& text, const text::TTextStyle& style);

// Appends quads to the page batches, the line's origin at (x, y) pixels,
// at depth z, in colour rgba.
void AppendQuads(TTextLabels& labels, bool world, const std::vector<text::TGlyphQuad>& quads, float x, float y,
                 float z, const float rgba[4]);
