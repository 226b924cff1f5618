#include "components/text/font_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <fontconfig/fontconfig.h>
#include <hb-ft.h>

#include <cstdlib>
#include <unordered_map>

#include "components/text/text_error.h"

namespace text {

struct TFontLibrary::Face {
  std::string path;
  FT_Face ft = nullptr;
  hb_font_t* hb = nullptr;
  int pixelSize = 0;
  ~Face() {
    if (hb) hb_font_destroy(hb);
    if (ft) FT_Done_Face(ft);
  }
};

// One font of fontconfig's sorted list: where it is, what it covers, and
// its face once opened.
struct TFontLibrary::ChainEntry {
  std::string path;
  int index = 0;
  FcCharSet* charset = nullptr;
  int face = -1;
};

struct TFontLibrary::FontChain {
  std::vector<ChainEntry> entries;
  std::unordered_map<char32_t, int> faceOf;  // code point -> face, as found
  ~FontChain() {
    for (ChainEntry& e : entries)
      if (e.charset) FcCharSetDestroy(e.charset);
  }
};

namespace {

// Fallback candidates kept per chain: enough for any script on a machine's
// fonts, bounded so that a machine with thousands of fonts costs no more.
constexpr int kMaxChainFonts = 64;


#ifdef _WIN32
// A Windows machine has no fontconfig configuration of its own (fontconfig
// would look for one beside the program, say on stderr that there is none
// and fall back): unless FONTCONFIG_FILE or FONTCONFIG_PATH names one, the
// fonts are the system's fonts folder and the user's, cached in the user's
// local application data, and a machine without DejaVu Sans gets the
// system's own sans-serif faces in its place.
constexpr const char* kWindowsConfig = R"(<?xml version="1.0"?>
<fontconfig>
  <dir>WINDOWSFONTDIR</dir>
  <dir>WINDOWSUSERFONTDIR</dir>
  <cachedir>LOCAL_APPDATA_FONTCONFIG_CACHE</cachedir>
  <alias>
    <family>DejaVu Sans</family>
    <accept><family>Segoe UI</family><family>Arial</family><family>Tahoma</family></accept>
  </alias>
</fontconfig>
)";
constexpr const char* kNoFonts = "Text: fontconfig found no fonts (none in the Windows fonts folders, or none "
                                 "in the configuration FONTCONFIG_FILE or FONTCONFIG_PATH names)";
#else
constexpr const char* kNoFonts = "Text: fontconfig found no fonts (no configuration, or no font folders in it); "
                                 "install fonts-dejavu-core and fontconfig's configuration";
#endif

// fontconfig's configuration with its fonts, or null.
FcConfig* LoadConfig() {
#ifdef _WIN32
  const char* file = std::getenv("FONTCONFIG_FILE");
  const char* path = std::getenv("FONTCONFIG_PATH");
  if ((!file || !*file) && (!path || !*path)) {
    FcConfig* config = FcConfigCreate();
    if (config && FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kWindowsConfig), FcTrue) &&
        FcConfigBuildFonts(config))
      return config;
    if (config) FcConfigDestroy(config);
    return nullptr;
  }
#endif
  return FcInitLoadConfigAndFonts();
}

}  // namespace

TFontLibrary::TFontLibrary() {
  FcConfig* config = LoadConfig();
  FcFontSet* fonts = config ? FcConfigGetFonts(config, FcSetSystem) : nullptr;
  if (!fonts || fonts->nfont == 0) {
    if (config) FcConfigDestroy(config);
    throw ETextError(kNoFonts);
  }
  config_ = config;
  FT_Library ft = nullptr;
  if (FT_Error err = FT_Init_FreeType(&ft)) {
    FcConfigDestroy(config);
    config_ = nullptr;
    throw ETextError("Text: FreeType failed to start (error " + std::to_string(err) + ")");
  }
  ft_ = ft;
}

TFontLibrary::~TFontLibrary() {
  chains_.clear();
  faces_.clear();
  if (ft_) FT_Done_FreeType(static_cast<FT_Library>(ft_));
  if (config_) FcConfigDestroy(static_cast<FcConfig*>(config_));
}

TFontLibrary& TFontLibrary::Shared() {
  static std::unique_ptr<TFontLibrary> shared;
  if (!shared) shared = std::make_unique<TFontLibrary>();
  return *shared;
}

