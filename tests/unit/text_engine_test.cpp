// The text engine without GL: a line's glyphs from the atlas against the
// same string rendered directly with FreeType, the bidirectional order of a
// mixed Arabic and Latin line, a combining mark on its base, fallback for a
// missing family and per character, bad UTF-8, the limits and the atlas's
// bounds, and a machine whose fontconfig finds no fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "components/text/glyph_atlas.h"
#include "components/text/text_error.h"
#include "components/text/text_shaper.h"
#include "components/text/utf8_decode.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace text;

// A coverage bitmap with its baseline origin at (ox, oy).
struct Canvas {
  int width, height, ox, oy;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(width) * height, 0);
  void Put(int x, int y, uint8_t v) {
    ASSERT_TRUE(x >= 0 && y >= 0 && x < width && y < height) << x << "," << y;
    pixels[size_t(y) * width + x] = std::max(pixels[size_t(y) * width + x], v);
  }
};

// The line drawn from the atlas's pages as a renderer draws its quads.
Canvas FromAtlas(TFontLibrary& lib, TGlyphAtlas& atlas, const TShapedText& shaped) {
  Canvas c{shaped.width + 40, shaped.ascent + shaped.descent + 20, 20, shaped.ascent + 10};
  for (const TGlyphQuad& q : BuildQuads(lib, atlas, shaped)) {
    const TAtlasPage& page = atlas.Pages()[q.page];
    const int u = int(q.u0), v = int(q.v0);
    for (int y = 0; y < int(q.y1 - q.y0); ++y)
      for (int x = 0; x < int(q.x1 - q.x0); ++x)
        c.Put(c.ox + int(q.x0) + x, c.oy + int(q.y0) + y, page.pixels[size_t(v + y) * page.width + u + x]);
  }
  return c;
}

