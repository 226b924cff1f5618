// TOGLOffscreenView with no display: DISPLAY is unset (the CMake rule) and
// nothing opens an X connection (on Windows: nothing opens the platform). The demo's form is read and its scene drawn
// offscreen; the view follows size changes; bad sizes are refused; the view
// reads from a stream with its size and settings.
#include <gtest/gtest.h>

#include "components/ogl_offscreen_view.h"
#include "demo/main_form.h"
#include "framework/core/exceptions.h"
#include "framework/streams/binary_reader.h"
#include "framework/streams/text_form.h"
#include "framework/windowing/forms.h"
#include "platform/platform.h"
#include "tests/offscreen/no_display.h"

namespace {

bool Is(const uint8_t* p, uint8_t r, uint8_t g, uint8_t b) { return p[0] == r && p[1] == g && p[2] == b && p[3] == 255; }

TEST_F(NoDisplay, DrawsTheDemoFormsScene) {
  TApplication app;
  app.CreateForm(Form1);
  TOGLOffscreenView view(nullptr);
  view.AssignScene(*Form1->GL1);
  for (auto [w, h] : {std::pair{290, 290}, {580, 290}, {64, 64}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    view.SetSize(w, h);
    TBitmapData frame = view.CaptureFrame();
    ASSERT_EQ(frame.Width, w);
    ASSERT_EQ(frame.Height, h);
    EXPECT_TRUE(Is(frame.Pixel(0, 0), 0, 128, 0));
    EXPECT_TRUE(Is(frame.Pixel(w - 1, h - 1), 0, 128, 0));
    const uint8_t* centre = frame.Pixel(w / 2, h * 11 / 20);
    EXPECT_TRUE(centre[0] > 150 && centre[1] > 100 && centre[2] + 60 < centre[1]) << "no cube in the middle";
  }
  Form1 = nullptr;
}

TEST_F(NoDisplay, ReadsFromAStreamAndRefusesBadSizes) {
  TForm root(nullptr);
  ReadComponentStream(FormTextToBinary("object Root: TForm\n"
                                       "  object Shot: TOGLOffscreenView\n"
                                       "    BackgroundColor = clRed\n"
                                       "    Width = 40\n"
                                       "    Height = 30\n"
                                       "  end\n"
                                       "end\n"),
                      &root);
  auto* view = dynamic_cast<TOGLOffscreenView*>(root.FindComponent("Shot"));
  ASSERT_NE(view, nullptr);
  TBitmapData frame = view->CaptureFrame();  // no camera: the background alone
  ASSERT_EQ(frame.Width, 40);
  ASSERT_EQ(frame.Height, 30);
  for (int y = 0; y < 30; y += 29)
    for (int x = 0; x < 40; x += 13) EXPECT_TRUE(Is(frame.Pixel(x, y), 255, 0, 0)) << x << "," << y;

  for (auto [w, h] : {std::pair{0, 10}, {10, -1}, {16385, 1}, {1, 100000}}) {
    try {
      view->SetSize(w, h);
      ADD_FAILURE() << w << "x" << h << " accepted";
    } catch (const EInvalidOperation& e) {
      EXPECT_NE(e.Message().find("Shot: "), std::string::npos) << e.Message();
    }
    EXPECT_EQ(view->Width(), 40);
    EXPECT_EQ(view->Height(), 30);
  }
}

// A 32-bit process (the i686 Windows build) has no room for a 1 GiB picture:
// the capture says so, naming the view, before anything is drawn, and the
// view still draws at a size it can hold. A 64-bit process could draw it.
TEST_F(NoDisplay, APictureTooLargeForTheProcessIsAClearError) {
  if (sizeof(void*) > 4) GTEST_SKIP() << "a 64-bit process holds a 16384x16384 picture";
  TOGLOffscreenView view(nullptr);
  view.SetName("Big");
  view.SetSize(TOGLOffscreenView::kMaxSize, TOGLOffscreenView::kMaxSize);
  try {
    view.CaptureFrame();
    ADD_FAILURE() << "a 16384x16384 picture in a 32-bit process";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "Big: not enough memory for a 16384x16384 picture");
  }
  EXPECT_FALSE(view.IsContextValid()) << "a surface was made before the memory was there";
  view.SetSize(8, 8);
  EXPECT_EQ(view.CaptureFrame().Width, 8);
}

}  // namespace
