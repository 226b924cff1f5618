// Named resources of the program's module: RCDATA entries compiled in with
// windres, found with FindResource and mapped with LoadResource.
#include "platform/win32/win32_internal.h"

namespace platform {

std::optional<std::span<const uint8_t>> FindModuleResource(const std::string& name) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC info = FindResourceA(module, name.c_str(), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
  if (!info) return std::nullopt;
  HGLOBAL data = LoadResource(module, info);
  DWORD size = SizeofResource(module, info);
  const void* bytes = data ? LockResource(data) : nullptr;
  if (!bytes) throw Error("Win32: LoadResource(\"" + name + "\") failed: " + win32::win32_ErrorText(GetLastError()));
  return std::span<const uint8_t>(static_cast<const uint8_t*>(bytes), size);
}

}  // namespace platform
