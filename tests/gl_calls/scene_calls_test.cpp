// The GL calls of one frame, as the recorder sees them on the real driver,
// against expected lists written out step by step from what a frame must
// issue: bind, clear depth, clear colour, clear the colour buffer, the scene
// pass (camera, culling, hints, polygon mode, shading, smoothing, dithering,
// ambient light, lighting, fog, depth test and unlit axes, eight lights,
// default material and colour, lighting again), OnPaint, swap, unbind.
//
// Each case changes some settings; its expected frame is the default frame
// with the affected steps replaced. Also: the driver state while the axes
// are drawn and when OnPaint runs.
// libGL's own header first: the test's GL calls, as the frame's, must reach
// the symbols the recorder wraps (tests/support/gl_api.h).
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "components/world/ogl_mesh.h"
#include "components/world/ogl_world.h"
#include "tests/gl/gl_fixture.h"
#include "tests/gl_calls/gl_recorder.h"
#include "tests/support/native_window.h"

using namespace glrec;

namespace {

// Checks recorded GL calls of rendered frames against expected lists assembled from named steps. A
// case's setup changes a view, RenderScene draws it, and Flatten swaps the case's overrides into
// DefaultFrame by step name and joins the steps into one list, which ExpectSequence compares with
// Calls(). The recorder's log is shared by the process, so the tests call Clear after the setup
// and directly before the frame. A Mark made in the OnPaint handler shows where user drawing falls
// in the sequence. Further tests look at driver state around the axes, at a capture and at context
// options.
struct Step {
  std::string name;
  std::vector<Call> calls;
};
using Frame = std::vector<Step>;

// A view of 160 x 120 with every setting at its default and a fresh camera:
// position (0, 0.2, 2), rotation (0, 0, 0), near 0.1, far 10, angle 45.
constexpr int kWidth = 160;
// 160 / 120 has no exact binary form, so the precision in which the aspect is computed shows up in
// the bit-exact comparison.
constexpr int kHeight = 120;

// The translation goes on the model-view matrix, while the rotations go on the projection after
// the perspective, in the order z, x, y. Callers pass tx, ty and tz already negated. The float
// parameters are widened for gluPerspective, so a near plane of 0.1f is expected as
// 0.10000000149011612. The matrix mode is left at GL_PROJECTION, which is why the depth step of
// the frame switches back to model-view.
std::vector<Call> CameraSteps(int width, int height, double aspect, float angle, float zNear, float zFar,
                              float tx, float ty, float tz, float rx, float ry, float rz) {
  return {
      C("glViewport", I(0), I(0), I(width), I(height)),
      C("glMatrixMode", E(GL_PROJECTION)),
      C("glLoadIdentity"),
      C("gluPerspective", D(angle), D(aspect), D(zNear), D(zFar)),
      C("glMatrixMode", E(GL_MODELVIEW)),
      C("glLoadIdentity"),
      C("glTranslatef", F(tx), F(ty), F(tz)),
      C("glMatrixMode", E(GL_PROJECTION)),
      C("glRotatef", F(rz), F(0), F(0), F(1)),
      C("glRotatef", F(rx), F(1), F(0), F(0)),
      C("glRotatef", F(ry), F(0), F(1), F(0)),
  };
}

// The names are the keys by which Flatten finds a step, and the vector's order is the call order.
// The empty "axes" step holds the place where axis drawing goes when a case turns it on. The
// aspect is divided in long double, rounded to float and widened again, giving 1.3333333730697632;
// a plain double 4.0 / 3 has other bits and would not match.
Frame DefaultFrame(int64_t window) {
  return {
      {"bind", {C("glXMakeCurrent", I(window), B(true))}},
      {"clear",
       {C("glClear", I(GL_DEPTH_BUFFER_BIT)), C("glClearColor", F(0), F(0), F(0), F(1)),
        C("glClear", I(GL_COLOR_BUFFER_BIT))}},
      // The eye at (0, 0.2, 2): each coordinate times -1, so 0 becomes -0.
      {"camera", CameraSteps(kWidth, kHeight, double(float(160.0L / 120.0L)), 45, 0.1f, 10, -0.0f, -0.2f, -2.0f,
                             0, 0, 0)},
      {"cull", {C("glDisable", E(GL_CULL_FACE))}},
      {"perspective", {C("glHint", E(GL_PERSPECTIVE_CORRECTION_HINT), E(GL_DONT_CARE))}},
      {"polygon", {C("glPolygonMode", E(GL_FRONT_AND_BACK), E(GL_FILL))}},
      {"shade", {C("glShadeModel", E(GL_SMOOTH))}},
      {"smoothing",
       {C("glDisable", E(GL_POINT_SMOOTH)), C("glDisable", E(GL_LINE_SMOOTH)),
        C("glDisable", E(GL_POLYGON_SMOOTH))}},
      {"dither", {C("glEnable", E(GL_DITHER))}},
      // Ambient 0x333333: 0x33 / 255 = 0.2 in each channel.
      {"ambient", {C("glLightModelfv", E(GL_LIGHT_MODEL_AMBIENT), F(0.2f), F(0.2f), F(0.2f), F(1))}},
      {"lighting", {C("glDisable", E(GL_LIGHTING))}},
      {"fog", {C("glDisable", E(GL_FOG))}},
      {"depth", {C("glMatrixMode", E(GL_MODELVIEW)), C("glEnable", E(GL_DEPTH_TEST)), C("glDisable", E(GL_LIGHTING))}},
      {"axes", {}},
      {"lights",
       {C("glEnable", E(GL_LIGHT0)), C("glEnable", E(GL_LIGHT1)), C("glEnable", E(GL_LIGHT2)),
        C("glEnable", E(GL_LIGHT3)), C("glEnable", E(GL_LIGHT4)), C("glEnable", E(GL_LIGHT5)),
        C("glEnable", E(GL_LIGHT6)), C("glEnable", E(GL_LIGHT7))}},
      {"material",
       {C("glMaterialfv", E(GL_FRONT_AND_BACK), E(GL_AMBIENT), F(0.2f), F(0.2f), F(0.2f), F(1)),
        C("glMaterialfv", E(GL_FRONT_AND_BACK), E(GL_DIFFUSE), F(0.8f), F(0.8f), F(0.8f), F(1)),
        C("glMaterialfv", E(GL_FRONT_AND_BACK), E(GL_SPECULAR), F(0), F(0), F(0), F(1)),
        C("glMaterialfv", E(GL_FRONT_AND_BACK), E(GL_EMISSION), F(0), F(0), F(0), F(1)),
        C("glMateriali", E(GL_FRONT_AND_BACK), E(GL_SHININESS), I(0))}},
      {"colour", {C("glColor4f", F(1), F(1), F(1), F(1))}},
      {"relight", {C("glDisable", E(GL_LIGHTING))}},
      {"paint", {C("OnPaint")}},
      {"swap", {C("glXSwapBuffers", I(window))}},
      {"unbind", {C("glXMakeCurrent", I(0), B(false))}},
  };
}

// The axes of length l, each colour given as its three channel bytes.
std::vector<Call> AxesSteps(float l, const uint8_t (&x)[3], const uint8_t (&y)[3], const uint8_t (&z)[3]) {
  // Divides in float, because the recorded colours are compared bit for bit: 0x33 becomes 0.2f and
  // 0x80 becomes 128 / 255.
  auto color = [](const uint8_t (&c)[3]) {
    return C("glColor3f", F(c[0] / 255.0f), F(c[1] / 255.0f), F(c[2] / 255.0f));
  };
  // Three lines from the origin in one glBegin, one per axis. The sign of len picks the side, so
  // the same code describes the solid and the dashed half; for a length of 0 the negated call
  // yields -0, which differs from 0 in the comparison.
  auto half = [&](float len) {
    return std::vector<Call>{
        C("glBegin", E(GL_LINES)),
        color(x), C("glVertex3f", F(0), F(0), F(0)), C("glVertex3f", F(len), F(0), F(0)),
        color(y), C("glVertex3f", F(0), F(0), F(0)), C("glVertex3f", F(0), F(len), F(0)),
        color(z), C("glVertex3f", F(0), F(0), F(0)), C("glVertex3f", F(0), F(0), F(len)),
        C("glEnd"),
    };
  };
  // Width and stipple are set explicitly before drawing, so a wide or dashed line state left by an
  // earlier OnPaint does not reach the solid half.
  std::vector<Call> calls{C("glPushMatrix"), C("glLineWidth", F(1)), C("glDisable", E(GL_LINE_STIPPLE))};
  for (Call& c : half(l)) calls.push_back(c);
  calls.push_back(C("glEnable", E(GL_LINE_STIPPLE)));
  // The pattern alternates single bits and the factor stretches each one tenfold: 10 pixels drawn,
  // then 10 skipped.
  calls.push_back(C("glLineStipple", I(10), I(0x5555)));
  for (Call& c : half(-l)) calls.push_back(c);
  // Stippling is switched off again so that OnPaint starts with solid lines.
  calls.push_back(C("glDisable", E(GL_LINE_STIPPLE)));
  calls.push_back(C("glPopMatrix"));
  return calls;
}

// Works on its own copy of the frame. A step keeps its place in the frame whatever the order of
// the overrides, and an override with no calls removes the step from the expected list.
std::vector<Call> Flatten(Frame frame, const std::vector<Step>& overrides) {
  for (const Step& o : overrides) {
    bool found = false;
    for (Step& s : frame)
      if (s.name == o.name) {
        s.calls = o.calls;
        found = true;
      }
    // Without this check a misspelt step name would be ignored and the default calls would stay in
    // place. It is an EXPECT because GoogleTest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(found) << "no step named " << o.name;
  }
  std::vector<Call> calls;
  for (const Step& s : frame) calls.insert(calls.end(), s.calls.begin(), s.calls.end());
  return calls;
}

// Both prefixes are four characters wide, which keeps the columns aligned. When mark equals the
// number of calls, no line is marked: that list ended before the difference.
std::string Listing(const std::vector<Call>& calls, size_t mark) {
  std::string s;
  for (size_t i = 0; i < calls.size(); ++i)
    s += (i == mark ? " >> " : "    ") + std::to_string(i) + " " + calls[i].ToString() + "\n";
  return s;
}

// Finds the first position where the lists disagree and prints both in full around it.
void ExpectSequence(const std::vector<Call>& actual, const std::vector<Call>& expected) {
  size_t i = 0;
  while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
  // Both lists must be used up. If the recorded list has 50 calls that match the first 50 of 51
  // expected ones, i stops at 50 and the missing call is reported.
  if (i == actual.size() && i == expected.size()) return;
  ADD_FAILURE() << "frames differ at call " << i << "\nexpected:\n"
                << Listing(expected, i) << "recorded:\n"
                << Listing(actual, i);
}

// The setup changes the view as the previous frame left it. The overrides come from a function
// because the window id does not exist until the test runs.
struct FrameCase {
  std::function<void(SceneView&)> setup;
  std::function<std::vector<Step>(int64_t window)> overrides;
};

// Frames are drawn in order on one view, so a setting stays until a later frame changes it; a
// second frame can thus show that switching a feature off restores the default calls. The name
// becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct SceneCase {
  const char* name;
  std::vector<FrameCase> frames;
};

