// TFont: a form's font, stored with the form (no text is drawn here).
#pragma once

#include <string>

#include "framework/core/persistent.h"
#include "platform/export.h"

// Colour, height, name and style of a form's font.
class OGLVIEW_API TFont : public TPersistent {
  FW_CLASS(TFont, TPersistent)
  static TPublished<TFont> Published();
 public:
  // Text colour (default clWindowText).
  TColor Color() const { return color_; }
  // Sets the text colour.
  void SetColor(TColor v) { color_ = v; }
  // Height in pixels, negative for the character height (default -11).
  int Height() const { return height_; }
  // Sets the height.
  void SetHeight(int v) { height_ = v; }
  // Face name (default "Sans").
  std::string Name() const { return name_; }
  // Sets the face name.
  void SetName(const std::string& v) { name_ = v; }
  // Bold, italic, underline, strike-out.
  TFontStyles Style() const { return style_; }
  // Sets the styles.
  void SetStyle(TFontStyles v) { style_ = v; }
  // Copies another font's settings.
  void Assign(TPersistent* source) override;

 private:
  TColor color_ = clWindowText;
  int height_ = -11;
  std::string name_ = "Sans";
  TFontStyles style_;
};

// The value names of TFontStyle, for property tables.
extern OGLVIEW_API const TEnumInfo kFontStyleInfo;
