// Labels drawn offscreen: a screen label's pixels are the coverage FreeType
// renders for the string, at the pixel; the legacy pass, core 3.3 and ES 3.0
// draw the same labels; a screen label keeps its size while the camera
// zooms (a world-sized one does not); without a camera screen labels draw
// and world labels wait for one; the axes' names stand at their ends
// in their colours; a view that keeps its batches follows every change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "components/ogl_offscreen_view.h"
#include "components/ogl_text.h"
#include "components/text/font_library.h"
#include "framework/streams/definition_reader.h"
#include "framework/windowing/forms.h"
#include "tests/offscreen/no_display.h"
#include "tests/support/freetype_line.h"

namespace {

constexpr int kWidth = 200, kHeight = 120;

// A form of an offscreen view, its camera and what extra holds (labels).
std::string Form(const std::string& view, const std::string& extra) {
  return "object F: TForm\n"
         "  object View1: TOGLOffscreenView\n"
         "    Width = " + std::to_string(kWidth) + "\n    Height = " + std::to_string(kHeight) + "\n"
         "    Camera = Camera1\n" + view +
         "  end\n"
         "  object Camera1: TOGLCamera\n    Position.Z = 5.0\n    ViewAngle = 40.0\n  end\n" + extra +
         "end\n";
}

const char* const kHello =
    "  object Hello: TOGLText\n"
    "    Text = 'Hello, world'\n"
    "    Font.Name = 'DejaVu Sans'\n"
    "    Font.Height = -16\n"
    "    Font.Color = clWhite\n"
    "    Left = 10\n    Top = 20\n"
    "    View = View1\n"
    "  end\n";

struct Fixture : NoDisplay {
  TForm form{nullptr};
  TOGLOffscreenView* view = nullptr;
  void Read(const std::string& text) {
    ReadComponentText(text, &form);
    view = dynamic_cast<TOGLOffscreenView*>(form.FindComponent("View1"));
    ASSERT_NE(view, nullptr);
  }
  TOGLText* Label(const char* name) { return dynamic_cast<TOGLText*>(form.FindComponent(name)); }
};

int Red(const TBitmapData& frame, int x, int y) { return frame.Pixels[(size_t(y) * frame.Width + x) * 4]; }

// The bounding box of pixels whose red, green or blue channel passes 100.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};
Box LitBox(const TBitmapData& frame, int channel) {
  Box b;
  for (int y = 0; y < frame.Height; ++y)
    for (int x = 0; x < frame.Width; ++x)
      if (frame.Pixels[(size_t(y) * frame.Width + x) * 4 + channel] > 100) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

using TextLabels = Fixture;

template <class T>
T* Find(TForm& form, const char* name) {
  T* found = dynamic_cast<T*>(form.FindComponent(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

TEST_F(TextLabels, ScreenLabelIsFreeTypesCoverageAtThePixel) {
  Read(Form("", kHello));
  const TBitmapData frame = view->CaptureFrame();
  ASSERT_EQ(Label("Hello")->TextError(), "");
  // The same string straight through FreeType, white on black: red = coverage.
  text::TFontRequest request;
  request.family = "DejaVu Sans";
  text::TFontLibrary& lib = text::TFontLibrary::Shared();
  const std::string path = lib.FacePath(lib.PrimaryFace(lib.Chain(request)));
  const std::vector<int> want = FreeTypeLine(path, 16, "Hello, world", kWidth, kHeight, 10, 20);  // vaTop
  int worst = 0, inked = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      worst = std::max(worst, std::abs(Red(frame, x, y) - want[size_t(y) * kWidth + x]));
      inked += want[size_t(y) * kWidth + x] > 128;
    }
  EXPECT_LE(worst, 2) << "the label's pixels differ from FreeType's coverage";
  EXPECT_GT(inked, 60);
}

TEST_F(TextLabels, LegacyCoreAndEsDrawTheSameLabels) {
  const std::string extra = std::string(kHello) +
                            "  object World1: TOGLWorld\n"
                            "    object Far: TOGLText\n"
                            "      Anchor = taWorld\n"
                            "      Position.X = -0.5\n"
                            "      Font.Color = clYellow\n"
                            "      Alignment = haCenter\n"
                            "    end\n"
                            "  end\n";
  TBitmapData frames[3];
  int apis = 3;
  const char* const contexts[3] = {"", "    ContextMajorVersion = 3\n    ContextMinorVersion = 3\n    ContextProfile = cpCore\n",
                                   "    ContextAPI = caOpenGLES\n    ContextMajorVersion = 3\n"};
  for (int i = 0; i < 3; ++i) {
    TForm f(nullptr);
    ReadComponentText(Form(std::string(contexts[i]) + "    World = World1\n    Coordinates.Visible = True\n"
                                                      "    Coordinates.Labels = True\n",
                           extra),
                      &f);
    auto* v = dynamic_cast<TOGLOffscreenView*>(f.FindComponent("View1"));
    dynamic_cast<TOGLText*>(f.FindComponent("Far"))->SetText("w\u00e9rld \u0633\u0644\u0627\u0645");
    try {
      frames[i] = v->CaptureFrame();
    } catch (const Exception& e) {
#ifdef _WIN32
      // ES 3.0 under Wine only where the host's driver offers WGL's ES profile.
      if (i == 2) {
        apis = 2;
        break;
      }
#endif
      FAIL() << e.what();
    }
    if (i == 2) {
      ASSERT_EQ(v->ActualContextAPI(), caOpenGLES);
    }
  }
  for (int i = 1; i < apis; ++i) {
    int apart = 0;
    for (size_t p = 0; p < frames[0].Pixels.size(); ++p) apart += std::abs(frames[0].Pixels[p] - frames[i].Pixels[p]) > 2;
    EXPECT_LE(apart, 4) << "API " << i;
  }
  EXPECT_GT(LitBox(frames[0], 1).Width(), 40) << "the yellow world label is drawn";
}

// A view without a camera draws its screen labels, exactly as with one, on
// every API; world labels and the axes' names wait for a camera.
TEST_F(TextLabels, WithoutACameraScreenLabelsDrawAndWorldLabelsWait) {
  text::TFontRequest request;
  request.family = "DejaVu Sans";
  text::TFontLibrary& lib = text::TFontLibrary::Shared();
  const std::vector<int> want =
      FreeTypeLine(lib.FacePath(lib.PrimaryFace(lib.Chain(request))), 16, "Hello, world", kWidth, kHeight, 10, 20);
  const std::string extra = std::string(kHello) +
                            "  object World1: TOGLWorld\n"
                            "    object Far: TOGLText\n"
                            "      Text = 'far'\n"
                            "      Anchor = taWorld\n"
                            "      Font.Color = clYellow\n"
                            "    end\n"
                            "  end\n";
  // Yellow: the world label (the screen label is white, the axes' names not yellow).
  auto yellow = [](const TBitmapData& frame) {
    int n = 0;
    for (size_t i = 0; i < frame.Pixels.size(); i += 4) n += frame.Pixels[i + 1] > 100 && frame.Pixels[i + 2] < 60;
    return n;
  };
  const char* const contexts[3] = {"", "    ContextMajorVersion = 3\n    ContextMinorVersion = 3\n    ContextProfile = cpCore\n",
                                   "    ContextAPI = caOpenGLES\n    ContextMajorVersion = 3\n"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i == 0 ? "legacy" : i == 1 ? "core 3.3" : "ES 3.0");
    std::string text = Form(std::string(contexts[i]) + "    World = World1\n    Coordinates.Visible = True\n"
                                                       "    Coordinates.Labels = True\n", extra);
    text.erase(text.find("    Camera = Camera1\n"), 21);
    TForm f(nullptr);
    ReadComponentText(text, &f);
    auto* v = dynamic_cast<TOGLOffscreenView*>(f.FindComponent("View1"));
    ASSERT_EQ(v->Camera(), nullptr);
    TBitmapData frame;
    try {
      frame = v->CaptureFrame();
    } catch (const Exception& e) {
#ifdef _WIN32
      if (i == 2) break;  // ES 3.0 under Wine only where the host's driver offers WGL's ES profile
#endif
      FAIL() << e.what();
    }
    int worst = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) worst = std::max(worst, std::abs(Red(frame, x, y) - want[size_t(y) * kWidth + x]));
    EXPECT_LE(worst, 2) << "the screen label is not drawn as with a camera";
    EXPECT_EQ(yellow(frame), 0) << "a world label drawn without a camera";
    auto* far = dynamic_cast<TOGLText*>(f.FindComponent("Far"));
    EXPECT_EQ(far->DrawnRect().right - far->DrawnRect().left, 0);
    EXPECT_EQ(v->LabelAt(12, 25), f.FindComponent("Hello"));
    // With a camera the world label comes (the check above can fail).
    v->SetCamera(dynamic_cast<TOGLCamera*>(f.FindComponent("Camera1")));
    EXPECT_GT(yellow(v->CaptureFrame()), 20);
  }
}

TEST_F(TextLabels, ScreenLabelKeepsItsSizeWhileTheCameraZooms) {
  Read(Form("", std::string(kHello) +
                    "  object World1: TOGLWorld\n"
                    "    object Near: TOGLText\n"
                    "      Text = 'MMM'\n"
                    "      Anchor = taWorld\n"
                    "      Font.Color = clLime\n"
                    "      Size = 0.5\n"
                    "    end\n"
                    "  end\n"));
  view->SetWorld(dynamic_cast<TOGLWorld*>(form.FindComponent("World1")));
  TOGLCamera* camera = view->Camera();
  const TBitmapData wide = view->CaptureFrame();
  camera->SetViewAngle(20);
  const TBitmapData narrow = view->CaptureFrame();
  const Box a = LitBox(wide, 0), b = LitBox(narrow, 0);  // red: only the white screen label
  EXPECT_EQ(a.Width(), b.Width());
  EXPECT_EQ(a.Height(), b.Height());
  EXPECT_EQ(a.left, b.left);
  // The world label, Size world units high, doubles with the zoom.
  const Box c = LitBox(wide, 1), d = LitBox(narrow, 1);
  EXPECT_GT(d.Height() - b.Height(), (c.Height() - a.Height()) * 3 / 2);
}

TEST_F(TextLabels, AxesNamesStandAtTheirEndsInTheirColours) {
  Read(Form("    Coordinates.Visible = True\n    Coordinates.Length = 1.0\n", ""));
  const TBitmapData plain = view->CaptureFrame();
  view->Coordinates()->SetLabels(true);
  const TBitmapData named = view->CaptureFrame();
  const TOGLMatrix p = view->ProjectionMatrix(), m = view->ViewMatrix();
  for (int axis = 0; axis < 3; ++axis) {
    // Where the axis's end is on the frame.
    double v[4] = {axis == 0 ? 1.0 : 0.0, axis == 1 ? 1.0 : 0.0, axis == 2 ? 1.0 : 0.0, 1}, eye[4] = {}, clip[4] = {};
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) eye[r] += m[k * 4 + r] * v[k];
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) clip[r] += p[k * 4 + r] * eye[k];
    const double ex = (clip[0] / clip[3] * 0.5 + 0.5) * kWidth, ey = (0.5 - clip[1] / clip[3] * 0.5) * kHeight;
    // The pixels the names added in this axis's colour, and their middle.
    int count = 0;
    double sx = 0, sy = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const size_t i = (size_t(y) * kWidth + x) * 4;
        const bool changed = std::abs(named.Pixels[i + axis] - plain.Pixels[i + axis]) > 60;
        const bool others = named.Pixels[i + (axis + 1) % 3] < 60 && named.Pixels[i + (axis + 2) % 3] < 60;
        if (changed && others) {
          ++count;
          sx += x;
          sy += y;
        }
      }
    ASSERT_GT(count, 10) << "axis " << axis;
    EXPECT_NEAR(sx / count, ex + 7, 8) << "axis " << axis;
    EXPECT_NEAR(sy / count, ey - 8, 8) << "axis " << axis;
  }
}