const uint8_t kRed[3] = {0xFF, 0, 0};
// Half-intensity green, 0x80 and not 0xFF. AxesCase leaves the Y colour alone, so this default
// also appears in its expected axes.
const uint8_t kGreen[3] = {0, 0x80, 0};
const uint8_t kBlue[3] = {0, 0, 0xFF};
const uint8_t k336699[3] = {0x99, 0x66, 0x33};  // TColor 0x00336699, red in the low byte
const uint8_t k80FF0010[3] = {0x10, 0x00, 0xFF};  // a system-colour high byte is ignored

using Overrides = std::vector<Step>;
// For frames that must equal the default one, such as after a feature is switched off again.
auto Same = [](int64_t) { return Overrides{}; };

// Fog enabled with each mode and quality; the fog's colour set on its colour
// object directly.
FrameCase FogCase(TFogMode mode, TQuality quality, float density, float start, float end, TColor color,
                  std::vector<Call> fogCalls) {
  // Captures by copy, since both lambdas run in the test body long after FogCase has returned and
  // its parameters are gone.
  return {[=](SceneView& v) {
            TOGLFog* fog = v.view->Fog();
            fog->SetEnabled(true);
            fog->SetMode(mode);
            fog->SetQuality(quality);
            fog->SetDensity(density);
            fog->SetStartDepth(start);
            fog->SetEndDepth(end);
            fog->Color()->SetColor(color);
          },
          [=](int64_t) { return Overrides{{"fog", fogCalls}}; }};
}

