// The 80-bit extended values of the form stream: bytes, exact widening of
// Singles, correctly rounded narrowing, and the shortest decimal text.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "framework/streams/extended.h"

namespace {

TExtended80 Ext(uint16_t signExponent, uint64_t mantissa) { return {mantissa, signExponent}; }

// Random bit patterns of every class: normal, subnormal, zero, unnormal,
// infinities and NaNs, over the whole exponent range and near Single's.
TExtended80 RandomPattern(std::mt19937_64& rng) {
  uint64_t m = rng();
  uint16_t e;
  switch (rng() % 4) {
    case 0: e = uint16_t(rng()); break;
    case 1: e = uint16_t(16383 - 160 + rng() % 320); break;  // Single's range and just beyond
    case 2: e = uint16_t(rng() % 3); break;                    // subnormal and tiny
    default: e = uint16_t(0x7FFD + rng() % 3); break;          // huge, infinities, NaNs
  }
  if (rng() % 2) e |= 0x8000;
  if (e & 0x7FFF) m |= uint64_t(rng() % 8 != 0) << 63;  // mostly normal, some unnormal
  return {m, e};
}

}  // namespace

TEST(Extended, StreamBytesAreMantissaThenSignAndExponentLittleEndian) {
  auto b = TExtended80::FromSingle(1.0f).Bytes();
  std::array<uint8_t, 10> one{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
  EXPECT_EQ(b, one);
  auto back = TExtended80::FromBytes(b.data());
  EXPECT_EQ(back, TExtended80::FromSingle(1.0f));
  // -30: mantissa F0 00.., exponent 0x4003 with the sign bit.
  std::array<uint8_t, 10> minus30{0, 0, 0, 0, 0, 0, 0, 0xF0, 0x03, 0xC0};
  EXPECT_EQ(TExtended80::FromSingle(-30.0f).Bytes(), minus30);
}

TEST(Extended, EverySingleWidensExactlyAndNarrowsBackToItsOwnBits) {
  // Every exponent with several fractions, the subnormals, zeros, infinities, NaN payloads.
  std::vector<uint32_t> patterns = {0x00000000, 0x80000000, 0x00000001, 0x807FFFFF, 0x00400000,
                                    0x7F7FFFFF, 0x7F800000, 0xFF800000, 0x7FC00000, 0x7F800001,
                                    0xFFA5A5A5, 0x3DCCCCCD /* 0.1f */};
  for (uint32_t e = 1; e < 255; ++e)
    for (uint32_t f : {0u, 1u, 0x2AAAAAu, 0x7FFFFFu}) patterns.push_back((e << 23) | f);
  for (uint32_t bits : patterns) {
    float f = std::bit_cast<float>(bits);
    TExtended80 x = TExtended80::FromSingle(f);
    uint32_t back = std::bit_cast<uint32_t>(x.ToSingle());
    if (std::isnan(f)) {
      // A signalling NaN comes back quiet, with its payload and sign.
      EXPECT_EQ(back, bits | 0x400000u) << std::hex << bits;
      EXPECT_TRUE(x.IsNaN());
    } else {
      EXPECT_EQ(back, bits) << std::hex << bits;
      EXPECT_EQ(x.ToLongDouble(), static_cast<long double>(f)) << std::hex << bits;
    }
  }
  // Widened exactly: Single 0.1 is 0.100000001490116119384765625.
  EXPECT_EQ(TExtended80::FromSingle(0.1f).ToLongDouble(), 0.100000001490116119384765625L);
}

TEST(Extended, NarrowingRoundsLikeTheHardware) {
  // The x87 conversion of long double to float rounds to nearest, ties to
  // even, with overflow and underflow handled as IEEE 754 says.
  std::mt19937_64 rng(20240601);
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    TExtended80 x = RandomPattern(rng);
    if (x.IsNaN() || (x.Exponent() != 0 && !(x.mantissa >> 63))) continue;  // NaNs, unnormals
    float expected = static_cast<float>(x.ToLongDouble());
    ASSERT_EQ(std::bit_cast<uint32_t>(x.ToSingle()), std::bit_cast<uint32_t>(expected))
        << std::hex << x.signExponent << ":" << x.mantissa;
    ++checked;
  }
  EXPECT_GT(checked, 100000);
  // Ties: halfway between 1 and the next Single goes to even (1), the next
  // halfway point up (odd below) rounds up.
  EXPECT_EQ(Ext(0x3FFF, 0x8000008000000000ull).ToSingle(), 1.0f);
  EXPECT_EQ(Ext(0x3FFF, 0x8000018000000000ull).ToSingle(), std::nextafter(std::nextafter(1.0f, 2.0f), 2.0f));
  // Half the smallest subnormal goes to zero, a hair more to the smallest.
  EXPECT_EQ(std::bit_cast<uint32_t>(Ext(0x3FFF - 150, 0x8000000000000000ull).ToSingle()), 0u);
  EXPECT_EQ(std::bit_cast<uint32_t>(Ext(0x3FFF - 150, 0x8000000000000001ull).ToSingle()), 1u);
  EXPECT_TRUE(std::isinf(Ext(0x3FFF + 128, 0x8000000000000000ull).ToSingle()));
}

