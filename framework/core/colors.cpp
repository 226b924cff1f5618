/*
 * Converts colours between their values, their identifiers and plain RGB. Both name lookups scan
 * one table, so a name added there works in both directions. ColorToRGB does not use the names: it
 * resolves system colours through a second table and reorders the bytes of the rest.
 */
#include "framework/core/colors.h"

#include <iterator>

#include "framework/core/object.h"

namespace {

struct ColorName {
  TColor color;
  const char* name;
};
// Scanned from the top, so the first entry wins if two share a value.
const ColorName kColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"}, {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"}, {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"}, {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
    {clNone, "clNone"}, {clDefault, "clDefault"},
};

// This desktop's system colours, by system colour index.
const uint32_t kSystemRGB[] = {
    0xC8C8C8, 0x3A6EA5, 0x0A246A, 0x808080, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0xFFFFFF, 0xD4D0C8, 0xD4D0C8, 0x808080, 0x0A246A, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x808080, 0x000000, 0xD4D0C8, 0xFFFFFF,
};
}  // namespace

// Returns null for a colour without a name, so callers must test the result before using it as a
// string.
const char* ColorToIdent(TColor color) {
  for (const ColorName& c : kColorNames)
    if (c.color == color) return c.name;
  return nullptr;
}

// Knows only the names in the table: a colour written as a number gives nullopt.
std::optional<TColor> IdentToColor(std::string_view ident) {
  for (const ColorName& c : kColorNames)
    if (SameText(c.name, ident)) return c.color;
  return std::nullopt;
}

// The result is 0xRRGGBB, while a TColor keeps red in its lowest byte.
uint32_t ColorToRGB(TColor color) {
  uint32_t c = uint32_t(color);
  // A top byte of 0x80 marks a system colour with its index in the low byte: 0x80000005 gives
  // entry 5, 0xFFFFFF. An index past the table, such as 21, gives black.
  if ((c & 0xFF000000u) == 0x80000000u) {
    uint32_t index = c & 0xFF;
    return index < std::size(kSystemRGB) ? kSystemRGB[index] : 0;
  }
  // Swaps red and blue and drops the top byte: 0x00112233 becomes 0x332211.
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