// The axes argument is a function, not a finished list, so the expected calls are built when the
// test asks for them. The lambdas passed for it capture nothing, which is what lets them convert
// to a plain function pointer.
FrameCase AxesCase(float length, std::vector<Call> (*axes)()) {
  return {[=](SceneView& v) {
            TOGLCoordinates* c = v.view->Coordinates();
            c->SetVisible(true);
            c->SetLength(length);
            c->SetColorX(0x00336699);
            c->SetColorZ(TColor(0x80FF0010));
          },
          [=](int64_t) { return Overrides{{"axes", axes()}}; }};
}

const SceneCase kCases[] = {
    {"Defaults", {{[](SceneView&) {}, Same}}},
    {"BackgroundAndAmbientColours",
     {{[](SceneView& v) {
         v.view->SetBackgroundColor(0x00336699);
         v.view->ColorAmbient()->SetColor(clWindow);  // 0x80000005: not resolved, low bytes taken
       },
       [](int64_t) {
         return Overrides{
             {"clear",
              {C("glClear", I(GL_DEPTH_BUFFER_BIT)),
               C("glClearColor", F(0x99 / 255.0f), F(0x66 / 255.0f), F(0x33 / 255.0f), F(1)),
               C("glClear", I(GL_COLOR_BUFFER_BIT))}},
             {"ambient", {C("glLightModelfv", E(GL_LIGHT_MODEL_AMBIENT), F(5 / 255.0f), F(0), F(0), F(1))}},
         };
       }}}},
    {"FogLinearThenOff",
     {FogCase(fmLinear, quFastest, 0.25f, 2, 7.5f, 0x00102030,
              {C("glEnable", E(GL_FOG)), C("glFogi", E(GL_FOG_MODE), E(GL_LINEAR)),
               C("glFogf", E(GL_FOG_DENSITY), F(0.25f)), C("glFogf", E(GL_FOG_START), F(2)),
               C("glFogf", E(GL_FOG_END), F(7.5f)),
               C("glFogfv", E(GL_FOG_COLOR), F(0x30 / 255.0f), F(0x20 / 255.0f), F(0x10 / 255.0f), F(1)),
               C("glHint", E(GL_FOG_HINT), E(GL_FASTEST))}),
      // Disabled again: glDisable(GL_FOG) and no fog parameter.
      {[](SceneView& v) { v.view->Fog()->SetEnabled(false); }, Same}}},
    {"FogExpWithDefaults",
     {FogCase(fmExp, quDontCare, 1, 0, 1, clWhite,
              {C("glEnable", E(GL_FOG)), C("glFogi", E(GL_FOG_MODE), E(GL_EXP)),
               C("glFogf", E(GL_FOG_DENSITY), F(1)), C("glFogf", E(GL_FOG_START), F(0)),
               C("glFogf", E(GL_FOG_END), F(1)), C("glFogfv", E(GL_FOG_COLOR), F(1), F(1), F(1), F(1)),
               C("glHint", E(GL_FOG_HINT), E(GL_DONT_CARE))})}},
    {"FogExp2",
     {FogCase(fmExp2, quNicest, 0, -3, -1, clGreen,
              {C("glEnable", E(GL_FOG)), C("glFogi", E(GL_FOG_MODE), E(GL_EXP2)),
               C("glFogf", E(GL_FOG_DENSITY), F(0)), C("glFogf", E(GL_FOG_START), F(-3)),
               C("glFogf", E(GL_FOG_END), F(-1)),
               C("glFogfv", E(GL_FOG_COLOR), F(0), F(128 / 255.0f), F(0), F(1)),
               C("glHint", E(GL_FOG_HINT), E(GL_NICEST))})}},
    {"CullFront",
     {{[](SceneView& v) { v.view->SetCullFace(cfFront); },
       [](int64_t) { return Overrides{{"cull", {C("glEnable", E(GL_CULL_FACE)), C("glCullFace", E(GL_FRONT))}}}; }}}},
    {"CullBack",
     {{[](SceneView& v) { v.view->SetCullFace(cfBack); },
       [](int64_t) { return Overrides{{"cull", {C("glEnable", E(GL_CULL_FACE)), C("glCullFace", E(GL_BACK))}}}; }}}},
    {"LightingOn",
     {{[](SceneView& v) { v.view->SetLighting(true); },
       [](int64_t) {
         // Off for the axes in every case, then on again before OnPaint.
         return Overrides{{"lighting", {C("glEnable", E(GL_LIGHTING))}}, {"relight", {C("glEnable", E(GL_LIGHTING))}}};
       }}}},
    {"AntialiasingOnThenOff",
     {{[](SceneView& v) { v.view->SetAntialiasing(true); },
       [](int64_t) {
         return Overrides{{"smoothing",
                           {C("glEnable", E(GL_POINT_SMOOTH)), C("glEnable", E(GL_LINE_SMOOTH)),
                            C("glEnable", E(GL_POLYGON_SMOOTH))}}};
       }},
      {[](SceneView& v) { v.view->SetAntialiasing(false); }, Same}}},
    {"LinesFlatNoDitherNicest",
     {{[](SceneView& v) {
         v.view->SetPolygonMode(pmLine);
         v.view->SetShadeModel(smFlat);
         v.view->SetDithering(false);
         v.view->SetPerspectiveCorrection(quNicest);
       },
       [](int64_t) {
         return Overrides{{"polygon", {C("glPolygonMode", E(GL_FRONT_AND_BACK), E(GL_LINE))}},
                          {"shade", {C("glShadeModel", E(GL_FLAT))}},
                          {"dither", {C("glDisable", E(GL_DITHER))}},
                          {"perspective", {C("glHint", E(GL_PERSPECTIVE_CORRECTION_HINT), E(GL_NICEST))}}};
       }}}},
    {"PointsFastest",
     {{[](SceneView& v) {
         v.view->SetPolygonMode(pmPoint);
         v.view->SetPerspectiveCorrection(quFastest);
       },
       [](int64_t) {
         return Overrides{{"polygon", {C("glPolygonMode", E(GL_FRONT_AND_BACK), E(GL_POINT))}},
                          {"perspective", {C("glHint", E(GL_PERSPECTIVE_CORRECTION_HINT), E(GL_FASTEST))}}};
       }}}},
    {"AxesPositiveLength",
     {AxesCase(2.5f, [] { return AxesSteps(2.5f, k336699, kGreen, k80FF0010); })}},
    {"AxesZeroLength",
     // The dashed half gets -0: a negated zero keeps its sign.
     {AxesCase(0, [] { return AxesSteps(0.0f, k336699, kGreen, k80FF0010); })}},
    {"AxesNegativeLength",
     // Solid along the negative axes, dashed along the positive ones.
     {AxesCase(-1.5f, [] { return AxesSteps(-1.5f, k336699, kGreen, k80FF0010); })}},
    {"AxesDefaultColours",
     {{[](SceneView& v) { v.view->Coordinates()->SetVisible(true); },
       [](int64_t) { return Overrides{{"axes", AxesSteps(1.0f, kRed, kGreen, kBlue)}}; }}}},
    {"OutOfRangeViewEnums",
     {{[](SceneView& v) {
         v.view->SetCullFace(static_cast<TCullFace>(3));
         v.view->SetPerspectiveCorrection(static_cast<TQuality>(3));
         v.view->SetPolygonMode(static_cast<TPolygonMode>(7));
         v.view->SetShadeModel(static_cast<TShadeModel>(2));
       },
       [](int64_t) { return Overrides{{"cull", {}}, {"perspective", {}}, {"polygon", {}}, {"shade", {}}}; }}}},
    {"OutOfRangeFogEnums",
     {FogCase(static_cast<TFogMode>(3), static_cast<TQuality>(200), 0.5f, 1, 4, clWhite,
              {C("glEnable", E(GL_FOG)), C("glFogf", E(GL_FOG_DENSITY), F(0.5f)),
               C("glFogf", E(GL_FOG_START), F(1)), C("glFogf", E(GL_FOG_END), F(4)),
               C("glFogfv", E(GL_FOG_COLOR), F(1), F(1), F(1), F(1))})}},
    {"CameraValues",
     {{[](SceneView& v) {
         TOGLCamera* c = v.camera;
         c->Position()->SetX(1.5f);
         c->Position()->SetY(-2);
         c->Position()->SetZ(30);
         c->Rotation()->SetX(10);
         c->Rotation()->SetY(20);
         c->Rotation()->SetZ(30);
         c->SetViewNear(0.5f);
         c->SetViewFar(250);
         c->SetViewAngle(60);
       },
       [](int64_t) {
         return Overrides{{"camera", CameraSteps(kWidth, kHeight, double(float(160.0L / 120.0L)), 60, 0.5f, 250,
                                                 -1.5f, 2, -30, 10, 20, 30)}};
       }}}},
    // The turn on the model-view matrix, issued before the translation so
    // that it applies after it; the projection is the perspective alone.
    {"CameraTurnOnModelView",
     {{[](SceneView& v) {
         v.camera->Rotation()->SetX(10);
         v.camera->Rotation()->SetY(20);
         v.camera->Rotation()->SetZ(30);
         v.camera->SetRotationMatrix(rmModelView);
       },
       [](int64_t) {
         return Overrides{{"camera",
                           {C("glViewport", I(0), I(0), I(kWidth), I(kHeight)), C("glMatrixMode", E(GL_PROJECTION)),
                            C("glLoadIdentity"),
                            C("gluPerspective", D(45), D(double(float(160.0L / 120.0L))), D(0.1f), D(10)),
                            C("glMatrixMode", E(GL_MODELVIEW)), C("glLoadIdentity"),
                            C("glRotatef", F(30), F(0), F(0), F(1)), C("glRotatef", F(10), F(1), F(0), F(0)),
                            C("glRotatef", F(20), F(0), F(1), F(0)),
                            C("glTranslatef", F(-0.0f), F(-0.2f), F(-2.0f))}}};
       }}}},
    {"ZeroHeight",
     {{[](SceneView& v) { v.view->SetHeight(0); },
       [](int64_t) {
         return Overrides{{"camera", CameraSteps(kWidth, 0, std::numeric_limits<double>::infinity(), 45, 0.1f, 10,
                                                 -0.0f, -0.2f, -2.0f, 0, 0, 0)}};
       }}}},
    {"ZeroSize",
     {{[](SceneView& v) { v.view->SetBounds(0, 0, 0, 0); },
       [](int64_t) {
         return Overrides{{"camera", CameraSteps(0, 0, std::numeric_limits<double>::quiet_NaN(), 45, 0.1f, 10,
                                                 -0.0f, -0.2f, -2.0f, 0, 0, 0)}};
       }}}},
    {"NoCamera",
     {{[](SceneView& v) { v.view->SetCamera(nullptr); },
       [](int64_t) {
         // Only the frame cycle: nothing of the scene pass, no OnPaint.
         Overrides o;
         for (const char* s : {"camera", "cull", "perspective", "polygon", "shade", "smoothing", "dither", "ambient",
                               "lighting", "fog", "depth", "axes", "lights", "material", "colour", "relight", "paint"})
           o.push_back({s, {}});
         return o;
       }}}},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the parameter as raw bytes.
void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.name; }

