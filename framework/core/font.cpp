/*
 * Publishes a font's four settings through a property table built on first use, each entry pairing
 * a getter with its setter, and copies those same settings between fonts.
 */
#include "framework/core/font.h"

#include "framework/core/props.h"

namespace {
const char* const kFontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
}  // namespace

const TEnumInfo kFontStyleInfo{"TFontStyle", kFontStyleNames};

TPublished<TFont> TFont::Published() {
  static const TPropInfo props[] = {
      props::Color<TFont, &TFont::Color, &TFont::SetColor>("Color"),
      props::Int<TFont, &TFont::Height, &TFont::SetHeight>("Height"),
      props::String<TFont, &TFont::Name, &TFont::SetName>("Name"),
      props::SetOf<TFont, &TFont::Style, &TFont::SetStyle>("Style", kFontStyleInfo),
  };
  return {{props}};
}

void TFont::Assign(TPersistent* source) {
  if (auto* f = dynamic_cast<TFont*>(source)) {
    color_ = f->color_;
    height_ = f->height_;
    name_ = f->name_;
    style_ = f->style_;
    return;
  }
  // Any source that is not a TFont, null included, is left to the inherited Assign.
  TPersistent::Assign(source);
}

