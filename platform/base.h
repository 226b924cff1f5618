// The part of the platform layer below the window system: a program's named
// resources and the floating-point control word, which the stream libraries
// and the form converter need. Its library (platform_base) links no
// window-system or GL library; the window-system seam (platform/platform.h)
// includes this header and its library links this one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/error.h"
#include "platform/export.h"

namespace platform {

// ---- Resources ------------------------------------------------------------------------

// A named resource of the program's module. Win32: its RCDATA entry
// (FindResource/LoadResource), valid for the program's life. Linux programs
// have no resource section: nullopt (they register embedded bytes with the
// framework's resource registry instead).
OGLVIEW_API std::optional<std::span<const uint8_t>> FindModuleResource(const std::string& name);

// ---- Floating point -------------------------------------------------------------------

// Loads the x87 control word and masks the SSE exceptions to match.
OGLVIEW_API void SetFloatControlWord(uint16_t word);
// The x87 control word in effect.
OGLVIEW_API uint16_t GetFloatControlWord();

}  // namespace platform