// The same string straight through FreeType: each character's glyph of the
// face, hinted and rendered, at the pen advanced by whole pixels.
Canvas Direct(const std::string& path, int pixelSize, const std::u32string& s, const Canvas& like) {
  Canvas c{like.width, like.height, like.ox, like.oy};
  FT_Library ft;
  FT_Init_FreeType(&ft);
  FT_Face face;
  EXPECT_EQ(FT_New_Face(ft, path.c_str(), 0, &face), 0);
  FT_Set_Pixel_Sizes(face, 0, pixelSize);
  int pen = 0;
  for (char32_t ch : s) {
    FT_Load_Glyph(face, FT_Get_Char_Index(face, ch), FT_LOAD_DEFAULT);
    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
    const FT_Bitmap& bm = face->glyph->bitmap;
    for (unsigned y = 0; y < bm.rows; ++y)
      for (unsigned x = 0; x < bm.width; ++x)
        c.Put(c.ox + pen + face->glyph->bitmap_left + int(x), c.oy - face->glyph->bitmap_top + int(y),
              bm.buffer[y * bm.pitch + x]);
    pen += int(face->glyph->advance.x >> 6);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(ft);
  return c;
}

TTextStyle Style(const char* family, int height = -16) {
  TTextStyle s;
  s.font.family = family;
  s.height = height;
  return s;
}

TEST(TextEngine, LineFromTheAtlasIsWhatFreeTypeDrawsDirectly) {
  TFontLibrary& lib = TFontLibrary::Shared();
  for (int height : {-11, -16, -23}) {
    TGlyphAtlas atlas;
    const TShapedText shaped = ShapeText(lib, Style("DejaVu Sans", height), "Hello, world 42");
    EXPECT_EQ(shaped.error, "");
    ASSERT_EQ(shaped.pixelSize, -height);
    const Canvas got = FromAtlas(lib, atlas, shaped);
    const Canvas want = Direct(lib.FacePath(shaped.glyphs.at(0).face), shaped.pixelSize, U"Hello, world 42", got);
    EXPECT_EQ(got.pixels, want.pixels) << "height " << height;
    EXPECT_GT(std::count_if(got.pixels.begin(), got.pixels.end(), [](uint8_t v) { return v > 128; }), 50);
  }
}

TEST(TextEngine, ArabicAndLatinRunsInVisualOrder) {
  TFontLibrary& lib = TFontLibrary::Shared();
  // Logical: "abc " 0-3, the Arabic word 4-7, " def" 8-11.
  const TShapedText shaped = ShapeText(lib, Style("DejaVu Sans"), "abc \u0633\u0644\u0627\u0645 def");
  std::vector<TPlacedGlyph> glyphs = shaped.glyphs;
  ASSERT_GE(glyphs.size(), 10u);
  for (size_t i = 1; i < glyphs.size(); ++i) EXPECT_LE(glyphs[i - 1].x, glyphs[i].x);
  std::vector<uint32_t> clusters;
  for (const TPlacedGlyph& g : glyphs) clusters.push_back(g.cluster);
  const std::vector<uint32_t> head(clusters.begin(), clusters.begin() + 4);
  const std::vector<uint32_t> tail(clusters.end() - 4, clusters.end());
  EXPECT_EQ(head, (std::vector<uint32_t>{0, 1, 2, 3}));
  EXPECT_EQ(tail, (std::vector<uint32_t>{8, 9, 10, 11}));
  // Right to left: the word's last letter leftmost, its first rightmost.
  const std::vector<uint32_t> word(clusters.begin() + 4, clusters.end() - 4);
  ASSERT_GE(word.size(), 3u);
  EXPECT_EQ(word.front(), 7u);
  EXPECT_EQ(word.back(), 4u);
  EXPECT_TRUE(std::is_sorted(word.rbegin(), word.rend()));
  // Joined forms, not the isolated ones the character map gives.
  const FT_Face face = lib.SizedFace(glyphs[5].face, shaped.pixelSize);
  EXPECT_NE(glyphs.back().glyph, 0u);
  EXPECT_NE(glyphs[4 + word.size() - 1].glyph, FT_Get_Char_Index(face, 0x0633));
}

TEST(TextEngine, CombiningMarkSitsOnItsBase) {
  TFontLibrary& lib = TFontLibrary::Shared();
  TGlyphAtlas atlas;
  // q has no precomposed form with an acute, so the mark stays a glyph of its own.
  const TShapedText alone = ShapeText(lib, Style("DejaVu Sans", -32), "q");
  const TShapedText marked = ShapeText(lib, Style("DejaVu Sans", -32), "q\u0301");
  ASSERT_EQ(marked.glyphs.size(), 2u);
  EXPECT_EQ(marked.width, alone.width) << "the mark takes no room of its own";
  const std::vector<TGlyphQuad> quads = BuildQuads(lib, atlas, marked);
  ASSERT_EQ(quads.size(), 2u);
  const TGlyphQuad& base = quads[0].y0 > quads[1].y0 ? quads[0] : quads[1];
  const TGlyphQuad& mark = quads[0].y0 > quads[1].y0 ? quads[1] : quads[0];
  const float centre = (mark.x0 + mark.x1) / 2;
  EXPECT_GT(centre, base.x0);
  EXPECT_LT(centre, base.x1);
  EXPECT_LE(mark.y1, base.y0 + 1) << "above the base";
}

TEST(TextEngine, MissingFamilyAndMissingCharactersFallBack) {
  TFontLibrary& lib = TFontLibrary::Shared();
  const TShapedText missing = ShapeText(lib, Style("No Such Family 42"), "abc");
  const TShapedText dejavu = ShapeText(lib, Style("DejaVu Sans"), "abc");
  EXPECT_EQ(missing.error, "");
  ASSERT_EQ(missing.glyphs.size(), 3u);
  EXPECT_EQ(lib.FacePath(missing.glyphs[0].face), lib.FacePath(dejavu.glyphs[0].face));
  // DejaVu Serif has no Arabic: the word comes from a face that has it.
  const TShapedText mixed = ShapeText(lib, Style("DejaVu Serif"), "ab \u0633\u0644\u0627\u0645");
  ASSERT_GE(mixed.glyphs.size(), 5u);
  const int serif = mixed.glyphs[0].face;
  EXPECT_NE(lib.FacePath(serif).find("Serif"), std::string::npos);
  const TPlacedGlyph& arabic = mixed.glyphs.back();
  EXPECT_NE(arabic.face, serif);
  EXPECT_NE(arabic.glyph, 0u) << "drawn, not the missing-glyph box";
}

TEST(TextEngine, BadUtf8BecomesOneReplacementPerBadSequence) {
  struct Case { const char* bytes; std::u32string want; };
  const Case cases[] = {
      {"a\x80" "b", U"a\uFFFDb"},
      {"\xE2\x82", U"\uFFFD"},                       // cut short
      {"\xE2\x82" "A", U"\uFFFDA"},
      {"\xC0\xAF", U"\uFFFD\uFFFD"},                 // overlong
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},       // a surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xF0\x9F\x98" "x", U"\uFFFDx"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00E9\u20AC\U0001F600"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes, 100), c.want) << c.bytes;
  TFontLibrary& lib = TFontLibrary::Shared();
  const TShapedText shaped = ShapeText(lib, Style("DejaVu Sans"), "a\xFF" "b");
  ASSERT_EQ(shaped.glyphs.size(), 3u);
  EXPECT_EQ(shaped.glyphs[1].glyph, FT_Get_Char_Index(lib.SizedFace(shaped.glyphs[1].face, 16), 0xFFFD));
  EXPECT_NE(shaped.glyphs[1].glyph, 0u);
}

TEST(TextEngine, LimitsNameTheProperty) {
  TFontLibrary& lib = TFontLibrary::Shared();
  const TShapedText zero = ShapeText(lib, Style("DejaVu Sans", 0), "abc");
  EXPECT_EQ(zero.pixelSize, 0);
  EXPECT_TRUE(zero.glyphs.empty());
  EXPECT_NE(zero.error.find("Font.Height 0"), std::string::npos) << zero.error;
  const TShapedText huge = ShapeText(lib, Style("DejaVu Sans", -100000), "a");
  EXPECT_EQ(huge.pixelSize, kMaxFontHeight);
  EXPECT_NE(huge.error.find("Font.Height -100000"), std::string::npos) << huge.error;
  const TShapedText longText = ShapeText(lib, Style("DejaVu Sans"), std::string(1000000, 'x'));
  EXPECT_EQ(longText.glyphs.size(), kMaxTextLength);
  EXPECT_NE(longText.error.find("Text is longer"), std::string::npos) << longText.error;
}

TEST(TextEngine, AtlasGrowsAndEvictsWithinItsBounds) {
  TFontLibrary& lib = TFontLibrary::Shared();
  TGlyphAtlas atlas({32, 128, 2});
  std::string all;
  for (char c = '!'; c <= '~'; ++c) all += c;
  uint64_t epoch = atlas.Epoch();
  int evictions = 0;
  for (int height = 10; height < 30; ++height) {
    atlas.BeginFrame();
    const TShapedText shaped = ShapeText(lib, Style("DejaVu Sans", -height), all.substr(0, 12));
    const std::vector<TGlyphQuad> quads = BuildQuads(lib, atlas, shaped);
    EXPECT_EQ(quads.size(), 12u) << atlas.Error();
    if (atlas.Epoch() != epoch) ++evictions;
    epoch = atlas.Epoch();
    ASSERT_LE(atlas.Pages().size(), 2u);
    for (const TAtlasPage& p : atlas.Pages()) ASSERT_LE(p.width, 128);
  }
  EXPECT_GT(evictions, 0);
  EXPECT_LT(atlas.GlyphCount(), 20u * 12u) << "glyphs were dropped to make room";
  // More than two full pages in one frame: what does not fit is left out, said so.
  atlas.BeginFrame();
  const TShapedText big = ShapeText(lib, Style("DejaVu Sans", -60), all);
  EXPECT_LT(BuildQuads(lib, atlas, big).size(), big.glyphs.size());
  EXPECT_NE(atlas.Error().find("glyph atlas cannot hold"), std::string::npos) << atlas.Error();
}

TEST(TextEngine, NoFontconfigFontsIsAClearError) {
  TempDir dir("text_no_fonts");
  const std::string conf = (dir / "fonts.conf").string();
  std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  ScopedEnv env("FONTCONFIG_FILE", conf.c_str());
  try {
    TFontLibrary lib;
    FAIL() << "no error";
  } catch (const ETextError& e) {
    EXPECT_NE(std::string(e.what()).find("Text: fontconfig found no fonts"), std::string::npos) << e.what();
  }
}

}  // namespace
