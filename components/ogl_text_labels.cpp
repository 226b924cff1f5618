#include "components/ogl_text_labels.h"

#include "components/text/text_error.h"

bool TTextLabels::Empty() const {
  for (const auto& page : world)
    if (!page.empty()) return false;
  for (const auto& page : screen)
    if (!page.empty()) return false;
  return true;
}

std::vector<TBatchRange> BatchRanges(const TTextLabels& labels) {
  std::vector<TBatchRange> ranges;
  size_t first = 0;
  for (int kind = 0; kind < 2; ++kind) {
    const auto& batches = kind == 0 ? labels.world : labels.screen;
    for (size_t page = 0; page < batches.size(); ++page) {
      if (batches[page].empty()) continue;
      ranges.push_back({kind, page, first, batches[page].size()});
      first += batches[page].size();
    }
  }
  return ranges;
}

const std::vector<text::TGlyphQuad>& LayoutLabel(TTextLabelCache& cache, text::TGlyphAtlas& atlas,
                                                 const std::string& str, const text::TTextStyle& style) {
  const bool same = cache.atlas == &atlas && cache.epoch == atlas.Epoch() && cache.text == str &&
                    cache.style.font == style.font && cache.style.height == style.height &&
                    cache.style.scale == style.scale;
  if (same) {
    int last = -1;
    for (const text::TGlyphQuad& q : cache.quads)
      if (q.page != last) atlas.Touch(last = q.page);
    return cache.quads;
  }
  text::TFontLibrary& library = text::TFontLibrary::Shared();  // raises ETextError without fonts
  cache.text = str;
  cache.style = style;
  cache.shaped = text::ShapeText(library, style, str);
  const uint64_t before = atlas.Epoch();
  const std::string atlasError = atlas.Error();
  cache.quads = text::BuildQuads(library, atlas, cache.shaped);
  cache.error = cache.shaped.error;
  if (cache.error.empty() && atlas.Error() != atlasError) cache.error = atlas.Error();
  cache.atlas = &atlas;
  // Glyphs dropped while this line was placed may be others' (not its
  // own, which it touched): its quads stay good under the new epoch.
  cache.epoch = atlas.Epoch();
  (void)before;
  return cache.quads;
}

void AppendQuads(TTextLabels& labels, bool world, const std::vector<text::TGlyphQuad>& quads, float x, float y,
                 float z, const float rgba[4]) {
  auto& batches = world ? labels.world : labels.screen;
  const auto& pages = labels.atlas.Pages();
  if (batches.size() < pages.size()) batches.resize(pages.size());
  for (const text::TGlyphQuad& q : quads) {
    const text::TAtlasPage& page = pages[q.page];
    const float iw = 1.0f / float(page.width), ih = 1.0f / float(page.height);
    const TTextVertex a{x + q.x0, y + q.y0, z, q.u0 * iw, q.v0 * ih, rgba[0], rgba[1], rgba[2], rgba[3]};
    const TTextVertex b{x + q.x1, y + q.y0, z, q.u1 * iw, q.v0 * ih, rgba[0], rgba[1], rgba[2], rgba[3]};
    const TTextVertex c{x + q.x1, y + q.y1, z, q.u1 * iw, q.v1 * ih, rgba[0], rgba[1], rgba[2], rgba[3]};
    const TTextVertex d{x + q.x0, y + q.y1, z, q.u0 * iw, q.v1 * ih, rgba[0], rgba[1], rgba[2], rgba[3]};
    auto& out = batches[q.page];
    out.insert(out.end(), {a, b, c, a, c, d});
  }
}
