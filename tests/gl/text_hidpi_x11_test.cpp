// Labels at a ScaleFactor of 2 (an X server whose resources set Xft.dpi to
// 192): a screen label's em of 16 logical pixels is rendered by FreeType at
// 32 pixels, crisp, at twice its logical position; not 16-pixel glyphs
// scaled up.
#include "components/ogl_text.h"
#include "components/text/font_library.h"
#include "tests/gl/gl_fixture.h"
#include "tests/support/freetype_line.h"
#include "tests/support/process.h"

namespace {

TEST(TextHiDpi, ScreenLabelIsRenderedAtThePixelSize) {
  PrivateDisplay server;
  ChildProcess xprop({"/usr/bin/xprop", "-root", "-format", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                      "Xft.dpi:\t192\n"});
  ProcessResult r = xprop.Wait(10000);
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  constexpr int kWidth = 150, kHeight = 40;  // logical
  GLScene s(kWidth, kHeight);
  s.view->SetBackgroundColor(0x000000);
  s.view->SetCamera(s.NewCamera());
  auto* label = new TOGLText(s.form);
  label->SetText("Hello");
  label->Font()->SetName("DejaVu Sans");
  label->Font()->SetHeight(-16);
  label->Font()->SetColor(0xFFFFFF);
  label->SetLeft(5);
  label->SetTop(6);
  label->SetView(s.view);
  s.form->Show();
  ASSERT_TRUE(s.Paint());
  ASSERT_EQ(s.view->ScaleFactor(), 2.0);
  const TBitmapData frame = s.view->CaptureFrame();
  ASSERT_EQ(frame.Width, 2 * kWidth);
  ASSERT_EQ(frame.Height, 2 * kHeight);
  ASSERT_EQ(label->TextError(), "");

  text::TFontRequest request;
  request.family = "DejaVu Sans";
  text::TFontLibrary& lib = text::TFontLibrary::Shared();
  const std::string path = lib.FacePath(lib.PrimaryFace(lib.Chain(request)));
  // A 16-pixel line scaled up has neither these edges nor these stems.
  const std::vector<int> want = FreeTypeLine(path, 32, "Hello", frame.Width, frame.Height, 10, 12);
  int worst = 0, inked = 0;
  for (int y = 0; y < frame.Height; ++y)
    for (int x = 0; x < frame.Width; ++x) {
      const int got = frame.Pixels[(size_t(y) * frame.Width + x) * 4];  // red: coverage, white on black
      worst = std::max(worst, std::abs(got - want[size_t(y) * frame.Width + x]));
      inked += want[size_t(y) * frame.Width + x] > 128;
    }
  EXPECT_LE(worst, 2) << "the label's pixels differ from FreeType's at 32 pixels";
  EXPECT_GT(inked, 150);
}

}  // namespace
