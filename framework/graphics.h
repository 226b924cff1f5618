// Fonts and colours: TFont (stored with a form; no text is drawn here), the
// colour-name table used when colours are stored by name, and the
// resolution of system colours to RGB for window backgrounds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/persistent.h"

class TFont : public TPersistent {
  FW_CLASS(TFont)
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor v) { color_ = v; }
  int Height() const { return height_; }
  void SetHeight(int v) { height_ = v; }
  std::string Name() const { return name_; }
  void SetName(const std::string& v) { name_ = v; }
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles v) { style_ = v; }
  void Assign(TPersistent* source) override;

 private:
  TColor color_ = clWindowText;
  int height_ = -11;
  std::string name_ = "Sans";
  TFontStyles style_;
};

extern const TEnumInfo kFontStyleInfo;

// The name of a colour in the colour-name table ("clWhite"), or nullptr.
const char* ColorToIdent(TColor color);
std::optional<TColor> IdentToColor(std::string_view ident);
// 0xRRGGBB for a colour, with system colours resolved to this desktop's.
uint32_t ColorToRGB(TColor color);
