// TFontLibrary: the fonts text is drawn with. fontconfig finds a family's
// faces (a family it lacks falls back to the default, DejaVu Sans, without
// error) and the faces to fall back on per character; FreeType opens them,
// each file once, and HarfBuzz shapes with them. A library made where
// fontconfig finds no fonts at all raises ETextError. One thread; no GL.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/export.h"

// FreeType's and HarfBuzz's handles, declared as their headers do, so that
// this header needs neither library's include paths.
struct FT_FaceRec_;
using FT_Face = FT_FaceRec_*;  // a FreeType face
struct hb_font_t;

namespace text {

// A family and style to draw with.
struct OGLVIEW_API TFontRequest {
  std::string family;  // a fontconfig family; empty for the default
  bool bold = false;   // a bold face
  bool italic = false; // an italic (or oblique) face
  auto operator<=>(const TFontRequest&) const = default;  // ordered, for the chains' index
};

// The family used when a request names none or one fontconfig lacks.
inline constexpr const char* kDefaultFamily = "DejaVu Sans";

// Faces found through fontconfig and opened with FreeType.
class OGLVIEW_API TFontLibrary {
 public:
  // Loads fontconfig's configuration and fonts; raises ETextError when it
  // finds no font (no configuration, or one without font folders).
  TFontLibrary();
  // Closes every face and the configuration.
  ~TFontLibrary();
  // One library owns its faces: neither copied nor assigned.
  TFontLibrary(const TFontLibrary&) = delete;
  TFontLibrary& operator=(const TFontLibrary&) = delete;  // as the copy constructor

  // The library the components share, made at first use; raises as the
  // constructor does (and again at the next call).
  static TFontLibrary& Shared();

  // The fallback chain of a request (an id for FaceFor), found once.
  int Chain(const TFontRequest& request);
  // The face that draws cp best in a chain: the first face that has it,
  // else the chain's first face (which draws its missing-glyph box).
  int FaceFor(int chain, char32_t cp);
  // The chain's first face.
  int PrimaryFace(int chain);
  // True when the face has a glyph for cp.
  bool HasGlyph(int face, char32_t cp);
  // The face set to the pixel size (its em), for metrics and rendering.
  FT_Face SizedFace(int face, int pixelSize);
  // The face's HarfBuzz font at that pixel size (positions in 1/64 pixel,
  // hinted advances as FreeType renders them).
  hb_font_t* ShapingFont(int face, int pixelSize);
  // The face's file, for messages and tests.
  std::string FacePath(int face) const;

 private:
  struct Face;
  struct ChainEntry;
  struct FontChain;
  int OpenFace(const std::string& path, int index);

  void* config_ = nullptr;  // FcConfig
  void* ft_ = nullptr;  // FT_Library
  std::vector<std::unique_ptr<Face>> faces_;
  std::map<std::pair<std::string, int>, int> faceIndex_;
  std::vector<std::unique_ptr<FontChain>> chains_;
  std::map<TFontRequest, int> chainIndex_;
};

}  // namespace text
