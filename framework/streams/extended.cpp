// 80-bit extended values: bit-level conversions and the shortest decimal text.
#include "framework/streams/extended.h"

#include "framework/streams/hex.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr uint64_t kIntegerBit = 0x8000000000000000ull;
constexpr uint64_t kQuietBit = 0x4000000000000000ull;

std::string HexForm(TExtended80 v) {
  std::string out = "$";
  AppendHex(out, v.signExponent, 4);
  out += ':';
  AppendHex(out, v.mantissa, 16);
  return out;
}

std::optional<TExtended80> ParseHexForm(std::string_view t) {
  if (t.size() != 22 || t[0] != '$' || t[5] != ':') return std::nullopt;
  TExtended80 v;
  for (size_t i = 1; i < 5; ++i) {
    int d = HexDigitValue(t[i]);
    if (d < 0) return std::nullopt;
    v.signExponent = uint16_t((v.signExponent << 4) | unsigned(d));
  }
  for (size_t i = 6; i < 22; ++i) {
    int d = HexDigitValue(t[i]);
    if (d < 0) return std::nullopt;
    v.mantissa = (v.mantissa << 4) | uint64_t(d);
  }
  return v;
}

// [-+]digits[.digits][(e|E)[-+]digits] with a '.' or an exponent; also
// ".5" and "5." forms.
bool IsDecimalFloat(std::string_view t) {
  size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
  size_t digits = 0;
  bool point = false, exponent = false;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    point = true;
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    exponent = true;
    ++i;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    size_t expDigits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == t.size() && (point || exponent);
}

// Digits and decimal exponent of "%.*Le" output: "-1.2345e+06" gives
// negative, "12345", 6.
struct Scientific {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

Scientific SplitScientific(const char* s) {
  Scientific out;
  if (*s == '-') out.negative = true, ++s;
  for (; *s && *s != 'e'; ++s)
    if (*s >= '0' && *s <= '9') out.digits += *s;
  if (*s == 'e') out.exponent = std::atoi(s + 1);
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  return out;
}

std::string Layout(const Scientific& s) {
  std::string out = s.negative ? "-" : "";
  const std::string& d = s.digits;
  int e = s.exponent;
  if (e >= -5 && e <= 20) {
    if (e >= 0) {
      size_t intLen = size_t(e) + 1;
      std::string intPart = d.substr(0, std::min(intLen, d.size()));
      if (intPart.size() < intLen) intPart.append(intLen - intPart.size(), '0');
      std::string frac = d.size() > intLen ? d.substr(intLen) : "0";
      out += intPart + "." + frac;
    } else {
      out += "0." + std::string(size_t(-e - 1), '0') + d;
    }
  } else {
    out += d.substr(0, 1);
    if (d.size() > 1) out += "." + d.substr(1);
    out += "e" + std::to_string(e);
  }
  return out;
}
}  // namespace

bool TExtended80::IsNaN() const { return Exponent() == kMaxExponent && (mantissa << 1) != 0; }
bool TExtended80::IsInfinite() const { return Exponent() == kMaxExponent && (mantissa << 1) == 0; }

std::array<uint8_t, 10> TExtended80::Bytes() const {
  std::array<uint8_t, 10> b{};
  for (int i = 0; i < 8; ++i) b[size_t(i)] = uint8_t(mantissa >> (8 * i));
  b[8] = uint8_t(signExponent);
  b[9] = uint8_t(signExponent >> 8);
  return b;
}

TExtended80 TExtended80::FromBytes(const uint8_t* bytes) {
  TExtended80 v;
  for (int i = 7; i >= 0; --i) v.mantissa = (v.mantissa << 8) | bytes[i];
  v.signExponent = uint16_t(bytes[8] | (bytes[9] << 8));
  return v;
}

TExtended80 TExtended80::FromSingle(float value) {
  uint32_t b = std::bit_cast<uint32_t>(value);
  uint16_t sign = (b >> 31) ? 0x8000 : 0;
  uint32_t exp = (b >> 23) & 0xFF;
  uint32_t frac = b & 0x7FFFFF;
  if (exp == 0xFF) return {kIntegerBit | (uint64_t(frac) << 40), uint16_t(sign | kMaxExponent)};
  if (exp == 0) {
    if (frac == 0) return {0, sign};
    // Subnormal: frac * 2^-149, normalised so that the integer bit is set.
    int lz = std::countl_zero(uint64_t(frac));
    return {uint64_t(frac) << lz, uint16_t(sign | (63 - 149 - lz + kBias))};
  }
  return {uint64_t(0x800000 | frac) << 40, uint16_t(sign | (int(exp) - 127 + kBias))};
}