class SceneCalls : public ::testing::TestWithParam<SceneCase> {};

TEST_P(SceneCalls, FrameIssuesExpectedSequence) {
  SceneRig rig;
  SceneView v = rig.AddView(0, 0, kWidth, kHeight);
  ASSERT_TRUE(v.view->IsContextValid());
  v.probe->body = [](TObject*) { Mark("OnPaint"); };
  int64_t window = int64_t(probe::NativeHandle(v.view->Handle()));
  int frame = 0;
  for (const FrameCase& f : GetParam().frames) {
    SCOPED_TRACE("frame " + std::to_string(++frame));
    f.setup(v);
    Clear();
    v.view->RenderScene();
    ExpectSequence(Calls(), Flatten(DefaultFrame(window), f.overrides(window)));
  }
  if (v.probe->calls > 0) {
    EXPECT_EQ(v.probe->sender, v.view);
  }
}

// The generator names tests after the cases instead of numbering them, so a single setting can be
// selected with a test filter.
INSTANTIATE_TEST_SUITE_P(Settings, SceneCalls, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.name); });

// The axes are drawn unlit, depth-tested, with the camera translation on the
// model-view matrix and lines of width 1, solid then stippled, whatever the
// previous OnPaint left; OnPaint then starts with solid lines of width 1 and
// lighting as set.
class AxesState : public ::testing::TestWithParam<bool> {};

