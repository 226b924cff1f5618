// The demo form's picture read inside the process, on both backends: the
// frame GL1 draws, captured before it is presented. Under Wine a child GL
// window is drawn into a hidden offscreen X window whose copy into the form
// never shows on Xvfb, so the picture can only be read from inside; the X11
// end-to-end suite reads the same picture from the screen.
//
// Corners exactly the background green, the golden cube in the middle (red
// over green over blue, the material's hue), and a picture that changes as
// the cube turns.
#include <gtest/gtest.h>

#include <memory>

#include "demo/main_form.h"
#include "framework/core/fpu.h"
#include "framework/windowing/forms.h"
#include "tests/gl/gl_fixture.h"

namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

Rgb At(const TBitmapData& p, int x, int y) {
  const uint8_t* px = p.Pixel(x, y);
  return {px[0], px[1], px[2]};
}

TEST(DemoPictureInProcess, GoldenCubeOnGreenThatTurns) {
  PrivateDisplay display;
  Angle = 0;
  auto app = std::make_unique<TApplication>();
  Set8087CW(kDefault8087CW);
  app->Initialize();
  Application->CreateForm(Form1);
  ASSERT_NE(Form1, nullptr);
  Form1->Timer1->SetEnabled(false);
  Form1->Show();
  ASSERT_TRUE(Form1->GL1->IsContextValid()) << Form1->GL1->ContextError();

  TBitmapData first = Form1->GL1->CaptureFrame();
  ASSERT_EQ(first.Width, 290);
  ASSERT_EQ(first.Height, 290);
  const Rgb green{0, 128, 0};
  for (auto [x, y] : {std::pair{0, 0}, {289, 0}, {0, 289}, {289, 289}}) EXPECT_EQ(At(first, x, y), green);
  Rgb middle = At(first, 145, 145);
  EXPECT_NE(middle, green);
  EXPECT_GE(middle.r, middle.g);
  EXPECT_GT(middle.g, middle.b);

  for (int i = 0; i < 10; ++i) Form1->Timer1->Timer();
  TBitmapData turned = Form1->GL1->CaptureFrame();
  ASSERT_EQ(turned.Pixels.size(), first.Pixels.size());
  EXPECT_NE(turned.Pixels, first.Pixels) << "the picture did not change as the cube turned";
  app.reset();
  Form1 = nullptr;
}

}  // namespace
