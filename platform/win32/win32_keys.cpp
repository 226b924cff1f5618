// Win32 keys: our key codes are the Windows virtual-key codes, so a key
// translates to itself when platform/keys.h names it and to 0 otherwise;
// the text a press types comes from the WM_CHAR messages TranslateMessage
// posts right behind it (win32_events.cpp). Also UTF-8 <-> UTF-16.
#include "platform/win32/win32_internal.h"

namespace platform::win32 {

TKey win32_KeyCode(WPARAM vk) {
  auto in = [vk](WPARAM low, WPARAM high) { return vk >= low && vk <= high; };
  bool named = vk == vkBack || vk == vkTab || vk == vkReturn || in(vkShift, vkCapital) || vk == vkEscape ||
               in(vkSpace, vkDown) || in(vkSnapshot, vkDelete) || in(vk0, vk9) || in(vkA, vkApps) ||
               in(vkNumpad0, vkAdd) || in(vkSubtract, vkDivide) || in(vkF1, vkF12) || in(vkNumLock, vkScroll) ||
               in(vkOemSemicolon, vkOemGrave) || in(vkOemOpenBracket, vkOemQuote);
  return named ? TKey(vk) : 0;
}

std::wstring win32_Wide(const std::string& text) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring out(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n);
  return out;
}

std::string win32_Utf8(const wchar_t* text, int length) {
  if (length <= 0) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace platform::win32
