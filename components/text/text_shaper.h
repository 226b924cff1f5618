// Shaping one line of text: UTF-8 decoded (U+FFFD for bad bytes), the
// Unicode bidirectional algorithm's levels and visual order through fribidi,
// each character's face through the font chain (combining marks keep their
// base's face), and HarfBuzz shaping every run of one face and direction
// (kerning, ligatures, marks, Arabic joining) with the whole line as
// context. The result is glyphs at whole-pixel pen positions, left to right
// on the screen, and the line's metrics. Checks the limits of a label (its
// length, its height) and names the property at fault. No GL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "components/text/font_library.h"
#include "platform/export.h"

namespace text {

// What a label is drawn with.
struct OGLVIEW_API TTextStyle {
  TFontRequest font;    // the family and style
  int height = -11;     // as TFont.Height: negative = em size in pixels, positive = cell height
  double scale = 1.0;   // pixels per unit (the window's ScaleFactor)
};

// The most code points a label draws; the rest is cut off with an error.
inline constexpr std::size_t kMaxTextLength = 4096;
// The largest |Font.Height| in pixels at scale 1 (larger ones are clamped).
inline constexpr int kMaxFontHeight = 256;

// One glyph of a shaped line.
struct OGLVIEW_API TPlacedGlyph {
  int face = 0;         // the face in the library
  uint32_t glyph = 0;   // the glyph's index in that face
  int x = 0, y = 0;     // its origin in pixels from the line's start on the baseline, y down
  uint32_t cluster = 0; // the first code point it draws, counted in the line without control characters
};

// A shaped line.
struct OGLVIEW_API TShapedText {
  std::vector<TPlacedGlyph> glyphs;  // left to right as shown
  int pixelSize = 0;                 // the em size the glyphs are rendered at (0: nothing drawn)
  int width = 0;                     // the pen's advance over the line, in pixels
  int ascent = 0, descent = 0;       // above and below the baseline, in pixels (both >= 0)
  std::string error;                 // empty, or what was refused or clamped ("Text: Font.Height ...")
};

// The em size in pixels that style's height asks for on face (the chain's
// first), clamped to the limits; *error says what was clamped. 0 refuses.
OGLVIEW_API int EmPixelSize(TFontLibrary& library, int face, const TTextStyle& style, std::string* error);

// Shapes utf8 as one line in style. Control characters draw nothing.
OGLVIEW_API TShapedText ShapeText(TFontLibrary& library, const TTextStyle& style, std::string_view utf8);

}  // namespace text
