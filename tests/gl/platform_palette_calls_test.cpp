// The palette calls on a window of ours, the same on both backends: a
// palette made from entries is selected into the window's DC, realised and
// freed once; what is not a live palette of ours is neither selected nor
// freed. X11 palettes need an indexed default visual (a private 8-bit
// server); on Windows any screen takes them.
#include "tests/gl/gl_fixture.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

TEST(PlatformPaletteCalls, APaletteIsSelectedRealizedAndFreedOnce) {
#ifdef _WIN32
  PrivateDisplay screen;
#else
  PrivateDisplay screen({"-screen", "0", "640x480x8"});
#endif
  GLForm app(100, 80, "palette calls");
  app.form->HandleNeeded();
  const platform::WindowId dc = app.form->Handle();
  ASSERT_NE(dc, 0u);
  std::vector<platform::PaletteEntry> entries;
  for (int i = 0; i < 16; ++i) entries.push_back({uint8_t(i * 17), uint8_t(255 - i * 17), 128, 0});
  const platform::PaletteHandle palette = platform::CreatePalette(entries);
  ASSERT_NE(palette, 0u);
  EXPECT_TRUE(platform::SelectPalette(dc, palette, false));
  EXPECT_GE(platform::RealizePalette(dc), 0);
  EXPECT_TRUE(platform::DeletePalette(palette));
  // Freed: neither freed again nor selected (its handle may name another
  // object by now).
  EXPECT_FALSE(platform::DeletePalette(palette));
  EXPECT_FALSE(platform::SelectPalette(dc, palette, false));
  EXPECT_FALSE(platform::DeletePalette(0));
}

#ifdef _WIN32
// A GDI object of another kind is not a palette: it is left alone.
TEST(PlatformPaletteCalls, AnotherGdiObjectIsNoPalette) {
  GLForm app(100, 80, "palette calls");
  app.form->HandleNeeded();
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  ASSERT_NE(brush, nullptr);
  const auto handle = platform::PaletteHandle(reinterpret_cast<uintptr_t>(brush));
  EXPECT_FALSE(platform::SelectPalette(app.form->Handle(), handle, false));
  EXPECT_FALSE(platform::DeletePalette(handle));
  LOGBRUSH got{};
  EXPECT_EQ(GetObjectW(brush, sizeof got, &got), int(sizeof got)) << "the brush was deleted";
  EXPECT_EQ(got.lbColor, RGB(1, 2, 3));
  DeleteObject(brush);
}

// More entries than a GDI palette can count are refused, not cut short.
TEST(PlatformPaletteCalls, MoreEntriesThanAPaletteCountsAreRefused) {
  GLForm app(100, 80, "palette calls");
  const std::vector<platform::PaletteEntry> entries(0x10001, platform::PaletteEntry{1, 2, 3, 0});
  EXPECT_EQ(platform::CreatePalette(entries), 0u);
  const platform::PaletteHandle most = platform::CreatePalette({entries.begin(), entries.begin() + 0xFFFF});
  EXPECT_NE(most, 0u);
  EXPECT_TRUE(platform::DeletePalette(most));
}
#endif

}  // namespace