TEST(Extended, LongDoubleConversionsKeepEveryFiniteValue) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 100000; ++i) {
    TExtended80 x = RandomPattern(rng);
    if (x.IsNaN() || x.IsInfinite() || (x.Exponent() != 0 && !(x.mantissa >> 63))) continue;
    if (x.Exponent() == 0 && (x.mantissa >> 63)) continue;  // pseudo-denormal: normal value, other bits
    ASSERT_EQ(TExtended80::FromLongDouble(x.ToLongDouble()), x) << std::hex << x.signExponent << ":" << x.mantissa;
  }
  EXPECT_EQ(TExtended80::FromLongDouble(-0.0L), Ext(0x8000, 0));
  EXPECT_TRUE(TExtended80::FromLongDouble(std::numeric_limits<long double>::quiet_NaN()).IsNaN());
}

TEST(Extended, TextIsTheShortestDecimalThatReadsBack) {
  struct Case {
    TExtended80 value;
    const char* text;
  };
  const Case cases[] = {
      {TExtended80::FromSingle(30.0f), "30.0"},
      {TExtended80::FromSingle(0.0f), "0.0"},
      {TExtended80::FromSingle(-0.0f), "-0.0"},
      {TExtended80::FromSingle(1.0f), "1.0"},
      {TExtended80::FromSingle(-13.5f), "-13.5"},
      {TExtended80::FromSingle(0.1f), "0.100000001490116119385"},
      {TExtended80::FromLongDouble(0.1L), "0.1"},
      {TExtended80::FromLongDouble(1e30L), "1e30"},
      {TExtended80::FromLongDouble(-2.5e-7L), "-2.5e-7"},
      {TExtended80::FromLongDouble(123456.0L), "123456.0"},
      {TExtended80::FromLongDouble(0.00001L), "0.00001"},
      {TExtended80::FromLongDouble(1e21L), "1e21"},
      // Patterns decimal cannot carry.
      {Ext(0x7FFF, 0x8000000000000000ull), "$7FFF:8000000000000000"},
      {Ext(0xFFFF, 0xC000000000000001ull), "$FFFF:C000000000000001"},
      {Ext(0x3FFF, 0x4000000000000000ull), "$3FFF:4000000000000000"},  // unnormal
      {Ext(0x0000, 0x8000000000000000ull), "$0000:8000000000000000"},  // pseudo-denormal
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatExtended(c.value), c.text);
    auto back = ParseExtended(c.text);
    ASSERT_TRUE(back.has_value()) << c.text;
    EXPECT_EQ(*back, c.value) << c.text;
  }
}

TEST(Extended, TextRoundTripsEveryBitPattern) {
  std::mt19937_64 rng(99);
  for (int i = 0; i < 10000; ++i) {
    TExtended80 x = RandomPattern(rng);
    std::string text = FormatExtended(x);
    ASSERT_TRUE(text.find_first_of(".e$") != std::string::npos) << text;
    auto back = ParseExtended(text);
    ASSERT_TRUE(back.has_value()) << text;
    ASSERT_EQ(*back, x) << text;
  }
}

TEST(Extended, ParsingRefusesWhatIsNotAFloat) {
  for (const char* bad : {"", "30", "-", ".", "1e", "1e+", "0x1p3", "inf", "nan", "1.0f", "1..0", "$7FFF",
                          "$7FFF:80000000", "$7FFG:8000000000000000", "1.0 "})
    EXPECT_FALSE(ParseExtended(bad).has_value()) << bad;
  EXPECT_EQ(ParseExtended("1e5000")->IsInfinite(), true);  // rounded to nearest: beyond the largest
  EXPECT_EQ(*ParseExtended("5."), TExtended80::FromSingle(5.0f));
  EXPECT_EQ(*ParseExtended("+.5"), TExtended80::FromSingle(0.5f));
}
