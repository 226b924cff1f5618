// The colour-name table used when colours are stored by name, and the
// resolution of system colours to RGB for window backgrounds.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/core/types.h"
#include "platform/export.h"

// The name of a colour in the colour-name table ("clWhite"), or nullptr.
OGLVIEW_API const char* ColorToIdent(TColor color);
// The colour a name of the colour-name table stands for (case-insensitive),
// or nothing for a name that is not in it.
OGLVIEW_API std::optional<TColor> IdentToColor(std::string_view ident);
// 0xRRGGBB for a colour, with system colours resolved to this desktop's.
OGLVIEW_API uint32_t ColorToRGB(TColor color);
