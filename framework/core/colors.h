// The colour-name table used when colours are stored by name, and the
// resolution of system colours to RGB for window backgrounds.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/core/types.h"

// The name of a colour in the colour-name table ("clWhite"), or nullptr.
const char* ColorToIdent(TColor color);
// The colour a name of the colour-name table stands for (case-insensitive),
// or nothing for a name that is not in it.
std::optional<TColor> IdentToColor(std::string_view ident);
// 0xRRGGBB for a colour, with system colours resolved to this desktop's.
uint32_t ColorToRGB(TColor color);
