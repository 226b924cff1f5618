// What the writer puts into the stream: declared defaults left out, floats
// stored twice unless zero, settings objects by dotted names, integers in
// the smallest kind, colours by name, children under their parent control,
// and the refusals for what the stream cannot hold.
#include <gtest/gtest.h>

#include <functional>

#include "components/ogl_camera.h"
#include "components/ogl_view.h"
#include "framework/windowing/timer.h"
#include "stream_fixture.h"

namespace {
using Lines = std::vector<std::string>;

Lines Written(TComponent* c) { return EntryLines(WriteComponentStream(c)); }

Lines Matching(const Lines& lines, const std::string& prefix) {
  Lines out;
  for (const std::string& l : lines)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}
}  // namespace

TEST(StreamWrite, DefaultViewStoresItsUndeclaredAndFloatSettingsOnly) {
  TOGLView view(nullptr);
  // No Antialiasing, CullFace, Dithering, PerspectiveCorrection, PolygonMode,
  // ShadeModel, Fog.Enabled, Fog.Mode, Fog.Quality (declared defaults);
  // BackgroundColor, Lighting and Coordinates.Visible have none: always there.
  Lines expected = {
      "Left = 0", "Top = 0", "Width = 400", "Height = 250",
      "ColorAmbient.Color = 3355443",  // 0x333333 has no name
      "BackgroundColor = clBlack",
      "Coordinates.Visible = False", "Coordinates.Length = 1.0", "Coordinates.ColorX = clRed",
      "Coordinates.ColorY = clGreen", "Coordinates.ColorZ = clBlue", "Coordinates.Length = 1.0",
      "Fog.Density = 1.0", "Fog.EndDepth = 1.0", "Fog.Color.Color = clWhite",
      "Fog.Density = 1.0", "Fog.StartDepth = 0.0", "Fog.EndDepth = 1.0",
      "Lighting = False",
  };
  EXPECT_EQ(Written(&view), expected);
}

