// BuildPaletteEntries: the 256 palette entries for a surface format's channel
// layout, checked against an integer reference of the spreading formula, with
// the twelve system colours of the 3-3-2 layout. No display needed.
//
// Ties cannot occur: x * 255 / mask is never exactly n + 1/2, since the mask
// (2^bits - 1) is odd and would then have to divide x * 255 exactly. So the
// ties-to-even rule has no case to test here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/ogl_view.h"

namespace {

using platform::PaletteEntry;
using platform::SurfaceFormat;

SurfaceFormat Layout(uint8_t depth, uint8_t rBits, uint8_t rShift, uint8_t gBits, uint8_t gShift,
                             uint8_t bBits, uint8_t bShift) {
  SurfaceFormat pfd;
  pfd.needsPalette = true;
  pfd.indexed = true;
  pfd.colorBits = depth;
  pfd.redBits = rBits;
  pfd.redShift = rShift;
  pfd.greenBits = gBits;
  pfd.greenShift = gShift;
  pfd.blueBits = bBits;
  pfd.blueShift = bShift;
  return pfd;
}

// round(x * 255 / mask), in integers.
uint8_t Spread(unsigned index, unsigned bits, unsigned shift) {
  const unsigned mask = (1u << bits) - 1u;
  const unsigned x = (index >> shift) & mask;
  const unsigned q = x * 255u / mask, r = x * 255u % mask;
  return uint8_t(2 * r > mask ? q + 1 : q);
}

PaletteEntry Reference(unsigned i, const SurfaceFormat& p) {
  return {Spread(i, p.redBits, p.redShift), Spread(i, p.greenBits, p.greenShift),
          Spread(i, p.blueBits, p.blueShift), 0};
}

std::string Text(const PaletteEntry& e) {
  return "(" + std::to_string(e.red) + ", " + std::to_string(e.green) + ", " + std::to_string(e.blue) +
         ", flags " + std::to_string(e.flags) + ")";
}

struct Override {
  unsigned index;
  PaletteEntry colour;
};
const Override kOverrides[] = {
    {3, {128, 0, 0, 0}},      {24, {0, 128, 0, 0}},     {27, {128, 128, 0, 0}},   {64, {0, 0, 128, 0}},
    {67, {128, 0, 128, 0}},   {88, {0, 128, 128, 0}},   {173, {192, 192, 192, 0}}, {181, {192, 220, 192, 0}},
    {236, {166, 202, 240, 0}}, {247, {255, 246, 240, 0}}, {164, {160, 160, 164, 0}}, {91, {128, 128, 128, 0}},
};

const Override* OverrideAt(unsigned i) {
  for (const Override& o : kOverrides)
    if (o.index == i) return &o;
  return nullptr;
}

TEST(PaletteEntries, Layout332GetsTheSystemColours) {
  const SurfaceFormat pfd = Layout(8, 3, 0, 3, 3, 2, 6);
  const std::vector<PaletteEntry> entries = BuildPaletteEntries(pfd);
  ASSERT_EQ(entries.size(), 256u);
  EXPECT_EQ(Text(entries[0]), Text({0, 0, 0, 0}));
  EXPECT_EQ(Text(entries[255]), Text({255, 255, 255, 0}));
  EXPECT_EQ(Text(entries[7]), Text({255, 0, 0, 0}));
  EXPECT_EQ(Text(entries[3]), Text({128, 0, 0, 0}));
  for (unsigned i = 0; i < 256; ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    const Override* o = OverrideAt(i);
    EXPECT_EQ(Text(entries[i]), Text(o ? o->colour : Reference(i, pfd)));
  }
}

// Before the override entry 3 holds 3 * 255 / 7 = 109.29, rounded to 109: a
// 3-2-3 layout has the same red channel and keeps its computed entries.
TEST(PaletteEntries, OtherEightBitLayoutsKeepTheirComputedEntries) {
  EXPECT_EQ(Spread(3, 3, 0), 109);
  struct Case {
    const char* what;
    SurfaceFormat pfd;
  };
  const Case cases[] = {
      {"3-2-3", Layout(8, 3, 0, 2, 3, 3, 5)},
      {"2-3-3", Layout(8, 2, 0, 3, 2, 3, 5)},
      {"3-3-2 shifted blue first", Layout(8, 3, 2, 3, 5, 2, 0)},
      {"3-3-2 but a 2-bit red", Layout(8, 2, 0, 3, 3, 2, 6)},
      {"3-3-2 but a 3-bit blue", Layout(8, 3, 0, 3, 3, 3, 6)},
      {"1-1-1", Layout(8, 1, 0, 1, 1, 1, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<PaletteEntry> entries = BuildPaletteEntries(c.pfd);
    ASSERT_EQ(entries.size(), 256u);
    for (unsigned i = 0; i < 256; ++i) {
      SCOPED_TRACE("entry " + std::to_string(i));
      EXPECT_EQ(Text(entries[i]), Text(Reference(i, c.pfd)));
    }
  }
  EXPECT_EQ(Text(BuildPaletteEntries(Layout(8, 3, 0, 2, 3, 3, 5))[3]), Text({109, 0, 0, 0}));
}

// Each channel width from 1 to 8 bits, rounded to nearest.
TEST(PaletteEntries, EveryChannelWidthRoundsToNearest) {
  for (uint8_t bits = 1; bits <= 8; ++bits) {
    SCOPED_TRACE(std::to_string(bits) + " bits");
    const SurfaceFormat pfd = Layout(8, bits, 0, bits, 0, bits, 0);
    const std::vector<PaletteEntry> entries = BuildPaletteEntries(pfd);
    ASSERT_EQ(entries.size(), 256u);
    for (unsigned i = 0; i < 256; ++i) {
      ASSERT_EQ(entries[i].red, Spread(i, bits, 0)) << "entry " << i;
      ASSERT_EQ(entries[i].green, entries[i].red) << "entry " << i;
      ASSERT_EQ(entries[i].blue, entries[i].red) << "entry " << i;
    }
    EXPECT_EQ(entries[(1u << bits) - 1].red, 255);
  }
}

TEST(PaletteEntries, OtherDepthsGiveZeroEntries) {
  const SurfaceFormat layouts[] = {
      Layout(4, 1, 0, 2, 1, 1, 3),
      Layout(16, 5, 0, 6, 5, 5, 11),
      Layout(0, 2, 0, 3, 2, 3, 5),
  };
  for (const SurfaceFormat& pfd : layouts) {
    SCOPED_TRACE(std::to_string(pfd.colorBits) + " bits");
    const std::vector<PaletteEntry> entries = BuildPaletteEntries(pfd);
    ASSERT_EQ(entries.size(), 256u);
    for (unsigned i = 0; i < 256; ++i) EXPECT_EQ(Text(entries[i]), Text({0, 0, 0, 0})) << "entry " << i;
  }
}

}  // namespace
