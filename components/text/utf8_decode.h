// Decoding UTF-8 into code points for shaping. Each maximal ill-formed
// subsequence (a stray continuation byte, a truncated or overlong sequence,
// a surrogate, a value past U+10FFFF) becomes one U+FFFD, as Unicode
// recommends, so a bad byte never swallows the good text after it. Needs
// nothing but the C++ library.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace text {

// The code points of utf8, at most limit of them; *truncated (when given)
// says whether more followed.
OGLVIEW_API std::u32string DecodeUtf8(std::string_view utf8, std::size_t limit, bool* truncated = nullptr);

}  // namespace text
