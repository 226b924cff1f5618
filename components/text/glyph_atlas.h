// TGlyphAtlas: glyph bitmaps (8-bit coverage) packed into pages, rendered by
// FreeType on first use and kept per face, pixel size and glyph, so that a
// label drawn again renders nothing. A page starts small and doubles up to
// the largest size, then a new page is opened, up to a bounded number; when
// all are full the page used longest ago (not in the current frame) is
// emptied for the new glyphs. Every loss of a glyph changes Epoch(), so
// that laid-out labels know to lay out again (a page that grows keeps its
// glyphs' texels). Memory is bounded
// by the limits; a glyph too big for a page is not drawn. No GL: a renderer
// uploads the pages that are Dirty().
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "components/text/text_shaper.h"
#include "platform/export.h"

namespace text {

// Sizes of an atlas.
struct OGLVIEW_API TAtlasLimits {
  int firstPageSize = 256;  // a new page's width and height
  int maxPageSize = 2048;   // the size pages grow to
  int maxPages = 4;         // pages at most (so at most 16 MiB of coverage)
};

// Where a glyph's bitmap is.
struct OGLVIEW_API TAtlasGlyph {
  int page = -1;           // its page (-1: nothing to draw, a space)
  int x = 0, y = 0;        // its top left corner in the page
  int width = 0, height = 0;  // its size in pixels
  int left = 0, top = 0;   // the bitmap's offset from the glyph origin (top: up)
};

// One page of coverage, width * height bytes, rows top first.
struct OGLVIEW_API TAtlasPage {
  int width = 0, height = 0;     // its size
  std::vector<uint8_t> pixels;   // its coverage
  bool dirty = true;             // changed since the renderer last took it
  uint64_t lastUsed = 0;         // the frame that last drew from it
  // A row glyphs are packed in.
  struct Shelf {
    int y;       // its top
    int height;  // its height
    int x;       // where its next glyph goes
  };
  std::vector<Shelf> shelves;    // the rows, top first
};

// The glyphs of every label of one renderer.
class OGLVIEW_API TGlyphAtlas {
 public:
  // An empty atlas with these limits.
  explicit TGlyphAtlas(TAtlasLimits limits = {}) : limits_(limits) {}

  // The glyph's place, rendering it on first use; nullptr when it cannot be
  // held (bigger than a page, or every page drawn from in this frame),
  // with Error() saying so.
  const TAtlasGlyph* Glyph(TFontLibrary& library, int face, int pixelSize, uint32_t glyph);
  // Starts a frame: pages drawn from in it are not emptied until the next.
  void BeginFrame() { ++frame_; }
  // Marks a page as drawn from in this frame.
  void Touch(int page) { pages_.at(page).lastUsed = frame_; }
  // Changes whenever glyphs are dropped (a page was emptied).
  uint64_t Epoch() const { return epoch_; }
  // The pages.
  const std::vector<TAtlasPage>& Pages() const { return pages_; }
  // Marks a page as taken by the renderer.
  void MarkClean(int page) { pages_.at(page).dirty = false; }
  // Glyphs held now.
  std::size_t GlyphCount() const { return glyphs_.size(); }
  // The last glyph that could not be held, or empty.
  const std::string& Error() const { return error_; }

 private:
  bool Place(int w, int h, int* page, int* x, int* y);
  bool PlaceOn(TAtlasPage& p, int w, int h, int* x, int* y);
  void Grow(TAtlasPage& p);

  TAtlasLimits limits_;
  std::vector<TAtlasPage> pages_;
  std::unordered_map<uint64_t, TAtlasGlyph> glyphs_;
  uint64_t frame_ = 1;
  uint64_t epoch_ = 0;
  std::string error_;
};

// A glyph's quad: pixels from the line's start on the baseline (y down) and
// the texels of its page it shows (divided by the page's size when drawn:
// a page may grow after the quad was made).
struct OGLVIEW_API TGlyphQuad {
  int page = 0;                            // the page its texels are on
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;    // its rectangle in pixels
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;    // the page's texels it shows, in texels
};

// The quads of a shaped line, sorted by page (one draw per page), every
// page they use touched for this frame. Glyphs the atlas cannot hold are
// left out (the atlas's Error says why).
OGLVIEW_API std::vector<TGlyphQuad> BuildQuads(TFontLibrary& library, TGlyphAtlas& atlas, const TShapedText& shaped);

}  // namespace text