// Counts the clicks of the labels it handles.
struct ClickCounter : TObject {
  TObject* last = nullptr;
  int count = 0;
  void Clicked(TObject* sender) {
    last = sender;
    ++count;
  }
};

TEST_F(TextLabels, AClickOnALabelFiresItsOnClickBeforeAMeshBehindIt) {
  Read(Form("    World = World1\n", std::string(kHello) +
                                         "  object World1: TOGLWorld\n"
                                         "    object Cube1: TOGLMesh\n      Shape = msCube\n      Size = 1.0\n    end\n"
                                         "    object OnCube: TOGLText\n"
                                         "      Text = 'cube'\n      Anchor = taWorld\n      ScreenSize = True\n"
                                         "      Alignment = haCenter\n      VerticalAlignment = vaMiddle\n"
                                         "    end\n"
                                         "  end\n"));
  ClickCounter counter;
  Label("Hello")->SetOnClick(TNotifyEvent::Bind<&ClickCounter::Clicked>(&counter));
  Label("OnCube")->SetOnClick(TNotifyEvent::Bind<&ClickCounter::Clicked>(&counter));
  view->CaptureFrame();
  const TOGLText::TRect r = Label("Hello")->DrawnRect();
  EXPECT_EQ(view->LabelAt(r.left + 2, (r.top + r.bottom) / 2), Label("Hello"));
  EXPECT_EQ(view->LabelAt(r.right + 2, r.bottom + 2), nullptr);
  // Over the cube's middle, the world label is on top of the mesh.
  EXPECT_TRUE(view->PickAt(kWidth / 2, kHeight / 2));
  view->ClickAt(kWidth / 2, kHeight / 2);
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(counter.last, Label("OnCube"));
  // Hidden, it is no longer hit: the mesh is.
  Label("OnCube")->SetVisible(false);
  view->CaptureFrame();
  EXPECT_EQ(view->LabelAt(kWidth / 2, kHeight / 2), nullptr);
  EXPECT_TRUE(view->ClickAt(kWidth / 2, kHeight / 2));
  EXPECT_EQ(counter.count, 1);
  // With the last label hidden too, no label is where it was drawn.
  Label("Hello")->SetVisible(false);
  view->CaptureFrame();
  EXPECT_EQ(view->LabelAt(r.left + 2, (r.top + r.bottom) / 2), nullptr);
}