TEST_P(AxesState, AxesUnlitAndLineStateRestored) {
  const bool lighting = GetParam();
  SceneRig rig;
  SceneView v = rig.AddView(0, 0, kWidth, kHeight);
  ASSERT_TRUE(v.view->IsContextValid());
  // Three different whole numbers: they are exact in float, so the matrix can be compared with
  // EXPECT_EQ, and a mixed-up coordinate would be noticed.
  v.camera->Position()->SetX(1);
  v.camera->Position()->SetY(2);
  v.camera->Position()->SetZ(8);
  v.view->SetLighting(lighting);
  v.view->Coordinates()->SetVisible(true);

  // What the driver reports at the start of OnPaint, filled in by the handler and checked after
  // the frame.
  struct Seen {
    bool lighting, stipple;
    GLfloat width;
  } seen{};
  v.probe->body = [&](TObject*) {
    // Read before the handler changes anything, otherwise it would see its own settings. The width
    // starts at 0 because glGetFloatv needs a variable to write to.
    seen = {bool(glIsEnabled(GL_LIGHTING)), bool(glIsEnabled(GL_LINE_STIPPLE)), 0};
    glGetFloatv(GL_LINE_WIDTH, &seen.width);
    // Leave state behind for the next frame to undo.
    glEnable(GL_LIGHTING);
    glEnable(GL_LINE_STIPPLE);
    // Differs from the 10 and 0x5555 of the axes, and the width below differs from 1, so either
    // value surviving into the next frame's axes would fail the checks.
    glLineStipple(3, 0x00FF);
    glLineWidth(4);
  };

  // The first frame starts from a fresh context and the second from what the handler left, so the
  // second is the one that proves the state is undone.
  for (int frame = 1; frame <= 2; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    Clear();
    v.view->RenderScene();
    // One glBegin for the solid half and one for the dashed half. It is an ASSERT because the loop
    // below indexes both entries.
    ASSERT_EQ(Draws().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      const DrawState& d = Draws()[i];
      EXPECT_EQ(d.mode, GLenum(GL_LINES));
      EXPECT_FALSE(d.lighting);
      EXPECT_TRUE(d.depthTest);
      EXPECT_EQ(d.lineWidth, 1.0f);
      EXPECT_EQ(d.matrixMode, GL_MODELVIEW);
      // Column-major: the last four values are the fourth column, with the camera at (1, 2, 8)
      // negated. The rest is the identity, since the camera's rotation goes on the projection
      // matrix.
      const GLfloat translation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -8, 1};
      for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(d.modelview[k], translation[k]) << "model-view element " << k;
      }
    }
    // The solid half is drawn first and the dashed half second, matching the order in AxesSteps.
    EXPECT_FALSE(Draws()[0].lineStipple);
    EXPECT_TRUE(Draws()[1].lineStipple);
    EXPECT_EQ(Draws()[1].stippleRepeat, 10);
    EXPECT_EQ(Draws()[1].stipplePattern, 0x5555);
    // Lighting is off while the axes are drawn, so this shows that it returns to the view's
    // setting before OnPaint, for both parameter values.
    EXPECT_EQ(seen.lighting, lighting);
    EXPECT_FALSE(seen.stipple);
    EXPECT_EQ(seen.width, 1.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Lighting, AxesState, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "LightingTrue" : "LightingFalse");
                         });

}  // namespace

