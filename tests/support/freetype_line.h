// A line of text rendered straight through FreeType, for comparing a
// label's pixels with: each character's glyph of the face at path, hinted
// and rendered at pixelSize, the pen advanced by whole pixels from left,
// the line's top (its ascender) at top, in a coverage image of width x
// height (values 0..255, row by row). Only characters one code unit long
// (ASCII) are drawn; the caller keeps the line inside the image.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include <gtest/gtest.h>

inline std::vector<int> FreeTypeLine(const std::string& path, int pixelSize, const std::string& line, int width,
                                     int height, int left, int top) {
  std::vector<int> coverage(size_t(width) * height, 0);
  FT_Library ft;
  FT_Init_FreeType(&ft);
  FT_Face face;
  EXPECT_EQ(FT_New_Face(ft, path.c_str(), 0, &face), 0) << path;
  if (!face) {
    FT_Done_FreeType(ft);
    return coverage;
  }
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
  const int baseline = top + int((face->size->metrics.ascender + 63) >> 6);
  int pen = left;
  for (char ch : line) {
    FT_Load_Glyph(face, FT_Get_Char_Index(face, FT_ULong(ch)), FT_LOAD_DEFAULT);
    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
    const FT_Bitmap& bm = face->glyph->bitmap;
    for (unsigned y = 0; y < bm.rows; ++y)
      for (unsigned x = 0; x < bm.width; ++x) {
        const int px = pen + face->glyph->bitmap_left + int(x), py = baseline - face->glyph->bitmap_top + int(y);
        EXPECT_TRUE(px >= 0 && py >= 0 && px < width && py < height) << px << "," << py;
        if (px >= 0 && py >= 0 && px < width && py < height)
          coverage[size_t(py) * width + px] = bm.buffer[y * unsigned(bm.pitch) + x];
      }
    pen += int(face->glyph->advance.x >> 6);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(ft);
  return coverage;
}
