// GL views on the headless backend: reading a form makes no window, showing
// it makes them; a view draws into an EGL surface of its
// window's size, so the demo's view captures the same frame the offscreen
// view draws from its settings (at several angles, and after its window was
// sized anew), and many repaint requests before a pass give one frame.
#include <gtest/gtest.h>

#include "components/ogl_offscreen_view.h"
#include "components/ogl_view.h"
#include "demo/main_form.h"
#include "framework/streams/definition_reader.h"
#include "tests/support/headless_input.h"

namespace {

using namespace headless_input;

TBitmapData OffscreenFrame(TOGLView* source, int width, int height) {
  TOGLOffscreenView view(nullptr);
  view.AssignScene(*source);
  view.SetSize(width, height);
  return view.CaptureFrame();
}

TEST(HeadlessView, TheDemosFrameEqualsTheOffscreenFrameAtItsSize) {
  Set8087CW(kDefault8087CW);
  TApplication app;
  app.Initialize();
  ASSERT_EQ(platform::BackendName(), "headless");
  app.CreateForm(Form1);
  // Reading the form makes no window (its view's repaint requests wait);
  // showing it makes the form's and the view's, and the view's context.
  EXPECT_EQ(platform::headless::Windows().size(), 0u);
  EXPECT_FALSE(Form1->GL1->IsContextValid());
  Form1->Show();
  Settle();
  EXPECT_EQ(platform::headless::Windows().size(), 2u);
  ASSERT_TRUE(Form1->GL1->IsContextValid()) << Form1->GL1->ContextError();
  for (int angle : {45, 137}) {
    SCOPED_TRACE("angle " + std::to_string(angle));
    Angle = angle;
    TBitmapData window = Form1->GL1->CaptureFrame();
    ASSERT_EQ(window.Width, 290);
    ASSERT_EQ(window.Height, 290);
    // The demo's picture: a green background, a lit golden cube in the middle.
    const uint8_t* corner = window.Pixel(0, 0);
    EXPECT_TRUE(corner[0] == 0 && corner[1] == 128 && corner[2] == 0) << int(corner[1]);
    const uint8_t* cube = window.Pixel(145, 160);
    EXPECT_TRUE(cube[0] > 150 && cube[1] > 100 && cube[2] + 60 < cube[1]);
    EXPECT_TRUE(window == OffscreenFrame(Form1->GL1, 290, 290));
  }
  // A new size: the next frame is drawn at it.
  Form1->GL1->SetBounds(Form1->GL1->Left(), Form1->GL1->Top(), 200, 120);
  Settle();
  TBitmapData resized = Form1->GL1->CaptureFrame();
  ASSERT_EQ(resized.Width, 200);
  ASSERT_EQ(resized.Height, 120);
  EXPECT_TRUE(resized == OffscreenFrame(Form1->GL1, 200, 120));
  Form1 = nullptr;
}

// A form read with a view, its camera and controller, a world and a label
// makes no window while any of them announces its settings (the announcements
// of the components' Loaded included); placing its view on a form that has
// a window makes the view's there, with its context.
TEST(HeadlessView, ReadingAFormMakesNoWindowUntilItsViewIsPlaced) {
  App app;
  app.form->Show();
  Settle();
  const size_t before = platform::headless::Windows().size();
  TForm read(nullptr);
  ReadComponentText("object F: TForm\n"
                    "  object V: TOGLView\n"
                    "    Width = 64\n    Height = 48\n"
                    "    Camera = C\n    World = W\n    Coordinates.Visible = True\n"
                    "  end\n"
                    "  object C: TOGLCamera\n    Position.Z = 5.0\n  end\n"
                    "  object K: TOGLCameraController\n    View = V\n    Camera = C\n  end\n"
                    "  object W: TOGLWorld\n"
                    "    object M: TOGLMesh\n      Shape = msCube\n      Size = 1.0\n    end\n"
                    "  end\n"
                    "  object L: TOGLText\n    Text = 'label'\n    View = V\n  end\n"
                    "end\n",
                    &read);
  auto* view = dynamic_cast<TOGLView*>(read.FindComponent("V"));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(platform::headless::Windows().size(), before);
  EXPECT_FALSE(read.HandleAllocated());
  view->SetParent(app.form);
  EXPECT_EQ(platform::headless::Windows().size(), before + 1);
  ASSERT_TRUE(view->IsContextValid()) << view->ContextError();
}

class TCountingView : public TOGLView {
 public:
  using TOGLView::TOGLView;
  int frames = 0;
  void RenderScene() override {
    ++frames;
    TOGLView::RenderScene();
  }
};

TEST(HeadlessView, ManyRepaintRequestsBeforeAPassGiveOneFrame) {
  App app;
  auto* view = new TCountingView(app.form);
  view->SetParent(app.form);
  view->SetBounds(8, 8, 64, 48);
  app.form->Show();
  Settle();
  ASSERT_TRUE(view->IsContextValid()) << view->ContextError();
  ASSERT_EQ(view->frames, 1);
  for (int i = 0; i < 50; ++i) view->InvalidateView();
  message_loop::Pass(false);
  EXPECT_EQ(view->frames, 2);
  for (int i = 0; i < 20; ++i) message_loop::Pass(false);
  EXPECT_EQ(view->frames, 2);  // nothing left over for later passes
}

}  // namespace
