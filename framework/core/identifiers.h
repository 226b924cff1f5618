// The identifier rules of component names, property names and the form
// text: a letter or '_' first, then letters, digits and '_' (ASCII only).
#pragma once

#include <string_view>

// Whether c may start an identifier: an ASCII letter or '_'.
constexpr bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
// Whether c may follow the first character: a letter, a digit or '_'.
constexpr bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

// One identifier.
constexpr bool IsValidIdent(std::string_view s) {
  if (s.empty() || !IsIdentStart(s[0])) return false;
  for (char c : s.substr(1))
    if (!IsIdentChar(c)) return false;
  return true;
}

// Identifiers joined by dots ("Fog.Color.Color").
constexpr bool IsDottedIdent(std::string_view s) {
  bool start = true;
  for (char c : s) {
    if (start) {
      if (!IsIdentStart(c)) return false;
      start = false;
    } else if (c == '.') {
      start = true;
    } else if (!IsIdentChar(c)) {
      return false;
    }
  }
  return !start;
}