TEST_F(TextLabels, ALabelAndItsViewGoInEitherOrder) {
  for (bool viewFirst : {true, false}) {
    auto* v = new TOGLOffscreenView(nullptr);
    auto* label = new TOGLText(nullptr);
    label->SetView(v);
    EXPECT_EQ(label->View(), v);
    if (viewFirst) {
      delete v;
      EXPECT_EQ(label->View(), nullptr);
      delete label;
    } else {
      TOGLCamera camera(nullptr);
      v->SetSize(40, 20);
      v->SetCamera(&camera);
      label->SetText("x");
      v->CaptureFrame();
      delete label;
      v->CaptureFrame();  // draws nothing of the label that went
      EXPECT_EQ(v->LabelAt(1, 1), nullptr);
      v->SetCamera(nullptr);
      delete v;
    }
  }
}

}  // namespace

// A view keeps its batches while nothing they depend on changes: after each
// change below, its frame must be the one a fresh view draws of the same
// form, and a frame with no change draws what the last did.
TEST_F(TextLabels, KeptBatchesFollowEveryChange) {
  const std::string text = Form("    Coordinates.Visible = True\n    Coordinates.Labels = True\n",
                                std::string(kHello) +
                                    "  object World1: TOGLWorld\n"
                                    "    object Tag: TOGLText\n"
                                    "      Text = 'Tag'\n"
                                    "      Anchor = taWorld\n"
                                    "      Position.X = 0.5\n"
                                    "      Font.Color = clLime\n"
                                    "    end\n"
                                    "  end\n");
  struct Change {
    const char* what;
    void (*apply)(TForm&);
  };
  const Change changes[] = {
      {"text", [](TForm& f) { Find<TOGLText>(f, "Hello")->SetText("Other words"); }},
      {"colour through Font", [](TForm& f) { Find<TOGLText>(f, "Hello")->Font()->SetColor(0x0000FF); }},
      {"height through Font", [](TForm& f) { Find<TOGLText>(f, "Hello")->Font()->SetHeight(-24); }},
      {"screen position", [](TForm& f) { Find<TOGLText>(f, "Hello")->SetLeft(60); }},
      {"alignment", [](TForm& f) { Find<TOGLText>(f, "Hello")->SetAlignment(haRight); }},
      {"hidden", [](TForm& f) { Find<TOGLText>(f, "Hello")->SetVisible(false); }},
      {"world position", [](TForm& f) { Find<TOGLText>(f, "Tag")->Position()->SetY(0.7f); }},
      {"camera", [](TForm& f) { Find<TOGLCamera>(f, "Camera1")->SetViewAngle(25); }},
      {"axes' colour", [](TForm& f) { Find<TOGLOffscreenView>(f, "View1")->Coordinates()->SetColorX(0x00FFFF); }},
      {"view size", [](TForm& f) { Find<TOGLOffscreenView>(f, "View1")->SetSize(150, 100); }},
  };
  Read(text);
  view->SetWorld(Find<TOGLWorld>(form, "World1"));
  TBitmapData last = view->CaptureFrame();
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply(form);
    const TBitmapData kept = view->CaptureFrame();
    EXPECT_NE(kept.Pixels, last.Pixels) << "the change shows";
    TForm fresh(nullptr);
    ReadComponentText(text, &fresh);
    for (const Change& c : changes) {
      c.apply(fresh);
      if (&c == &change) break;
    }
    auto* freshView = Find<TOGLOffscreenView>(fresh, "View1");
    freshView->SetWorld(Find<TOGLWorld>(fresh, "World1"));
    const TBitmapData want = freshView->CaptureFrame();
    ASSERT_EQ(kept.Width, want.Width);
    EXPECT_EQ(kept.Pixels, want.Pixels);
    EXPECT_EQ(view->CaptureFrame().Pixels, kept.Pixels) << "a frame with no change";
    last = kept;
  }
}