float TExtended80::ToSingle() const {
  uint32_t sign = Negative() ? 0x80000000u : 0;
  int exp = Exponent();
  if (exp == kMaxExponent) {
    if ((mantissa << 1) == 0) return std::bit_cast<float>(sign | 0x7F800000u);
    uint32_t payload = uint32_t(mantissa >> 40) & 0x7FFFFF;
    return std::bit_cast<float>(sign | 0x7F800000u | 0x400000u | payload);
  }
  if (mantissa == 0) return std::bit_cast<float>(sign);
  // value = m * 2^e with m normalised to have bit 63 set.
  int lz = std::countl_zero(mantissa);
  uint64_t m = mantissa << lz;
  int e = (exp == 0 ? 1 : exp) - kBias - 63 - lz;
  // The weight of the result's last bit: 2^-23 of the leading bit for a
  // normal Single, never below the subnormal step 2^-149.
  int lsb = std::max(e + 40, -149);
  int shift = lsb - e;  // bits of m below the result's last bit, at least 40
  uint64_t q = 0;
  if (shift < 64) {
    q = m >> shift;
    uint64_t rest = m & ((uint64_t(1) << shift) - 1);
    uint64_t half = uint64_t(1) << (shift - 1);
    if (rest > half || (rest == half && (q & 1))) ++q;
  } else if (shift == 64) {
    if (m > kIntegerBit) q = 1;  // above half of the smallest step
  }
  // The leading bit of q, when present, carries into the exponent field.
  int64_t bits = (int64_t(lsb + 149) << 23) + int64_t(q);
  if (bits >= 0x7F800000) bits = 0x7F800000;
  return std::bit_cast<float>(sign | uint32_t(bits));
}

static_assert(LDBL_MANT_DIG == 64, "long double must be the 80-bit x87 format for exact conversions");

TExtended80 TExtended80::FromLongDouble(long double value) {
  uint16_t sign = std::signbit(value) ? 0x8000 : 0;
  if (std::isnan(value)) return {kIntegerBit | kQuietBit, uint16_t(sign | kMaxExponent)};
  if (std::isinf(value)) return {kIntegerBit, uint16_t(sign | kMaxExponent)};
  if (value == 0) return {0, sign};
  int exp2 = 0;
  long double fraction = std::frexp(std::fabs(value), &exp2);  // in [0.5, 1)
  uint64_t m = uint64_t(std::ldexp(fraction, 64));               // exact: 64 mantissa bits
  int e = exp2 - 1 + kBias;
  if (e <= 0) {
    int shift = 1 - e;
    m = shift >= 64 ? 0 : m >> shift;
    e = 0;
  }
  return {m, uint16_t(sign | e)};
}

long double TExtended80::ToLongDouble() const {
  int exp = Exponent();
  if (exp == kMaxExponent) {
    long double special = (mantissa << 1) == 0 ? HUGE_VALL : std::nanl("");
    return Negative() ? -special : special;
  }
  long double v = std::ldexp(static_cast<long double>(mantissa), (exp == 0 ? 1 : exp) - kBias - 63);
  return Negative() ? -v : v;
}

std::string FormatExtended(TExtended80 value) {
  if (value.Exponent() == TExtended80::kMaxExponent) return HexForm(value);
  long double v = value.ToLongDouble();
  // Unnormal and pseudo-denormal patterns have no decimal of their own.
  if (!(TExtended80::FromLongDouble(v) == value)) return HexForm(value);
  // Correctly rounded output with more digits is never further away, so the
  // digit counts that read back form a range ending at 21 (always enough for
  // a 64-bit mantissa): search for its start.
  char buf[64];
  auto readsBack = [&](int digits) {
    std::snprintf(buf, sizeof buf, "%.*Le", digits - 1, v);
    return TExtended80::FromLongDouble(std::strtold(buf, nullptr)) == value;
  };
  int low = 1, high = 21;
  while (low < high) {
    int mid = (low + high) / 2;
    if (readsBack(mid)) high = mid;
    else low = mid + 1;
  }
  readsBack(low);
  return Layout(SplitScientific(buf));
}

std::optional<TExtended80> ParseExtended(std::string_view text) {
  if (!text.empty() && text[0] == '$') return ParseHexForm(text);
  if (!IsDecimalFloat(text)) return std::nullopt;
  std::string s(text);
  return TExtended80::FromLongDouble(std::strtold(s.c_str(), nullptr));
}
