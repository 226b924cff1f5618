// The text form of a form stream, for people (review, diffs, debugging), and
// its conversion to and from the binary stream without looking at classes:
// every value carries its kind, so any well-formed stream converts.
//
//   object Form1: TForm1          a record: "object Name: Class" (or
//     Left = 291                  "object Class" without a name), one
//     Caption = 'Form1'           "Name = value" line per entry in stream
//     object Timer1: TTimer       order, child records, "end"; two spaces
//       Interval = 10             per level
//     end
//   end
//
// A value starts on the line of its "=" (lists, binary data and collections
// go on over the next lines). Values: integers in decimal (or $hex); floats always with a '.' or an
// exponent, the shortest text that reads back to the same 80-bit value, or
// "$SSSS:MMMMMMMMMMMMMMMM" (sign-exponent and mantissa in hex) for patterns
// decimal cannot carry; strings in single quotes with '' for a quote and #N
// for characters outside printable ASCII ('a'#13#10'b'); identifiers bare;
// False, True, nil; sets [a, b]; lists ( values ); binary data {hex bytes};
// collections < item [order] entries end ... >. A comment runs from "//" to
// the end of its line (outside quoted strings) and is ignored; the writer
// writes none.
//
// Binary to text to binary gives the same bytes for a stream whose integers
// are in their smallest kind and whose strings are short where they fit (every
// stream TBinaryWriter makes); values are kept exactly in any case. A value
// that text cannot show as it is (an identifier spelled False, True or nil, a
// name that is not an identifier) is an error, never a silent change.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/streams/stream_values.h"
#include "platform/export.h"

// True when data starts with the binary stream's signature "TPF0".
OGLVIEW_API bool HasFormSignature(std::span<const uint8_t> data);

// Which piece of a binary stream converted from text came from where in the
// text, so that an error found in the binary can be shown in the text.
class OGLVIEW_API TTextFormMap {
 public:
  // Notes that the bytes from binaryOffset on came from textOffset.
  void Add(size_t binaryOffset, size_t textOffset);
  // The text offset of the token that the byte at binaryOffset came from.
  size_t TextOffset(size_t binaryOffset) const;

 private:
  std::vector<std::pair<size_t, size_t>> pieces_;  // by binary offset, increasing
};

// The text form of a binary stream. Both conversions raise EStreamReadError
// naming the byte offset in the input (and the object path where there is
// one) for anything malformed; from text also the line and column.
OGLVIEW_API std::string FormBinaryToText(std::span<const uint8_t> binary);
// The binary stream of a text form; with map, where each piece came from.
OGLVIEW_API std::vector<uint8_t> FormTextToBinary(std::string_view text, TTextFormMap* map = nullptr);

// e, placed at offset in text: its line and column there.
OGLVIEW_API EStreamReadError ErrorInText(const EStreamReadError& e, std::string_view text, size_t offset);