// CaptureFrame goes through the same frame cycle as a paint: the default
// frame, with the read-back of the whole view between OnPaint and the swap.
TEST(CaptureCalls, CaptureIsThePaintFrameWithItsReadBackBeforeTheSwap) {
  SceneRig rig;
  SceneView v = rig.AddView(0, 0, kWidth, kHeight);
  ASSERT_TRUE(v.view->IsContextValid());
  v.probe->body = [](TObject*) { Mark("OnPaint"); };
  int64_t window = int64_t(probe::NativeHandle(v.view->Handle()));
  Frame expected = DefaultFrame(window);
  auto swap = std::find_if(expected.begin(), expected.end(), [](const Step& s) { return s.name == "swap"; });
  expected.insert(swap, Step{"readback",
                             {C("glPushClientAttrib", I(GL_CLIENT_PIXEL_STORE_BIT)),
                              C("glPixelStorei", E(GL_PACK_ALIGNMENT), I(4)),
                              C("glPixelStorei", E(GL_PACK_ROW_LENGTH), I(0)),
                              C("glReadPixels", I(0), I(0), I(kWidth), I(kHeight), E(GL_RGBA), E(GL_UNSIGNED_BYTE)),
                              C("glPopClientAttrib")}});
  Clear();
  TBitmapData picture = v.view->CaptureFrame();
  ExpectSequence(Calls(), Flatten(expected, {}));
  EXPECT_EQ(picture.Width, kWidth);
  EXPECT_EQ(picture.Height, kHeight);
  EXPECT_EQ(picture.Pixels.size(), size_t(kWidth) * kHeight * 4);
  // The next paint is the plain frame again.
  Clear();
  v.view->RenderScene();
  ExpectSequence(Calls(), Flatten(DefaultFrame(window), {}));
}