int TFontLibrary::Chain(const TFontRequest& request) {
  if (auto it = chainIndex_.find(request); it != chainIndex_.end()) return it->second;
  FcConfig* config = static_cast<FcConfig*>(config_);
  FcPattern* pattern = FcPatternCreate();
  if (!request.family.empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family.c_str()));
  // The default family right after the asked one: a family the machine
  // lacks gives DejaVu Sans rather than whatever sans-serif means here.
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kDefaultFamily));
  FcPatternAddInteger(pattern, FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcFontSet* set = FcFontSort(config, pattern, FcTrue, nullptr, &result);
  FcPatternDestroy(pattern);
  auto chain = std::make_unique<FontChain>();
  for (int i = 0; set && i < set->nfont && static_cast<int>(chain->entries.size()) < kMaxChainFonts; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    ChainEntry entry;
    entry.path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &entry.index);
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &charset) == FcResultMatch)
      entry.charset = FcCharSetCopy(charset);
    chain->entries.push_back(std::move(entry));
  }
  if (set) FcFontSetDestroy(set);
  if (chain->entries.empty())
    throw ETextError("Text: fontconfig has no font for family '" + request.family + "'");
  const int id = static_cast<int>(chains_.size());
  chains_.push_back(std::move(chain));
  chainIndex_.emplace(request, id);
  return id;
}

int TFontLibrary::OpenFace(const std::string& path, int index) {
  if (auto it = faceIndex_.find({path, index}); it != faceIndex_.end()) return it->second;
  auto face = std::make_unique<Face>();
  face->path = path;
  if (FT_Error err = FT_New_Face(static_cast<FT_Library>(ft_), path.c_str(), index, &face->ft))
    throw ETextError("Text: FreeType cannot open font '" + path + "' (error " + std::to_string(err) + ")");
  FT_Select_Charmap(face->ft, FT_ENCODING_UNICODE);
  const int id = static_cast<int>(faces_.size());
  faces_.push_back(std::move(face));
  faceIndex_.emplace(std::make_pair(path, index), id);
  return id;
}

int TFontLibrary::PrimaryFace(int chain) {
  ChainEntry& first = chains_.at(chain)->entries.front();
  if (first.face < 0) first.face = OpenFace(first.path, first.index);
  return first.face;
}

int TFontLibrary::FaceFor(int chain, char32_t cp) {
  FontChain& c = *chains_.at(chain);
  if (auto it = c.faceOf.find(cp); it != c.faceOf.end()) return it->second;
  int found = -1;
  for (ChainEntry& e : c.entries) {
    if (!e.charset || !FcCharSetHasChar(e.charset, cp)) continue;
    if (e.face < 0) e.face = OpenFace(e.path, e.index);
    found = e.face;
    break;
  }
  if (found < 0) found = PrimaryFace(chain);
  c.faceOf.emplace(cp, found);
  return found;
}

bool TFontLibrary::HasGlyph(int face, char32_t cp) {
  return FT_Get_Char_Index(faces_.at(face)->ft, cp) != 0;
}

FT_Face TFontLibrary::SizedFace(int face, int pixelSize) {
  Face& f = *faces_.at(face);
  if (f.pixelSize != pixelSize) {
    if (FT_Error err = FT_Set_Pixel_Sizes(f.ft, 0, static_cast<FT_UInt>(pixelSize)))
      throw ETextError("Text: font '" + f.path + "' has no size " + std::to_string(pixelSize) +
                       " pixels (error " + std::to_string(err) + ")");
    f.pixelSize = pixelSize;
    if (f.hb) hb_ft_font_changed(f.hb);
  }
  return f.ft;
}

hb_font_t* TFontLibrary::ShapingFont(int face, int pixelSize) {
  SizedFace(face, pixelSize);
  Face& f = *faces_.at(face);
  if (!f.hb) {
    f.hb = hb_ft_font_create_referenced(f.ft);
    // Hinted advances, as the glyphs are rendered, so pen positions fall on
    // whole pixels and the label is as crisp as FreeType draws it.
    hb_ft_font_set_load_flags(f.hb, FT_LOAD_DEFAULT);
  }
  return f.hb;
}

std::string TFontLibrary::FacePath(int face) const { return faces_.at(face)->path; }

}  // namespace text
