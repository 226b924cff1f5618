#include "components/text/utf8_decode.h"

namespace text {

std::u32string DecodeUtf8(std::string_view s, std::size_t limit, bool* truncated) {
  std::u32string out;
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n && out.size() < limit) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    // The lead byte says how many continuation bytes follow and the range
    // the second byte must lie in (which rules out overlong forms,
    // surrogates and values past U+10FFFF at the first bad byte).
    int more = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp = 0;
    if (b >= 0xC2 && b <= 0xDF) { more = 1; cp = b & 0x1F; }
    else if (b == 0xE0) { more = 2; cp = b & 0x0F; lo = 0xA0; }
    else if (b >= 0xE1 && b <= 0xEC) { more = 2; cp = b & 0x0F; }
    else if (b == 0xED) { more = 2; cp = b & 0x0F; hi = 0x9F; }
    else if (b >= 0xEE && b <= 0xEF) { more = 2; cp = b & 0x0F; }
    else if (b == 0xF0) { more = 3; cp = b & 0x07; lo = 0x90; }
    else if (b >= 0xF1 && b <= 0xF3) { more = 3; cp = b & 0x07; }
    else if (b == 0xF4) { more = 3; cp = b & 0x07; hi = 0x8F; }
    else {
      out.push_back(U'\uFFFD');  // a continuation byte or an invalid lead
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < more; ++k, ++j) {
      const unsigned char c = j < n ? static_cast<unsigned char>(s[j]) : 0;
      if (j >= n || c < lo || c > hi) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
      lo = 0x80;
      hi = 0xBF;
    }
    out.push_back(ok ? cp : U'\uFFFD');
    i = j;  // past the valid prefix: the byte that broke it starts afresh
  }
  if (truncated) *truncated = i < n;
  return out;
}

}  // namespace text
