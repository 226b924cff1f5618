#include "components/text/glyph_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>
#include <cstring>

namespace text {

namespace {

constexpr int kPadding = 1;  // empty texels around each glyph (no bleeding when filtered)

uint64_t Key(int face, int pixelSize, uint32_t glyph) {
  return (uint64_t(uint16_t(face)) << 48) | (uint64_t(uint16_t(pixelSize)) << 32) | glyph;
}

}  // namespace

void TGlyphAtlas::Grow(TAtlasPage& p) {
  const int w = p.width * 2, h = p.height * 2;
  std::vector<uint8_t> pixels(size_t(w) * h, 0);
  for (int row = 0; row < p.height; ++row)
    std::memcpy(&pixels[size_t(row) * w], &p.pixels[size_t(row) * p.width], size_t(p.width));
  p.pixels = std::move(pixels);
  p.width = w;
  p.height = h;
  p.dirty = true;  // glyphs keep their texels: the epoch stays
}

bool TGlyphAtlas::PlaceOn(TAtlasPage& p, int w, int h, int* x, int* y) {
  for (;;) {
    // The lowest shelf it fits in, not wasting more than half a shelf.
    for (TAtlasPage::Shelf& s : p.shelves) {
      if (h <= s.height && h * 2 >= s.height && s.x + w <= p.width) {
        *x = s.x;
        *y = s.y;
        s.x += w;
        return true;
      }
    }
    const int top = p.shelves.empty() ? 0 : p.shelves.back().y + p.shelves.back().height;
    if (top + h <= p.height && w <= p.width) {
      p.shelves.push_back({top, h, w});
      *x = 0;
      *y = top;
      return true;
    }
    if (p.width >= limits_.maxPageSize) break;
    Grow(p);
  }
  // A full page of the largest size: any shelf tall enough, however much
  // of it the glyph leaves empty.
  for (TAtlasPage::Shelf& s : p.shelves) {
    if (h <= s.height && s.x + w <= p.width) {
      *x = s.x;
      *y = s.y;
      s.x += w;
      return true;
    }
  }
  return false;
}

bool TGlyphAtlas::Place(int w, int h, int* page, int* x, int* y) {
  if (w > limits_.maxPageSize || h > limits_.maxPageSize) return false;
  for (int i = 0; i < int(pages_.size()); ++i)
    if (PlaceOn(pages_[i], w, h, x, y)) {
      *page = i;
      return true;
    }
  if (int(pages_.size()) < limits_.maxPages) {
    TAtlasPage p;
    p.width = p.height = std::min(limits_.firstPageSize, limits_.maxPageSize);
    p.pixels.assign(size_t(p.width) * p.height, 0);
    pages_.push_back(std::move(p));
    *page = int(pages_.size()) - 1;
    return PlaceOn(pages_.back(), w, h, x, y);
  }
  // Every page is full: empty the one drawn from longest ago, unless it
  // was drawn from in this frame (its quads are still to be drawn).
  int oldest = 0;
  for (int i = 1; i < int(pages_.size()); ++i)
    if (pages_[i].lastUsed < pages_[oldest].lastUsed) oldest = i;
  TAtlasPage& victim = pages_[oldest];
  if (victim.lastUsed == frame_) return false;
  std::erase_if(glyphs_, [&](const auto& entry) { return entry.second.page == oldest; });
  std::fill(victim.pixels.begin(), victim.pixels.end(), 0);
  victim.shelves.clear();
  victim.dirty = true;
  ++epoch_;
  *page = oldest;
  return PlaceOn(victim, w, h, x, y);
}

const TAtlasGlyph* TGlyphAtlas::Glyph(TFontLibrary& library, int face, int pixelSize, uint32_t glyph) {
  const uint64_t key = Key(face, pixelSize, glyph);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  FT_Face f = library.SizedFace(face, pixelSize);
  if (FT_Load_Glyph(f, glyph, FT_LOAD_DEFAULT) || FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL)) {
    error_ = "Text: FreeType cannot render glyph " + std::to_string(glyph) + " of '" + library.FacePath(face) + "'";
    return nullptr;
  }
  const FT_Bitmap& bm = f->glyph->bitmap;
  TAtlasGlyph placed;
  placed.left = f->glyph->bitmap_left;
  placed.top = f->glyph->bitmap_top;
  placed.width = int(bm.width);
  placed.height = int(bm.rows);
  if (placed.width > 0 && placed.height > 0) {
    int page = 0, x = 0, y = 0;
    if (!Place(placed.width + kPadding, placed.height + kPadding, &page, &x, &y)) {
      error_ = "Text: the glyph atlas cannot hold a glyph of " + std::to_string(placed.width) + "x" +
               std::to_string(placed.height) + " pixels (" + std::to_string(limits_.maxPages) + " pages of " +
               std::to_string(limits_.maxPageSize) + " pixels, all in use)";
      return nullptr;
    }
    TAtlasPage& p = pages_[page];
    for (int row = 0; row < placed.height; ++row) {
      const unsigned char* src = bm.buffer + ptrdiff_t(row) * bm.pitch;
      uint8_t* dst = &p.pixels[size_t(y + row) * p.width + x];
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        for (int col = 0; col < placed.width; ++col) dst[col] = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
      } else {
        std::memcpy(dst, src, size_t(placed.width));
      }
    }
    p.dirty = true;
    placed.page = page;
    placed.x = x;
    placed.y = y;
  }
  return &glyphs_.emplace(key, placed).first->second;
}

std::vector<TGlyphQuad> BuildQuads(TFontLibrary& library, TGlyphAtlas& atlas, const TShapedText& shaped) {
  std::vector<TGlyphQuad> quads;
  std::vector<TAtlasGlyph> places;
  quads.reserve(shaped.glyphs.size());
  places.reserve(shaped.glyphs.size());
  for (const TPlacedGlyph& g : shaped.glyphs) {
    const TAtlasGlyph* a = atlas.Glyph(library, g.face, shaped.pixelSize, g.glyph);
    if (!a || a->page < 0) continue;
    atlas.Touch(a->page);
    places.push_back(*a);
    TGlyphQuad q;
    q.page = a->page;
    q.x0 = float(g.x + a->left);
    q.y0 = float(g.y - a->top);
    q.x1 = q.x0 + float(a->width);
    q.y1 = q.y0 + float(a->height);
    quads.push_back(q);
  }
  for (std::size_t i = 0; i < quads.size(); ++i) {
    const TAtlasGlyph& a = places[i];
    quads[i].u0 = float(a.x);
    quads[i].v0 = float(a.y);
    quads[i].u1 = float(a.x + a.width);
    quads[i].v1 = float(a.y + a.height);
  }
  std::stable_sort(quads.begin(), quads.end(), [](const TGlyphQuad& a, const TGlyphQuad& b) { return a.page < b.page; });
  return quads;
}

}  // namespace text
