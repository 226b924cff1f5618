#include "components/text/text_shaper.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <fribidi.h>

#include <algorithm>
#include <cmath>

#include "components/text/utf8_decode.h"

namespace text {

namespace {

bool IsMark(char32_t cp) {
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), cp)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return true;
    default:
      return cp == 0x200D;  // a zero-width joiner stays with what it joins
  }
}

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

struct Run {
  int start = 0, length = 0;  // logical range in the line
  int face = 0;
  bool rtl = false;
};

}  // namespace

int EmPixelSize(TFontLibrary& library, int face, const TTextStyle& style, std::string* error) {
  int height = style.height;
  if (height == 0) {
    *error = "Text: Font.Height 0 draws nothing (negative: em size in pixels; positive: cell height)";
    return 0;
  }
  if (std::abs(height) > kMaxFontHeight) {
    *error = "Text: Font.Height " + std::to_string(height) + " is out of range; drawn at " +
             std::to_string(height < 0 ? -kMaxFontHeight : kMaxFontHeight) + " (at most " +
             std::to_string(kMaxFontHeight) + " pixels)";
    height = height < 0 ? -kMaxFontHeight : kMaxFontHeight;
  }
  double em = -height;
  if (height > 0) {
    // A cell height: the em is the part of it the face's em takes.
    FT_Face f = library.SizedFace(face, 64);
    const double cell = double(f->ascender - f->descender);
    em = cell > 0 ? height * double(f->units_per_EM) / cell : height;
  }
  const double scale = std::isfinite(style.scale) && style.scale > 0 ? std::min(style.scale, 8.0) : 1.0;
  return std::max(1, static_cast<int>(std::lround(em * scale)));
}

TShapedText ShapeText(TFontLibrary& library, const TTextStyle& style, std::string_view utf8) {
  TShapedText out;
  const int chain = library.Chain(style.font);
  const int primary = library.PrimaryFace(chain);
  out.pixelSize = EmPixelSize(library, primary, style, &out.error);
  if (out.pixelSize == 0) return out;
  {
    FT_Face f = library.SizedFace(primary, out.pixelSize);
    out.ascent = static_cast<int>((f->size->metrics.ascender + 63) >> 6);
    out.descent = static_cast<int>((-f->size->metrics.descender + 63) >> 6);
  }

  bool truncated = false;
  std::u32string decoded = DecodeUtf8(utf8, kMaxTextLength, &truncated);
  if (truncated)
    out.error = "Text: Text is longer than " + std::to_string(kMaxTextLength) +
                " characters; the rest is not drawn";
  std::u32string line;
  line.reserve(decoded.size());
  for (char32_t cp : decoded)
    if (!IsControl(cp)) line.push_back(cp);
  const int n = static_cast<int>(line.size());
  if (n == 0) return out;

  // Bidirectional levels and the visual order (map[visual] = logical).
  std::vector<FriBidiChar> chars(line.begin(), line.end());
  std::vector<FriBidiCharType> types(n);
  std::vector<FriBidiBracketType> brackets(n);
  std::vector<FriBidiLevel> levels(n);
  std::vector<FriBidiStrIndex> map(n);
  fribidi_get_bidi_types(chars.data(), n, types.data());
  fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
  FriBidiParType base = FRIBIDI_PAR_ON;
  bool bidiOk = fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) != 0;
  for (int i = 0; i < n; ++i) map[i] = i;
  if (bidiOk)
    bidiOk = fribidi_reorder_line(0, types.data(), n, 0, base, levels.data(), nullptr, map.data()) != 0;
  if (!bidiOk) std::fill(levels.begin(), levels.end(), FriBidiLevel(0));
  if (!bidiOk)
    for (int i = 0; i < n; ++i) map[i] = i;

  // Each character's face; marks stay on their base's face where it has them.
  std::vector<int> faceOf(n);
  for (int i = 0; i < n; ++i) {
    faceOf[i] = library.FaceFor(chain, line[i]);
    if (i > 0 && faceOf[i] != faceOf[i - 1] && IsMark(line[i]) && library.HasGlyph(faceOf[i - 1], line[i]))
      faceOf[i] = faceOf[i - 1];
  }

  // Runs in visual order: neighbours on the screen of one level and face
  // that are neighbours in the text too.
  std::vector<Run> runs;
  for (int v = 0; v < n;) {
    const int l = map[v];
    const bool rtl = levels[l] & 1;
    int lo = l, hi = l, w = v + 1;
    while (w < n) {
      const int next = map[w];
      if (levels[next] != levels[l] || faceOf[next] != faceOf[l]) break;
      if (rtl ? next != lo - 1 : next != hi + 1) break;
      lo = std::min(lo, next);
      hi = std::max(hi, next);
      ++w;
    }
    runs.push_back({lo, hi - lo + 1, faceOf[l], rtl});
    v = w;
  }

  hb_buffer_t* buffer = hb_buffer_create();
  hb_position_t pen = 0;  // 1/64 pixel
  for (const Run& run : runs) {
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(line.data()), n,
                        static_cast<unsigned>(run.start), run.length);
    hb_buffer_set_direction(buffer, run.rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    hb_font_t* font = library.ShapingFont(run.face, out.pixelSize);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned g = 0; g < count; ++g) {
      TPlacedGlyph placed;
      placed.face = run.face;
      placed.glyph = info[g].codepoint;
      placed.cluster = info[g].cluster;
      placed.x = static_cast<int>(std::lround((pen + pos[g].x_offset) / 64.0));
      placed.y = -static_cast<int>(std::lround(pos[g].y_offset / 64.0));
      out.glyphs.push_back(placed);
      pen += pos[g].x_advance;
    }
  }
  hb_buffer_destroy(buffer);
  out.width = static_cast<int>(std::lround(pen / 64.0));
  return out;
}

}  // namespace text
