// TFont: a form's font, stored with the form (no text is drawn here).
#pragma once

#include <string>

#include "framework/core/persistent.h"

class TFont : public TPersistent {
  FW_CLASS(TFont, TPersistent)
  static TPublished<TFont> Published();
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
