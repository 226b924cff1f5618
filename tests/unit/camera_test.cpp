// TOGLCamera: defaults, the range checks of its three float setters, the
// notification chain from its vectors, and Assign. No display needed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "components/ogl_camera.h"
#include "tests/unit/change_counter.h"
#include "tests/unit/prop_walk.h"
#include "tests/unit/recording_filer.h"

namespace {

TEST(Camera, CreationSetsDefaultsAndAnnouncesNothing) {
  TOGLComponent owner(nullptr);
  auto* camera = new TOGLCamera(&owner);  // freed by its owner
  EXPECT_EQ(camera->Owner(), &owner);
  EXPECT_EQ(camera->Position()->X(), 0.0f);
  EXPECT_EQ(camera->Position()->Y(), 0.2f);
  EXPECT_EQ(camera->Position()->Z(), 2.0f);
  EXPECT_EQ(camera->Rotation()->X(), 0.0f);
  EXPECT_EQ(camera->Rotation()->Y(), 0.0f);
  EXPECT_EQ(camera->Rotation()->Z(), 0.0f);
  EXPECT_EQ(camera->ViewNear(), 0.1f);
  EXPECT_EQ(camera->ViewFar(), 10.0f);
  EXPECT_EQ(camera->ViewAngle(), 45.0f);
  // The camera's own handler is still empty, and its vectors are wired to it.
  EXPECT_FALSE(camera->OnChange());
  const TNotifyEvent toCamera = TNotifyEvent::Bind<&TOGLCamera::PropertyChanged>(camera);
  EXPECT_EQ(camera->Position()->OnChange(), toCamera);
  EXPECT_EQ(camera->Rotation()->OnChange(), toCamera);
}

TEST(Camera, RangeChecksOfTheFloatSetters) {
  using Getter = Single (TOGLCamera::*)() const;
  using Setter = void (TOGLCamera::*)(Single);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    Getter get;
    Setter set;
    float value;
    bool taken;
  };
  const Case cases[] = {
      {"ViewNear 0", &TOGLCamera::ViewNear, &TOGLCamera::SetViewNear, 0.0f, false},
      {"ViewNear -0", &TOGLCamera::ViewNear, &TOGLCamera::SetViewNear, -0.0f, false},
      {"ViewNear -1", &TOGLCamera::ViewNear, &TOGLCamera::SetViewNear, -1.0f, false},
      {"ViewNear 0.01", &TOGLCamera::ViewNear, &TOGLCamera::SetViewNear, 0.01f, true},
      {"ViewNear smallest subnormal", &TOGLCamera::ViewNear, &TOGLCamera::SetViewNear,
       std::numeric_limits<float>::denorm_min(), true},
      {"ViewNear held 0.1", &TOGLCamera::ViewNear, &TOGLCamera::SetViewNear, 0.1f, false},
      {"ViewNear NaN", &TOGLCamera::ViewNear, &TOGLCamera::SetViewNear, nan, false},
      {"ViewFar 0", &TOGLCamera::ViewFar, &TOGLCamera::SetViewFar, 0.0f, true},
      {"ViewFar below ViewNear", &TOGLCamera::ViewFar, &TOGLCamera::SetViewFar, 0.05f, true},
      {"ViewFar -5", &TOGLCamera::ViewFar, &TOGLCamera::SetViewFar, -5.0f, true},
      {"ViewFar infinity", &TOGLCamera::ViewFar, &TOGLCamera::SetViewFar, inf, true},
      {"ViewFar held 10", &TOGLCamera::ViewFar, &TOGLCamera::SetViewFar, 10.0f, false},
      {"ViewFar NaN", &TOGLCamera::ViewFar, &TOGLCamera::SetViewFar, nan, false},
      {"ViewAngle 180", &TOGLCamera::ViewAngle, &TOGLCamera::SetViewAngle, 180.0f, true},
      {"ViewAngle just above 180", &TOGLCamera::ViewAngle, &TOGLCamera::SetViewAngle,
       std::nextafter(180.0f, 181.0f), false},
      {"ViewAngle 180.5", &TOGLCamera::ViewAngle, &TOGLCamera::SetViewAngle, 180.5f, false},
      {"ViewAngle -1", &TOGLCamera::ViewAngle, &TOGLCamera::SetViewAngle, -1.0f, false},
      {"ViewAngle 0", &TOGLCamera::ViewAngle, &TOGLCamera::SetViewAngle, 0.0f, true},
      {"ViewAngle held 45", &TOGLCamera::ViewAngle, &TOGLCamera::SetViewAngle, 45.0f, false},
      {"ViewAngle NaN", &TOGLCamera::ViewAngle, &TOGLCamera::SetViewAngle, nan, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TOGLCamera camera(nullptr);
    const auto before = Snapshot(camera);
    const float held = (camera.*c.get)();
    ChangeCounter counter;
    camera.SetOnChange(counter.Handler());
    (camera.*c.set)(c.value);
    if (c.taken) {
      EXPECT_EQ((camera.*c.get)(), c.value);
      EXPECT_EQ(counter.count, 1);
      EXPECT_EQ(counter.lastSender, &camera);
    } else {
      EXPECT_EQ((camera.*c.get)(), held);
      EXPECT_EQ(Snapshot(camera), before);
      EXPECT_EQ(counter.count, 0);
    }
  }
}

// A vector change enters the chain at the vector and reaches the camera's
// handler once, with the camera as the sender.
TEST(Camera, VectorChangesReachTheCameraHandlerOnce) {
  TOGLCamera camera(nullptr);
  ChangeCounter counter;
  camera.SetOnChange(counter.Handler());
  camera.Position()->SetY(0.2f);  // held value
  EXPECT_EQ(counter.count, 0);
  camera.Position()->SetY(20.0f);
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(counter.lastSender, &camera);
  camera.Rotation()->SetX(15.0f);
  EXPECT_EQ(counter.count, 2);
  EXPECT_EQ(counter.lastSender, &camera);

  // SetPosition assigns into the owned vector: one announcement, from it.
  TOGLPosition p;
  p.SetX(1);
  p.SetY(2);
  p.SetZ(3);
  camera.SetPosition(&p);
  EXPECT_EQ(counter.count, 3);
  EXPECT_NE(camera.Position(), &p);
  EXPECT_EQ(Snapshot(*camera.Position()), Snapshot(p));
}

// Listeners past the one held inline and past the hash index's threshold:
// each hears every change once, in the order added; one added twice hears
// once, a removed one nothing, and one removed by an earlier listener while
// the change is told is not told either.
TEST(Camera, ManyListenersEachHearEveryChangeOnce) {
  struct TRemover : TObject {
    TOGLCamera* camera = nullptr;
    TNotifyEvent victim;
    void Hit(TObject*) { camera->RemoveChangeListener(victim); }
  };
  TOGLCamera camera(nullptr);
  std::vector<ChangeCounter> counters(40);
  TRemover remover;
  remover.camera = &camera;
  remover.victim = counters[31].Handler();
  for (size_t i = 0; i < counters.size(); ++i) {
    camera.AddChangeListener(counters[i].Handler());
    if (i == 20) camera.AddChangeListener(TNotifyEvent::Bind<&TRemover::Hit>(&remover));
  }
  camera.AddChangeListener(counters[5].Handler());
  for (size_t i = 0; i < counters.size(); i += 3) camera.RemoveChangeListener(counters[i].Handler());
  camera.SetViewAngle(60);
  camera.SetViewNear(1);
  for (size_t i = 0; i < counters.size(); ++i) {
    int expected = i % 3 == 0 || i == 31 ? 0 : 2;
    EXPECT_EQ(counters[i].count, expected) << i;
  }
}

TEST(Camera, AssignFromACameraCopiesEverythingWithThreeAnnouncements) {
  struct Case {
    const char* what;
    bool changeSource;
  };
  for (const Case& c : {Case{"changed source", true}, Case{"equal source", false}}) {
    SCOPED_TRACE(c.what);
    TOGLCamera source(nullptr), target(nullptr);
    if (c.changeSource) Perturb(source);
    ChangeCounter sourceCounter, targetCounter;
    source.SetOnChange(sourceCounter.Handler());
    target.SetOnChange(targetCounter.Handler());
    target.Assign(&source);
    EXPECT_EQ(Snapshot(target), Snapshot(source));
    EXPECT_EQ(targetCounter.count, 3);  // position, rotation, the camera itself
    EXPECT_EQ(targetCounter.lastSender, &target);
    EXPECT_EQ(sourceCounter.count, 0);
    // Values were copied into the target's own vectors, still wired to it.
    EXPECT_NE(target.Position(), source.Position());
    EXPECT_EQ(target.Position()->OnChange(), TNotifyEvent::Bind<&TOGLCamera::PropertyChanged>(&target));
  }
}

// The three floats are copied without the setters' checks: a near plane of 0
// that only the stream's custom entry can plant travels along.
TEST(Camera, AssignCopiesFloatsWithoutTheSettersChecks) {
  TOGLCamera source(nullptr), target(nullptr);
  RecordingReader reader;
  source.DefineProperties(reader);
  reader.floatValue = 0;
  ASSERT_TRUE(reader.Read("ViewNear"));
  ASSERT_EQ(source.ViewNear(), 0.0f);
  target.Assign(&source);
  EXPECT_EQ(target.ViewNear(), 0.0f);
}

TEST(Camera, AssignFromOtherKindsIsIgnored) {
  TOGLCamera target(nullptr);
  Perturb(target);
  const auto before = Snapshot(target);
  ChangeCounter counter;
  target.SetOnChange(counter.Handler());
  TOGLComponent component(nullptr);
  TOGLPosition vector;
  vector.SetX(5);
  EXPECT_NO_THROW(target.Assign(nullptr));
  EXPECT_NO_THROW(target.Assign(&component));
  EXPECT_NO_THROW(target.Assign(&vector));
  EXPECT_EQ(Snapshot(target), before);
  EXPECT_EQ(counter.count, 0);
}

// LookAt turns the camera so that the point lands on the eye's forward axis
// (-Z in eye space, through the view matrix with the turn on it), keeping
// the roll; straight up keeps the heading, and a point at the eye is no turn.
TEST(Camera, LookAtPutsThePointOnTheForwardAxis) {
  struct Case {
    const char* what;
    float eye[3], point[3], roll;
  } cases[] = {
      {"from the default place to the origin", {0, 0.2f, 2}, {0, 0, 0}, 0},
      {"behind, above and aside", {-5, 8, -12}, {1, 2, 3}, 0},
      {"with a roll", {3, -4, 5}, {-1, 0.5f, 2}, 25},
      {"far along X", {1000, 0, 0}, {0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TOGLCamera camera(nullptr);
    camera.SetRotationMatrix(rmModelView);
    camera.Position()->SetX(c.eye[0]);
    camera.Position()->SetY(c.eye[1]);
    camera.Position()->SetZ(c.eye[2]);
    camera.Rotation()->SetZ(c.roll);
    camera.LookAt(c.point[0], c.point[1], c.point[2]);
    EXPECT_EQ(camera.Rotation()->Z(), c.roll);
    const TOGLMatrix m = camera.ViewMatrix();
    double eyeSpace[3];
    for (int r = 0; r < 3; ++r)
      eyeSpace[r] = m[size_t(r)] * c.point[0] + m[size_t(4 + r)] * c.point[1] + m[size_t(8 + r)] * c.point[2] +
                    m[size_t(12 + r)];
    double distance = std::hypot(c.eye[0] - c.point[0], c.eye[1] - c.point[1], c.eye[2] - c.point[2]);
    EXPECT_NEAR(eyeSpace[0], 0, 1e-5 * distance);
    EXPECT_NEAR(eyeSpace[1], 0, 1e-5 * distance);
    EXPECT_NEAR(eyeSpace[2], -distance, 1e-5 * distance);
  }

  TOGLCamera camera(nullptr);
  camera.Rotation()->SetY(40);
  camera.LookAt(0, 10, 2);  // straight up from (0, 0.2, 2)
  EXPECT_EQ(camera.Rotation()->X(), -90.0f);
  EXPECT_EQ(camera.Rotation()->Y(), 40.0f);
  ChangeCounter counter;
  camera.SetOnChange(counter.Handler());
  camera.LookAt(0, 0.2f, 2);  // the eye itself
  EXPECT_EQ(counter.count, 0);
  EXPECT_EQ(camera.Rotation()->X(), -90.0f);
}

}  // namespace
