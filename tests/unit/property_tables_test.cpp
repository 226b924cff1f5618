// The published-property tables of the GL components and settings objects
// (names in declaration order with ancestors first, kinds, declared defaults),
// that the table's routines reach the real getters and setters, and the
// custom float entries registered by DefineProperties. No display needed: a
// view without a parent never creates its window.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "components/ogl_camera.h"
#include "components/ogl_settings.h"
#include "components/ogl_view.h"
#include "tests/unit/change_counter.h"
#include "tests/unit/recording_filer.h"

namespace {

using K = TPropKind;

// One expected table row. A def left at nullopt, or written as {}, asserts that the entry declares
// no default at all, which is different from declaring 0. The {} form is needed when detail
// follows without a default.
struct ExpectedProp {
  const char* name;
  TPropKind kind;
  std::optional<int64_t> def = std::nullopt;
  const char* detail = nullptr;  // enum type, object/component class or event type
};

// Turns an entry into one line of text, so that ExpectTable can compare whole tables as string
// vectors and a failure prints readable rows. The overload for ExpectedProp must build exactly the
// same text, so a change to the format here has to be made there as well.
std::string Describe(const TPropInfo& p) {
  std::string s = std::string(p.name) + " kind " + std::to_string(int(p.kind)) + " default ";
  // An undeclared default reads "none" and a declared zero reads "0", so the two cannot be
  // confused in the comparison.
  s += p.defaultValue ? std::to_string(*p.defaultValue) : "none";
  // These three tests are independent on purpose of the kind: an entry that carried both an enum
  // and a class would get two suffixes and fail to match, since an expected row adds at most one.
  if (p.enumInfo) s += std::string(" enum ") + p.enumInfo->typeName;
  if (p.classInfo) s += std::string(" class ") + p.classInfo->name;
  if (p.eventType) s += std::string(" event ") + p.eventType;
  return s;
}

// Builds the expected side of the comparison. The word before detail is picked from the kind: Enum
// gives "enum", Event gives "event", and anything else, which in these tables means Object and
// Component, gives "class".
std::string Describe(const ExpectedProp& e) {
  std::string s = std::string(e.name) + " kind " + std::to_string(int(e.kind)) + " default ";
  s += e.def ? std::to_string(*e.def) : "none";
  // A row without detail adds no suffix, so an entry that does carry a type name still shows up as
  // a difference.
  if (e.detail) {
    if (e.kind == K::Enum) s += std::string(" enum ") + e.detail;
    else if (e.kind == K::Event) s += std::string(" event ") + e.detail;
    else s += std::string(" class ") + e.detail;
  }
  return s;
}

void ExpectTable(const TClassInfo& info, const std::vector<ExpectedProp>& expected) {
  SCOPED_TRACE(info.name);
  std::vector<std::string> actual, wanted;
  for (const TPropInfo* p : info.AllProps()) actual.push_back(Describe(*p));
  for (const ExpectedProp& e : expected) wanted.push_back(Describe(e));
  EXPECT_EQ(actual, wanted);
  // Each entry carries the accessors of its kind, all of them set.
  for (const TPropInfo* p : info.AllProps()) {
    SCOPED_TRACE(p->name);
    bool ordinal = p->kind == K::Integer || p->kind == K::Boolean || p->kind == K::Enum || p->kind == K::Color ||
                   p->kind == K::Set;
    EXPECT_EQ(p->IsOrdinal(), ordinal);
    std::visit(TOverloaded{
                   [&](const TOrdinalAccess& a) { EXPECT_TRUE(ordinal && a.get && a.set); },
                   [&](const TFloatAccess& a) { EXPECT_TRUE(p->kind == K::Single && a.get && a.set); },
                   [&](const TStringAccess& a) { EXPECT_TRUE(p->kind == K::String && a.get && a.set); },
                   [&](const TObjectAccess& a) { EXPECT_TRUE(p->kind == K::Object && a.get); },
                   [&](const TComponentAccess& a) { EXPECT_TRUE(p->kind == K::Component && a.get && a.set); },
                   [&](const TEventAccess& a) { EXPECT_TRUE(p->kind == K::Event && a.get && a.set); },
               },
               p->access);
  }
}

// Shared by TOGLVector, TOGLPosition and TOGLRotation. The last two are expected to publish
// nothing beyond the three coordinates, and none of them declares a default.
const std::vector<ExpectedProp> kVectorProps = {
    {"X", K::Single}, {"Y", K::Single}, {"Z", K::Single}};

TEST(PropertyTables, ViewPublishesItsSettingsThenTheFrameworkOnes) {
  ExpectTable(TOGLView::StaticClass(),
              {
                  {"Left", K::Integer},
                  {"Top", K::Integer},
                  {"Width", K::Integer},
                  {"Height", K::Integer},
                  {"ColorAmbient", K::Object, {}, "TOGLColor"},
                  {"Antialiasing", K::Boolean, 0},
                  {"BackgroundColor", K::Color},
                  {"Coordinates", K::Object, {}, "TOGLCoordinates"},
                  {"Camera", K::Component, {}, "TOGLCamera"},
                  {"World", K::Component, {}, "TOGLWorld"},
                  {"CullFace", K::Enum, cfNone, "TCullFace"},
                  {"Dithering", K::Boolean, 1},
                  {"Fog", K::Object, {}, "TOGLFog"},
                  {"Lighting", K::Boolean},
                  {"PerspectiveCorrection", K::Enum, quDontCare, "TQuality"},
                  {"PolygonMode", K::Enum, pmFill, "TPolygonMode"},
                  {"ShadeModel", K::Enum, smSmooth, "TShadeModel"},
                  {"OnPaint", K::Event, {}, "TNotifyEvent"},
                  {"OnContextCreated", K::Event, {}, "TNotifyEvent"},
                  {"OnContextDestroying", K::Event, {}, "TNotifyEvent"},
                  {"Samples", K::Integer, 0},
                  {"SRGB", K::Boolean, 0},
                  {"StencilBits", K::Integer, 0},
                  {"AlphaBits", K::Integer, 0},
                  {"ContextAPI", K::Enum, caOpenGL, "TContextAPI"},
                  {"ContextMajorVersion", K::Integer, 0},
                  {"ContextMinorVersion", K::Integer, 0},
                  {"ContextProfile", K::Enum, cpCompatibility, "TContextProfile"},
                  {"DebugContext", K::Boolean, 0},
                  {"SwapInterval", K::Integer, TOGLView::kPlatformSwapInterval},
                  {"ShareWith", K::Component, {}, "TOGLView"},
                  {"ShareContext", K::Boolean, 0},
                  {"OnDebugMessage", K::Event, {}, "TDebugMessageEvent"},
                  {"Align", K::Enum, alNone, "TAlign"},
                  {"Color", K::Color, clWindow},
                  {"TabStop", K::Boolean, 0},
                  {"TabOrder", K::Integer, -1},
                  {"Visible", K::Boolean, 1},
                  {"OnClick", K::Event, {}, "TNotifyEvent"},
                  {"OnEnter", K::Event, {}, "TNotifyEvent"},
                  {"OnExit", K::Event, {}, "TNotifyEvent"},
                  {"OnMouseDown", K::Event, {}, "TMouseEvent"},
                  {"OnMouseMove", K::Event, {}, "TMouseMoveEvent"},
                  {"OnMouseUp", K::Event, {}, "TMouseEvent"},
                  {"OnResize", K::Event, {}, "TNotifyEvent"},
                  {"OnKeyDown", K::Event, {}, "TKeyEvent"},
                  {"OnKeyPress", K::Event, {}, "TKeyPressEvent"},
                  {"OnKeyUp", K::Event, {}, "TKeyEvent"},
                  {"OnMouseEnter", K::Event, {}, "TNotifyEvent"},
                  {"OnMouseLeave", K::Event, {}, "TNotifyEvent"},
                  {"OnMouseWheel", K::Event, {}, "TMouseWheelEvent"},
                  {"OnMouseWheelHorz", K::Event, {}, "TMouseWheelEvent"},
              });
}

TEST(PropertyTables, SettingsObjectsAndCamera) {
  ExpectTable(TOGLFog::StaticClass(), {
                                          {"Enabled", K::Boolean, 0},
                                          {"Mode", K::Enum, fmExp, "TFogMode"},
                                          {"Density", K::Single},
                                          {"StartDepth", K::Single},
                                          {"EndDepth", K::Single},
                                          {"Color", K::Object, {}, "TOGLColor"},
                                          {"Quality", K::Enum, quDontCare, "TQuality"},
                                      });
  ExpectTable(TOGLCoordinates::StaticClass(), {
                                                  {"Visible", K::Boolean},
                                                  {"Length", K::Single},
                                                  {"ColorX", K::Color},
                                                  {"ColorY", K::Color},
                                                  {"ColorZ", K::Color},
                                                  {"Labels", K::Boolean, 0},
                                              });
  ExpectTable(TOGLColor::StaticClass(), {{"Color", K::Color, clBlack}});
  ExpectTable(TOGLVector::StaticClass(), kVectorProps);
  ExpectTable(TOGLPosition::StaticClass(), kVectorProps);
  ExpectTable(TOGLRotation::StaticClass(), kVectorProps);
  ExpectTable(TOGLCamera::StaticClass(), {
                                             {"Position", K::Object, {}, "TOGLPosition"},
                                             {"Rotation", K::Object, {}, "TOGLRotation"},
                                             {"ViewNear", K::Single},
                                             {"ViewFar", K::Single},
                                             {"ViewAngle", K::Single},
                                             {"RotationMatrix", K::Enum, rmProjection, "TRotationMatrix"},
                                         });
}

// Enumerations are stored by name: the names must be in ordinal order.
TEST(PropertyTables, EnumerationNamesInOrdinalOrder) {
  struct Case {
    const TEnumInfo* info;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {&kFogModeInfo, {"fmLinear", "fmExp", "fmExp2"}},
      {&kQualityInfo, {"quFastest", "quNicest", "quDontCare"}},
      {&kPolygonModeInfo, {"pmPoint", "pmLine", "pmFill"}},
      {&kCullFaceInfo, {"cfNone", "cfFront", "cfBack"}},
      {&kShadeModelInfo, {"smFlat", "smSmooth"}},
      {&kRotationMatrixInfo, {"rmProjection", "rmModelView"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info->typeName);
    EXPECT_EQ(std::vector<std::string>(c.info->names.begin(), c.info->names.end()), c.names);
  }
  EXPECT_EQ(kFogModeInfo.Ordinal("fmExp2"), fmExp2);
  EXPECT_EQ(kQualityInfo.Name(quNicest), std::string("quNicest"));
}

// A declared default that differs from what the constructor sets would lose
// a setting: the writer leaves out a value equal to its declared default.
TEST(PropertyTables, DeclaredDefaultsMatchWhatConstructionSets) {
  TOGLView view(nullptr);
  TOGLFog fog;
  TOGLColor color;
  TOGLCamera camera(nullptr);
  const TObject* objects[] = {&view, &fog, &color, &camera};
  for (const TObject* o : objects)
    for (const TPropInfo* p : o->ClassType().AllProps())
      if (p->defaultValue) {
        SCOPED_TRACE(std::string(o->ClassName()) + "." + p->name);
        EXPECT_EQ(p->Ordinal().get(o), *p->defaultValue);
      }
}

// Looks up an entry that the test relies on. Throwing on an unknown name makes the test fail with
// a message naming the property and class, where using the null result of FindProp would crash the
// whole run.
const TPropInfo& Prop(const TObject& o, const char* name) {
  const TPropInfo* p = o.ClassType().FindProp(name);
  if (!p) throw std::runtime_error(std::string("no property ") + name + " in " + o.ClassName());
  return *p;
}

// The table's routines reach the view's real getters and setters.
TEST(PropertyTables, RoutinesReachTheRealAccessors) {
  TOGLView view(nullptr);
  EXPECT_EQ(Prop(view, "Width").Ordinal().get(&view), 400);
  EXPECT_EQ(Prop(view, "Height").Ordinal().get(&view), 250);

  struct OrdCase {
    const char* name;
    int64_t value;
    std::function<int64_t(const TOGLView&)> read;
  };
  const OrdCase ords[] = {
      {"CullFace", cfBack, [](const TOGLView& v) { return int64_t(v.CullFace()); }},
      {"Antialiasing", 1, [](const TOGLView& v) { return int64_t(v.Antialiasing()); }},
      {"BackgroundColor", clGreen, [](const TOGLView& v) { return int64_t(v.BackgroundColor()); }},
      {"Dithering", 0, [](const TOGLView& v) { return int64_t(v.Dithering()); }},
      {"Lighting", 1, [](const TOGLView& v) { return int64_t(v.Lighting()); }},
      {"PerspectiveCorrection", quNicest, [](const TOGLView& v) { return int64_t(v.PerspectiveCorrection()); }},
      {"PolygonMode", pmLine, [](const TOGLView& v) { return int64_t(v.PolygonMode()); }},
      {"ShadeModel", smFlat, [](const TOGLView& v) { return int64_t(v.ShadeModel()); }},
      {"Width", 290, [](const TOGLView& v) { return int64_t(v.Width()); }},
  };
  for (const OrdCase& c : ords) {
    SCOPED_TRACE(c.name);
    const TPropInfo& p = Prop(view, c.name);
    ASSERT_NE(p.Ordinal().get(&view), c.value);
    p.Ordinal().set(&view, c.value);
    EXPECT_EQ(c.read(view), c.value);
    EXPECT_EQ(p.Ordinal().get(&view), c.value);
  }

  // Into the owned settings objects through their Object accessor.
  TPersistent* fog = Prop(view, "Fog").Object().get(&view);
  ASSERT_EQ(fog, view.Fog());
  Prop(*fog, "Density").Float().set(fog, 0.25f);
  EXPECT_EQ(view.Fog()->Density(), 0.25f);
  TPersistent* fogColor = Prop(*fog, "Color").Object().get(fog);
  ASSERT_EQ(fogColor, view.Fog()->Color());
  Prop(*fogColor, "Color").Ordinal().set(fogColor, clRed);
  EXPECT_EQ(view.Fog()->Color()->Color(), clRed);
  TPersistent* coords = Prop(view, "Coordinates").Object().get(&view);
  ASSERT_EQ(coords, view.Coordinates());
  Prop(*coords, "Length").Float().set(coords, 30.0f);
  EXPECT_EQ(view.Coordinates()->Length(), 30.0f);
  EXPECT_EQ(Prop(view, "ColorAmbient").Object().get(&view), view.ColorAmbient());

  // The camera reference goes through SetCamera, which wires the camera.
  TOGLCamera camera(nullptr);
  const TPropInfo& cam = Prop(view, "Camera");
  cam.Component().set(&view, &camera);
  EXPECT_EQ(view.Camera(), &camera);
  EXPECT_EQ(cam.Component().get(&view), &camera);
  EXPECT_EQ(camera.OnChange(), TNotifyEvent::Bind<&TOGLView::PropertyChanged>(&view));
  TPersistent* position = Prop(camera, "Position").Object().get(&camera);
  ASSERT_EQ(position, camera.Position());
  Prop(camera, "ViewAngle").Float().set(&camera, 40.0f);
  EXPECT_EQ(camera.ViewAngle(), 40.0f);
  cam.Component().set(&view, nullptr);
  EXPECT_EQ(view.Camera(), nullptr);

  // The paint event.
  ChangeCounter painter;
  const TPropInfo& onPaint = Prop(view, "OnPaint");
  onPaint.Event().set(&view, painter.Handler().ToMethod());
  EXPECT_EQ(view.OnPaint(), painter.Handler());
  EXPECT_EQ(onPaint.Event().get(&view), painter.Handler().ToMethod());
  view.OnPaint()(&view);
  EXPECT_EQ(painter.count, 1);
}

// ---- Custom float entries ---------------------------------------------------

struct EntryCase {
  // names and hasData run in parallel, one element for each entry in the order DefineProperties
  // registers them.
  const char* what;
  std::function<std::unique_ptr<TPersistent>()> make;
  std::vector<std::string> names;
  std::vector<bool> hasData;
};

TEST(DefineProperties, RegistersTheFloatEntriesInOrder) {
  // Left and Top are registered for a camera in either case; only the has-data flag follows the
  // value. With Left at 328 and Top still 0 the flags begin true, false, where a camera at the
  // origin gives false, false.
  auto movedCamera = [] {
    auto c = std::make_unique<TOGLCamera>(nullptr);
    c->SetDesignLeft(328);
    return std::unique_ptr<TPersistent>(std::move(c));
  };
  const EntryCase cases[] = {
      {"vector", [] { return std::make_unique<TOGLVector>(); }, {"X", "Y", "Z"}, {true, true, true}},
      {"position", [] { return std::make_unique<TOGLPosition>(); }, {"X", "Y", "Z"}, {true, true, true}},
      {"coordinates", [] { return std::make_unique<TOGLCoordinates>(); }, {"Length"}, {true}},
      {"fog", [] { return std::make_unique<TOGLFog>(); },
       {"Density", "StartDepth", "EndDepth"}, {true, true, true}},
      {"colour", [] { return std::make_unique<TOGLColor>(); }, {}, {}},
      {"camera at the origin", [] { return std::make_unique<TOGLCamera>(nullptr); },
       {"Left", "Top", "ViewNear", "ViewFar", "ViewAngle"}, {false, false, true, true, true}},
      {"camera at Left 328", movedCamera,
       {"Left", "Top", "ViewNear", "ViewFar", "ViewAngle"}, {true, false, true, true, true}},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto obj = c.make();
    RecordingReader filer;
    // The reader only stores the routines it is given and runs none of them, so this looks at the
    // registration alone and leaves the object unchanged.
    obj->DefineProperties(filer);
    EXPECT_EQ(EntryNames(filer.entries), c.names);
    std::vector<bool> hasData;
    for (const RecordedEntry& e : filer.entries) hasData.push_back(e.hasData);
    EXPECT_EQ(hasData, c.hasData);
  }
}

// Every float entry's reader stores straight into its field (no setter: no
// announcement, no range check) and its writer writes the field, zero too.
TEST(DefineProperties, FloatEntriesReadIntoAndWriteFromTheField) {
  struct Case {
    const char* entry;
    std::function<std::unique_ptr<TPersistent>()> make;
    std::function<float(const TPersistent&)> field;
  };
  // These factories are shared by several rows, but each call builds a new object, so no row sees
  // a value that another one stored.
  auto vec = [] { return std::make_unique<TOGLVector>(); };
  auto fog = [] { return std::make_unique<TOGLFog>(); };
  auto cam = [] { return std::make_unique<TOGLCamera>(nullptr); };
  const Case cases[] = {
      {"X", vec, [](const TPersistent& o) { return static_cast<const TOGLVector&>(o).X(); }},
      {"Y", vec, [](const TPersistent& o) { return static_cast<const TOGLVector&>(o).Y(); }},
      {"Z", vec, [](const TPersistent& o) { return static_cast<const TOGLVector&>(o).Z(); }},
      {"Length", [] { return std::make_unique<TOGLCoordinates>(); },
       [](const TPersistent& o) { return static_cast<const TOGLCoordinates&>(o).Length(); }},
      {"Density", fog, [](const TPersistent& o) { return static_cast<const TOGLFog&>(o).Density(); }},
      {"StartDepth", fog, [](const TPersistent& o) { return static_cast<const TOGLFog&>(o).StartDepth(); }},
      {"EndDepth", fog, [](const TPersistent& o) { return static_cast<const TOGLFog&>(o).EndDepth(); }},
      {"ViewNear", cam, [](const TPersistent& o) { return static_cast<const TOGLCamera&>(o).ViewNear(); }},
      {"ViewFar", cam, [](const TPersistent& o) { return static_cast<const TOGLCamera&>(o).ViewFar(); }},
      {"ViewAngle", cam, [](const TPersistent& o) { return static_cast<const TOGLCamera&>(o).ViewAngle(); }},
  };
  // Values a setter would refuse (0 for ViewNear, 200 for ViewAngle) or
  // announce; 0.1 checks the narrowing from extended to Single.
  const long double values[] = {0.0L, 200.0L, 0.1L};
  for (const Case& c : cases)
    for (long double v : values) {
      SCOPED_TRACE(std::string(c.entry) + " = " + std::to_string(double(v)));
      auto obj = c.make();
      ChangeCounter counter;
      // make returns a TPersistent, and settings objects and components get their handler through
      // different classes, so both casts are tried. Attaching the counter before reading is what
      // lets the test show that the read routine announces nothing.
      if (auto* p = dynamic_cast<TOGLProperty*>(obj.get())) p->SetOnChange(counter.Handler());
      if (auto* k = dynamic_cast<TOGLComponent*>(obj.get())) k->SetOnChange(counter.Handler());
      RecordingReader reader;
      obj->DefineProperties(reader);
      // Setting the value after registration is fine, because the stored routine asks ReadFloat
      // for it only when Read runs it.
      reader.floatValue = v;
      ASSERT_TRUE(reader.Read(c.entry));
      // The expected value is narrowed in the same way as the field: 0.1L becomes the nearest
      // Single, which is not equal to 0.1L, while 0 and 200 are exact.
      EXPECT_EQ(c.field(*obj), float(v));
      EXPECT_EQ(counter.count, 0);

      // Unlike the reader, this filer runs the write routines during DefineProperties, and only
      // for entries that have data. A zero is therefore found below only if its entry still
      // reports data.
      RecordingWriter writer;
      obj->DefineProperties(writer);
      bool found = false;
      for (const auto& [name, written] : writer.floats)
        if (name == c.entry) {
          found = true;
          // What is written is the stored Single widened again, so for 0.1 it is about
          // 0.10000000149 and not the 0.1L that was read.
          EXPECT_EQ(written, (long double)float(v));
        }
      // Without this flag an entry that was not written would skip the comparison in the loop and
      // pass unnoticed.
      EXPECT_TRUE(found);
    }
}

// The design position entries of a camera read and write integers.
TEST(DefineProperties, CameraDesignPositionEntries) {
  TOGLCamera camera(nullptr);
  RecordingReader reader;
  camera.DefineProperties(reader);
  // 48 is nonzero, so besides reaching DesignTop it turns on the has-data flag of Top for the
  // writer below.
  reader.intValue = 48;
  ASSERT_TRUE(reader.Read("Top"));
  EXPECT_EQ(camera.DesignTop(), 48);
  RecordingWriter writer;
  camera.DefineProperties(writer);
  // Only Top is written: Left is still 0 and so has no data. ASSERT guards the indexing that
  // follows.
  ASSERT_EQ(writer.integers.size(), 1u);
  EXPECT_EQ(writer.integers[0].first, "Top");
  EXPECT_EQ(writer.integers[0].second, 48);
  // The three floats are ViewNear, ViewFar and ViewAngle, which have data whatever the design
  // position is.
  EXPECT_EQ(writer.floats.size(), 3u);
}

}  // namespace