// Rendering options change only their own steps: multisampling and sRGB
// writes are switched on after the bind, before the clear; a core-profile
// frame is the clear, the viewport and OnPaint, camera or not. Each option is
// set once the window exists, which re-creates it.
struct OptionCase {
  const char* name;
  void (*setup)(TOGLView&);
  // Takes no window id, unlike FrameCase, because no override here touches the bind, swap or
  // unbind steps.
  Overrides (*overrides)();
};
const OptionCase kOptionCases[] = {
    {"Samples4AndSRGB",
     [](TOGLView& v) {
       // The two enables are expected at the head of the "clear" step. An override replaces a
       // whole step, so the three default clear calls have to be repeated after them.
       v.SetSamples(4);
       v.SetSRGB(true);
     },
     [] {
       return Overrides{{"clear",
                         {C("glEnable", E(GL_MULTISAMPLE)), C("glEnable", E(GL_FRAMEBUFFER_SRGB)),
                          C("glClear", I(GL_DEPTH_BUFFER_BIT)), C("glClearColor", F(0), F(0), F(0), F(1)),
                          C("glClear", I(GL_COLOR_BUFFER_BIT))}}};
     }},
    {"StencilAlphaAndLegacyDebug",
     [](TOGLView& v) {
       // These options affect how the window and context are created, not what a frame issues, so
       // the expected overrides are empty.
       v.SetStencilBits(8);
       v.SetAlphaBits(8);
       v.SetDebugContext(true);
     },
     [] { return Overrides{}; }},
    {"Core33",
     [](TOGLView& v) {
       v.SetContextVersion(3, 3);
       v.SetContextProfile(cpCore);
     },
     // The modern scene pass runs instead: its calls go through libepoxy,
     // which the recorder does not wrap, so only the frame cycle's remain.
     [] {
       Overrides o{{"camera", {}}};
       for (const char* s : {"cull", "perspective", "polygon", "shade", "smoothing", "dither", "ambient", "lighting",
                             "fog", "depth", "axes", "lights", "material", "colour", "relight"})
         o.push_back({s, {}});
       return o;
     }},
};

