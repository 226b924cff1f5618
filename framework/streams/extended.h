// The 80-bit extended float of the form stream, as its bit pattern: a 64-bit
// mantissa with an explicit integer bit and a 16-bit sign-and-exponent
// (exponent bias 16383). Conversions to and from Single are done on the bits,
// so they are exact (widening) and correctly rounded (narrowing) on any CPU.
// The decimal text of a value is the shortest that reads back to the same
// bits; patterns that decimal cannot carry use a hex form.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/export.h"

// An 80-bit extended value as its two fields (see the file's description).
struct OGLVIEW_API TExtended80 {
  uint64_t mantissa = 0;      // bit 63 is the explicit integer bit
  uint16_t signExponent = 0;  // bit 15 sign, bits 0-14 biased exponent

  // The exponent's bias.
  static constexpr int kBias = 16383;
  // The exponent of infinities and NaNs.
  static constexpr uint16_t kMaxExponent = 0x7FFF;

  // The sign bit.
  bool Negative() const { return (signExponent & 0x8000) != 0; }
  // The biased exponent.
  uint16_t Exponent() const { return signExponent & 0x7FFF; }
  // Whether the value is a NaN.
  bool IsNaN() const;
  // Whether the value is an infinity.
  bool IsInfinite() const;
  // The same bits.
  bool operator==(const TExtended80&) const = default;

  // The ten stream bytes: mantissa little-endian, then sign-and-exponent.
  std::array<uint8_t, 10> Bytes() const;
  // The value of ten stream bytes.
  static TExtended80 FromBytes(const uint8_t* bytes);

  // Exact: every Single is an extended value. NaN payloads are kept.
  static TExtended80 FromSingle(float value);
  // Rounded to nearest, ties to even; overflow gives an infinity, underflow
  // a subnormal or zero; a NaN stays a (quiet) NaN with its payload's top bits.
  float ToSingle() const;

  // Through the C++ long double, the 80-bit x87 format on x86-64: exact there.
  // A NaN long double becomes the quiet NaN pattern with its sign.
  static TExtended80 FromLongDouble(long double value);
  // The value as a long double.
  long double ToLongDouble() const;
};

// Shortest decimal text (always with a '.' or an exponent) that reads back to
// the same bits; "$SSSS:MMMMMMMMMMMMMMMM" (sign-exponent and mantissa in hex)
// for infinities, NaNs and patterns that no decimal reproduces.
OGLVIEW_API std::string FormatExtended(TExtended80 value);
// Reads either form; nullopt when text is neither. Decimal text is rounded to
// nearest.
OGLVIEW_API std::optional<TExtended80> ParseExtended(std::string_view text);
