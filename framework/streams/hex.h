// Hexadecimal digits for the stream code: the text form's $hex integers,
// binary data and float patterns, and \xNN in messages.
#pragma once

#include <cstdint>
#include <string>

// 0 to 15, or -1 for a character that is no hex digit.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends value as digits upper-case hex digits, leading zeros included.
inline void AppendHex(std::string& out, uint64_t value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 15];
}