TEST(StreamWrite, ChangedSettingsAreStoredAndZeroFloatsOnlyOnce) {
  struct Case {
    const char* what;
    std::function<void(TOGLView&)> change;
    const char* entry;      // name of the entry to count
    int count;              // how often it is stored
    const char* firstLine;  // its first line
  };
  const Case cases[] = {
      {"fog start 0: custom entry only", [](TOGLView&) {}, "Fog.StartDepth", 1, "Fog.StartDepth = 0.0"},
      {"fog density 1: both", [](TOGLView&) {}, "Fog.Density", 2, "Fog.Density = 1.0"},
      {"fog start 2: both", [](TOGLView& v) { v.Fog()->SetStartDepth(2); }, "Fog.StartDepth", 2, "Fog.StartDepth = 2.0"},
      {"fog density 0: custom only", [](TOGLView& v) { v.Fog()->SetDensity(0); }, "Fog.Density", 1, "Fog.Density = 0.0"},
      {"fog enabled", [](TOGLView& v) { v.Fog()->SetEnabled(true); }, "Fog.Enabled", 1, "Fog.Enabled = True"},
      {"fog mode", [](TOGLView& v) { v.Fog()->SetMode(fmLinear); }, "Fog.Mode", 1, "Fog.Mode = fmLinear"},
      {"fog quality", [](TOGLView& v) { v.Fog()->SetQuality(quNicest); }, "Fog.Quality", 1, "Fog.Quality = quNicest"},
      {"antialiasing", [](TOGLView& v) { v.SetAntialiasing(true); }, "Antialiasing", 1, "Antialiasing = True"},
      {"cull face", [](TOGLView& v) { v.SetCullFace(cfBack); }, "CullFace", 1, "CullFace = cfBack"},
      {"dithering off", [](TOGLView& v) { v.SetDithering(false); }, "Dithering", 1, "Dithering = False"},
      {"perspective", [](TOGLView& v) { v.SetPerspectiveCorrection(quFastest); }, "PerspectiveCorrection", 1,
       "PerspectiveCorrection = quFastest"},
      {"polygon mode", [](TOGLView& v) { v.SetPolygonMode(pmLine); }, "PolygonMode", 1, "PolygonMode = pmLine"},
      {"shade model", [](TOGLView& v) { v.SetShadeModel(smFlat); }, "ShadeModel", 1, "ShadeModel = smFlat"},
      {"lighting on", [](TOGLView& v) { v.SetLighting(true); }, "Lighting", 1, "Lighting = True"},
      {"axes visible", [](TOGLView& v) { v.Coordinates()->SetVisible(true); }, "Coordinates.Visible", 1,
       "Coordinates.Visible = True"},
      {"axes length 0", [](TOGLView& v) { v.Coordinates()->SetLength(0); }, "Coordinates.Length", 1,
       "Coordinates.Length = 0.0"},
      {"unnamed colour as integer", [](TOGLView& v) { v.SetBackgroundColor(0x123456); }, "BackgroundColor", 1,
       "BackgroundColor = 1193046"},
      {"system colour by name", [](TOGLView& v) { v.SetBackgroundColor(clBtnFace); }, "BackgroundColor", 1,
       "BackgroundColor = clBtnFace"},
      {"framework colour at default", [](TOGLView&) {}, "Color", 0, ""},
      {"framework colour changed", [](TOGLView& v) { v.SetColor(clRed); }, "Color", 1, "Color = clRed"},
      {"single 0.1 widened exactly", [](TOGLView& v) { v.Fog()->SetEndDepth(0.1f); }, "Fog.EndDepth", 2,
       "Fog.EndDepth = 0.100000001490116119385"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TOGLView view(nullptr);
    c.change(view);
    Lines lines = Written(&view);
    EXPECT_EQ(EntryCount(lines, c.entry), c.count);
    if (c.count) {
      EXPECT_EQ(Matching(lines, std::string(c.entry) + " = ").front(), c.firstLine);
    }
  }
}

TEST(StreamWrite, AValueAtItsDeclaredDefaultComesBackWhenANewInstanceDiffers) {
  // Black is the colour class's declared default, but a new view's ambient
  // colour is 0x333333: left out, black would not come back.
  THeadlessForm form;
  auto* view = new TOGLView(&form);
  view->SetName("GL1");
  view->SetParent(&form);
  view->ColorAmbient()->SetColor(clBlack);
  std::vector<uint8_t> bytes = WriteComponentStream(&form);
  EXPECT_EQ(EntryCount(EntryLines(bytes), "ColorAmbient.Color"), 1);
  THeadlessForm copy;
  ReadComponentStream(bytes, &copy);
  auto* view2 = dynamic_cast<TOGLView*>(copy.FindComponent("GL1"));
  ASSERT_NE(view2, nullptr);
  EXPECT_EQ(view2->ColorAmbient()->Color(), clBlack);
}

TEST(StreamWrite, CameraStoresPublishedFloatsThenDesignPositionThenCustomFloats) {
  TOGLCamera camera(nullptr);
  Lines expected = {
      "Position.Y = 0.20000000298023223877", "Position.Z = 2.0",
      "Position.X = 0.0", "Position.Y = 0.20000000298023223877", "Position.Z = 2.0",
      "Rotation.X = 0.0", "Rotation.Y = 0.0", "Rotation.Z = 0.0",
      "ViewNear = 0.100000001490116119385", "ViewFar = 10.0", "ViewAngle = 45.0",
      "ViewNear = 0.100000001490116119385", "ViewFar = 10.0", "ViewAngle = 45.0",
  };
  EXPECT_EQ(Written(&camera), expected);

  // At the origin only the three custom entries remain; a design position
  // is written where it is not zero, before the camera's own entries.
  camera.Position()->SetY(0);
  camera.Position()->SetZ(0);
  camera.SetDesignTop(-48);
  Lines lines = Written(&camera);
  EXPECT_EQ(Matching(lines, "Position."), (Lines{"Position.X = 0.0", "Position.Y = 0.0", "Position.Z = 0.0"}));
  EXPECT_EQ(Matching(lines, "Left"), Lines{});
  auto top = std::find(lines.begin(), lines.end(), "Top = -48");
  ASSERT_NE(top, lines.end());
  EXPECT_EQ(*(top - 1), "ViewAngle = 45.0");  // published ones before it
  EXPECT_EQ(*(top + 1), "ViewNear = 0.100000001490116119385");
}

TEST(StreamWrite, IntegersTakeTheSmallestKind) {
  struct Case {
    int32_t value;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {0, {2, 0}},           {-128, {2, 0x80}},       {127, {2, 0x7F}},
      {128, {3, 0x80, 0}},   {-129, {3, 0x7F, 0xFF}}, {32767, {3, 0xFF, 0x7F}},
      {-32768, {3, 0, 0x80}}, {32768, {4, 0, 0x80, 0, 0}}, {INT32_MIN, {4, 0, 0, 0, 0x80}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out;
    TStreamOut(out).WriteInteger(c.value);
    EXPECT_EQ(out, c.bytes) << c.value;
  }
}

TEST(StreamWrite, ChildrenAreWrittenUnderTheControlTheyArePlacedOn) {
  THeadlessForm form;
  form.SetName("Form");
  auto* outer = new TOGLView(&form);
  outer->SetName("Outer");
  outer->SetParent(&form);
  auto* timer = new TTimer(&form);
  timer->SetName("Clock");
  auto* inner = new TOGLView(&form);
  inner->SetName("Inner");
  inner->SetParent(outer);
  std::vector<uint8_t> bytes = WriteComponentStream(&form);
  std::string text = FormBinaryToText(bytes);
  // Inner is inside Outer's record; the timer follows Outer at the top level.
  size_t outerAt = text.find("  object Outer: TOGLView\n");
  size_t innerAt = text.find("    object Inner: TOGLView\n");
  size_t outerEnd = text.find("\n  end\n", innerAt);
  size_t clockAt = text.find("  object Clock: TTimer\n");
  ASSERT_NE(outerAt, std::string::npos) << text;
  ASSERT_NE(innerAt, std::string::npos) << text;
  EXPECT_LT(outerAt, innerAt);
  EXPECT_LT(innerAt, outerEnd);
  EXPECT_LT(outerEnd, clockAt);

  // Read back: the same ownership and placement, and the same stream.
  THeadlessForm copy;
  ReadComponentStream(bytes, &copy);
  ASSERT_EQ(copy.ComponentCount(), 3);
  auto* outer2 = dynamic_cast<TOGLView*>(copy.FindComponent("Outer"));
  auto* inner2 = dynamic_cast<TOGLView*>(copy.FindComponent("Inner"));
  ASSERT_TRUE(outer2 && inner2);
  EXPECT_EQ(outer2->Parent(), &copy);
  EXPECT_EQ(inner2->Parent(), outer2);
  EXPECT_EQ(inner2->Owner(), &copy);
  EXPECT_EQ(WriteComponentStream(&copy), bytes);
}

TEST(StreamWrite, LongStringsUseTheLongKindAndReadBack) {
  THeadlessForm form;
  std::string caption(300, 'x');
  caption[7] = '\'';
  caption[8] = '\n';
  form.SetCaption(caption);
  std::vector<uint8_t> bytes = WriteComponentStream(&form);
  std::string text = FormBinaryToText(bytes);
  EXPECT_NE(text.find("Caption = 'xxxxxxx'''#10'xxx"), std::string::npos) << text;
  EXPECT_EQ(FormTextToBinary(text), bytes);
  THeadlessForm copy;
  ReadComponentStream(bytes, &copy);
  EXPECT_EQ(copy.Caption(), caption);
}

TEST(StreamWrite, RefusesWhatTheStreamCannotHold) {
  {
    // A handler whose object is not the form being written.
    THeadlessForm1 other;
    THeadlessForm form;
    auto* timer = new TTimer(&form);
    timer->SetOnTimer(TNotifyEvent::Bind<&TForm1::Timer1Timer>(static_cast<TForm1*>(&other)));
    try {
      WriteComponentStream(&form);
      FAIL() << "written";
    } catch (const EWriteError& e) {
      EXPECT_STREQ(e.what(), "<TForm>.<TTimer>.OnTimer: the handler is not a published method of TForm");
    }
  }
  {
    // A reference to a component that another form owns.
    THeadlessForm form, other;
    auto* view = new TOGLView(&form);
    view->SetName("GL1");
    auto* camera = new TOGLCamera(&other);
    camera->SetName("Camera1");
    view->SetCamera(camera);
    EXPECT_THROW(WriteComponentStream(&form), EWriteError);
    view->SetCamera(nullptr);
  }
  // A short string or ident of 256 characters: refused before its first
  // byte, so what was written before stays as it was.
  const std::string tooLong(256, 'a');
  const std::function<void(TStreamOut&)> writes[] = {
      [&](TStreamOut& o) { o.WriteShortString(tooLong); },
      [&](TStreamOut& o) { o.WriteIdent(tooLong); },
  };
  for (const auto& write : writes) {
    std::vector<uint8_t> out{1, 2};
    TStreamOut o(out);
    EXPECT_THROW(write(o), EWriteError);
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2}));
  }
}
