// How the reader applies a stream: through the setters (with their checks),
// dotted paths into settings objects, custom entries only for names that are
// not published, integers in place of floats, references resolved after all
// components are read, events bound by name, then Loaded.
#include <gtest/gtest.h>

#include "components/ogl_camera.h"
#include "framework/windowing/timer.h"
#include "framework/windowing/message_loop.h"
#include "stream_fixture.h"

namespace {
std::vector<uint8_t> CameraStream(const std::string& entries) {
  return Binary("object TOGLCamera\n" + entries + "end\n");
}
}  // namespace

TEST(StreamRead, EntriesGoThroughTheSettersWithTheirChecks) {
  struct Case {
    const char* entries;
    float viewNear, viewFar, viewAngle;
  };
  const Case cases[] = {
      // A stored near distance of 0 is ignored, as published entry and as
      // the custom entry of the same name; the camera keeps its value.
      {"ViewNear = 0.0\n", 0.1f, 10, 45},
      {"ViewNear = 0.5\nViewNear = 0.0\n", 0.5f, 10, 45},
      {"ViewNear = -1.0\nViewAngle = 180.5\nViewFar = 0.0\n", 0.1f, 0, 45},
      {"ViewAngle = 180.0\n", 0.1f, 10, 180},
      // Integers are taken in place of floats.
      {"ViewFar = 100\nViewAngle = 40\nViewNear = 1\n", 1, 100, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    TOGLCamera camera(nullptr);
    ReadComponentStream(CameraStream(c.entries), &camera);
    EXPECT_EQ(camera.ViewNear(), c.viewNear);
    EXPECT_EQ(camera.ViewFar(), c.viewFar);
    EXPECT_EQ(camera.ViewAngle(), c.viewAngle);
  }
}

TEST(StreamRead, DottedPathsReachNestedSettingsAndCustomEntriesTheRest) {
  TOGLCamera camera(nullptr);
  ReadComponentStream(CameraStream("Position.X = 1.5\nRotation.Z = -3\nLeft = 328\nTop = -7\n"), &camera);
  EXPECT_EQ(camera.Position()->X(), 1.5f);
  EXPECT_EQ(camera.Rotation()->Z(), -3.0f);
  // Left and Top are not published on a camera: the design position takes them.
  EXPECT_EQ(camera.DesignLeft(), 328);
  EXPECT_EQ(camera.DesignTop(), -7);

  THeadlessForm form;
  auto* view = new TOGLView(&form);
  view->SetName("GL1");
  // Fog.Color.Color walks two settings objects; a NaN never reaches a setting.
  ReadComponentStream(Binary("object TOGLView\n  Fog.Color.Color = clRed\n  Fog.Density = $7FFF:C000000000000000\n"
                             "  Left = 12\nend\n"),
                      view);
  EXPECT_EQ(view->Fog()->Color()->Color(), clRed);
  EXPECT_EQ(view->Fog()->Density(), 1.0f);
  EXPECT_EQ(view->Left(), 12);  // published on a control: its setter, not the design position
  EXPECT_EQ(view->DesignLeft(), 0);
}

TEST(StreamRead, ReferencesResolveAfterAllComponentsAndEventsBindToTheFormsMethods) {
  THeadlessForm1 form;
  ReadComponentStream(DemoDefinition(), &form);
  ASSERT_TRUE(form.GL1 && form.Camera1 && form.Timer1);
  EXPECT_EQ(form.Name(), "Form1");
  EXPECT_EQ(form.ComponentCount(), 3);
  // GL1 names Camera1 before Camera1 exists in the stream.
  EXPECT_EQ(form.GL1->Camera(), form.Camera1);
  EXPECT_EQ(form.Camera1->OnChange().Data(), form.GL1);
  EXPECT_EQ(form.GL1->Parent(), &form);

  // The timer's handler is the form's Timer1Timer: calling it advances the angle.
  Angle = 100;
  form.Timer1->OnTimer()(form.Timer1);
  EXPECT_EQ(Angle, 101);
  EXPECT_EQ(form.GL1->OnPaint().Data(), &form);
  EXPECT_EQ(form.GL1->OnPaint().ToMethod().code, TForm1::StaticClass().FindMethod("GL1Paint")->code);
  EXPECT_EQ(form.OnCreate().ToMethod().code, TForm1::StaticClass().FindMethod("FormCreate")->code);

  // Loaded has run: nothing is loading and the timer, held back while the
  // stream was read, runs now.
  for (TComponent* c : {static_cast<TComponent*>(&form), static_cast<TComponent*>(form.GL1),
                        static_cast<TComponent*>(form.Camera1), static_cast<TComponent*>(form.Timer1)})
    EXPECT_FALSE(c->ComponentState().Contains(csLoading)) << c->Name();
  EXPECT_TRUE(message_loop::TimerActive(form.Timer1));
  EXPECT_EQ(form.Timer1->Interval(), 10);
}

namespace {
// Watches every component as the reader makes it.
class TWatchingReader : public TBinaryReader {
 public:
  using TBinaryReader::TBinaryReader;
  std::function<void(TComponent*)> created;

 protected:
  void ComponentCreated(TComponent* c) override { created(c); }
};

class TPositionRecorder : public TObject {
 public:
  TOGLPosition* position = nullptr;
  std::vector<std::array<float, 3>> announced;
  void Changed(TObject*) { announced.push_back({position->X(), position->Y(), position->Z()}); }
};
}  // namespace

TEST(StreamRead, DemoDefinitionAnnouncesTheRepeatedPositionOnce) {
  // The definition holds Position.Y = 20 twice; the second finds the value
  // equal and announces nothing.
  EXPECT_EQ(EntryCount(EntryLines(DemoDefinition()), "Position.Y"), 2);
  THeadlessForm1 form;
  TPositionRecorder recorder;
  std::vector<bool> loadingWhenCreated;
  TWatchingReader reader(DemoDefinition());
  reader.created = [&](TComponent* c) {
    loadingWhenCreated.push_back(c->ComponentState().Contains(csLoading));
    if (auto* camera = dynamic_cast<TOGLCamera*>(c)) {
      recorder.position = camera->Position();
      camera->Position()->SetOnChange(TNotifyEvent::Bind<&TPositionRecorder::Changed>(&recorder));
    }
  };
  reader.ReadRootComponent(&form);
  using P = std::array<float, 3>;
  // Y: 0.2 -> 20, then Z: 2 -> 60; X 0, the second Y and the second Z change nothing.
  EXPECT_EQ(recorder.announced, (std::vector<P>{{0, 20, 2}, {0, 20, 60}}));
  EXPECT_EQ(loadingWhenCreated, (std::vector<bool>{true, true, true}));
}

TEST(StreamRead, WrittenFormReadsBackToTheSameStream) {
  // Every setting of every component survives a write and a read.
  THeadlessForm1 form;
  ReadComponentStream(DemoDefinition(), &form);
  form.GL1->SetCullFace(cfFront);
  form.GL1->Fog()->SetMode(fmExp2);
  form.GL1->Fog()->SetStartDepth(-0.0f);
  form.GL1->Coordinates()->SetColorY(0x0A0B0C);
  form.GL1->SetBackgroundColor(clWindow);
  form.Camera1->Rotation()->SetZ(1e-40f);  // a subnormal Single
  form.Timer1->SetEnabled(false);
  form.SetCaption("It's #1\t");
  form.Font()->SetStyle({fsBold, fsStrikeOut});
  std::vector<uint8_t> bytes = WriteComponentStream(&form);

  THeadlessForm1 copy;
  ReadComponentStream(bytes, &copy);
  EXPECT_EQ(WriteComponentStream(&copy), bytes);
  EXPECT_EQ(copy.Camera1->Rotation()->Z(), 1e-40f);
  EXPECT_EQ(copy.Font()->Style(), (TFontStyles{fsBold, fsStrikeOut}));
  EXPECT_EQ(copy.Caption(), "It's #1\t");
  EXPECT_FALSE(copy.Timer1->Enabled());
}
