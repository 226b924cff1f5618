// Named binary resources linked into the program, such as form definitions
// ("TFORM1"). On X11 a generated source registers its bytes at start-up with
// a TResourceRegistration; on Windows they are the program's RCDATA
// resources. Registered names are compared without regard to case.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/export.h"

// Registers data (which must outlive the program's use of it) under name,
// replacing an earlier resource of that name.
OGLVIEW_API void RegisterResource(std::string_view name, std::span<const uint8_t> data);
// The resource registered under name, or nothing.
OGLVIEW_API std::optional<std::span<const uint8_t>> FindResource(std::string_view name);

// A static object of this type registers a resource when the program starts.
struct OGLVIEW_API TResourceRegistration {
  // Registers data under name.
  TResourceRegistration(const char* name, std::span<const uint8_t> data) { RegisterResource(name, data); }
};