TEST(OptionCalls, EachOptionChangesOnlyItsOwnSteps) {
  for (const OptionCase& c : kOptionCases) {
    SCOPED_TRACE(c.name);
    SceneRig rig;
    SceneView v = rig.AddView(0, 0, kWidth, kHeight);
    v.probe->body = [](TObject*) { Mark("OnPaint"); };
    c.setup(*v.view);
    ASSERT_TRUE(v.view->IsContextValid()) << v.view->ContextError();
    Clear();
    v.view->RenderScene();
    ExpectSequence(Calls(), Flatten(DefaultFrame(int64_t(probe::NativeHandle(v.view->Handle()))), c.overrides()));
  }
}

// A world's model textures live in the view's context: the first frame that
// draws a textured model uploads them, later frames only bind them; a model
// replaced (the file loaded again) gives its texture back as the new one
// uploads its own, and a view that stops showing the world deletes them,
// its next frames making no call for worlds at all.
TEST(WorldCalls, ModelTexturesAreUploadedOnceAndGoWithTheirModel) {
  SceneRig rig;
  SceneView v = rig.AddView(0, 0, kWidth, kHeight);
  ASSERT_TRUE(v.view->IsContextValid());
  v.probe->body = [](TObject*) { Mark("OnPaint"); };
  auto* world = new TOGLWorld(rig.form);
  auto* ball = new TOGLMesh(rig.form);
  ball->SetModelFile(MODEL_SEEDS_DIR "/ball_gltfpack_textured.glb");
  ball->SetParentComponent(world);
  v.view->SetWorld(world);
  struct Counts {
    long made, uploaded, bound, deleted;
  };
  auto frame = [&] {
    Clear();
    v.view->RenderScene();
    auto count = [](const char* name) {
      return long(std::count_if(Calls().begin(), Calls().end(), [&](const Call& c) { return c.name == name; }));
    };
    return Counts{count("glGenTextures"), count("glTexImage2D"), count("glBindTexture"), count("glDeleteTextures")};
  };
  Counts first = frame();
  EXPECT_EQ(first.made, 1);
  EXPECT_EQ(first.uploaded, 1);
  EXPECT_EQ(first.deleted, 0);
  for (int i = 0; i < 2; ++i) {
    Counts next = frame();
    EXPECT_EQ(next.made + next.uploaded + next.deleted, 0) << "frame " << i + 2;
    EXPECT_EQ(next.bound, 1) << "frame " << i + 2;
  }
  ASSERT_TRUE(ball->ReloadModel());
  Counts reloaded = frame();
  EXPECT_EQ(reloaded.uploaded, 1);
  EXPECT_EQ(reloaded.deleted, 1);

  v.view->SetWorld(nullptr);
  EXPECT_EQ(frame().deleted, 1);
  frame();
  ExpectSequence(Calls(), Flatten(DefaultFrame(int64_t(probe::NativeHandle(v.view->Handle()))), {}));
}
