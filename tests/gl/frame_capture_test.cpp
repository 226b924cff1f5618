// A view's picture from inside the program: TOGLView::CaptureFrame of the
// demo's view equals, pixel for pixel, what the offscreen view draws from
// the same settings, camera and drawing, and what `cube-demo --frame`
// writes with no display, at several angles. Also: a view without a window
// refuses to capture with a clear error; SaveFrame writes a PNG that reads
// back as the capture.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "components/ogl_offscreen_view.h"
#include "demo/main_form.h"
#include "framework/core/exceptions.h"
#include "framework/core/fpu.h"
#include "framework/streams/png_image.h"
#include "framework/windowing/forms.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

bool IsGreen(const uint8_t* p) { return p[0] == 0 && p[1] == 128 && p[2] == 0 && p[3] == 255; }
// A lit golden face (a face turned to the light is nearly white-yellow):
// red and green well above blue.
bool IsGolden(const uint8_t* p) { return p[0] > 150 && p[1] > 100 && p[2] + 60 < p[1]; }

class DemoCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    Set8087CW(kDefault8087CW);
    app_.Initialize();
    app_.CreateForm(Form1);
    ASSERT_FALSE(Form1->GL1->HandleAllocated());  // the first capture makes the window
  }
  void TearDown() override { Form1 = nullptr; }
  TApplication app_;
  TempDir dir_{"frame_capture"};
};

TEST_F(DemoCapture, WindowCaptureEqualsOffscreenFrameAndCubeDemoFrame) {
  for (int angle : {45, 0, 137, 359}) {
    SCOPED_TRACE("angle " + std::to_string(angle));
    Angle = angle;
    TBitmapData window = Form1->GL1->CaptureFrame();
    ASSERT_EQ(window.Width, 290);
    ASSERT_EQ(window.Height, 290);
    // Both drew the scene: green corners, the cube in the middle.
    EXPECT_TRUE(IsGreen(window.Pixel(0, 0)));
    EXPECT_TRUE(IsGreen(window.Pixel(289, 289)));
    EXPECT_TRUE(IsGolden(window.Pixel(145, 160)));

    TBitmapData offscreen;
    {
      TOGLOffscreenView view(nullptr);
      view.AssignScene(*Form1->GL1);
      view.SetSize(290, 290);
      offscreen = view.CaptureFrame();
    }
    EXPECT_TRUE(window == offscreen) << "the offscreen frame differs from the window's";

    std::string png = (dir_ / ("frame" + std::to_string(angle) + ".png")).string();
    ChildProcess demo({CUBE_DEMO_PATH, "--frame", std::to_string(angle), "-o", png}, kNoDisplayEnv);
    ProcessResult r = demo.Wait(20000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r);
    EXPECT_TRUE(ReadPng(png) == window) << "cube-demo --frame " << angle << " differs from the window's frame";
    // The camera went back to nobody's care; the window view keeps drawing.
    Form1->GL1->SetCamera(Form1->Camera1);
  }
}

TEST_F(DemoCapture, SaveFrameWritesThePictureItCaptures) {
  Angle = 60;
  std::string path = (dir_ / "view.png").string();
  Form1->GL1->SaveFrame(path);
  EXPECT_TRUE(ReadPng(path) == Form1->GL1->CaptureFrame());
}

TEST(ViewCapture, AViewWithoutAWindowSaysWhyItCannotCapture) {
  TApplication app;
  app.Initialize();
  TOGLView view(nullptr);
  view.SetName("Lonely");
  try {
    view.CaptureFrame();
    FAIL() << "captured without a window";
  } catch (const EInvalidOperation& e) {
    EXPECT_NE(e.Message().find("Lonely: no GL context"), std::string::npos) << e.Message();
  }
}

}  // namespace
