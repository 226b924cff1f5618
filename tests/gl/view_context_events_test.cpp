// The view's context and size events on the real window system: OnContextCreated
// runs once per window creation with the context current (a display list made
// there draws in the frames), OnContextDestroying runs with the old context
// still current before every destruction, and OnResize runs once the view has
// its new size, which the next frame's viewport follows.
#include <string>
#include <vector>

#include "tests/gl/gl_fixture.h"
#include "tests/support/window_probe.h"

namespace {

// Records the view's context events and what GL looked like in each.
class TContextRecorder : public TObject {
 public:
  explicit TContextRecorder(TOGLView* view) : view_(view) {
    view->SetOnContextCreated(TNotifyEvent::Bind<&TContextRecorder::Created>(this));
    view->SetOnContextDestroying(TNotifyEvent::Bind<&TContextRecorder::Destroying>(this));
  }
  std::vector<std::string> log;
  std::vector<platform::ContextId> currentIn;  // the context current in each event
  GLuint list = 0;

  void Created(TObject* sender) {
    log.push_back("created");
    currentIn.push_back(platform::GetCurrentContext());
    EXPECT_EQ(sender, view_);
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
    // A red quad over the whole viewport, kept in the context.
    list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    FillViewport(1, 0, 0);
    glEndList();
  }
  void Destroying(TObject*) {
    log.push_back(glIsList(list) ? "destroying with list" : "destroying without list");
    currentIn.push_back(platform::GetCurrentContext());
    glDeleteLists(list, 1);
  }

 private:
  TOGLView* view_;
};

TEST(ViewContextEvents, CreatedAndDestroyingRunWithTheirContextCurrent) {
  GLScene scene;
  TCountingView* view = scene.view;
  TContextRecorder rec(view);
  TPaintProbe probe;
  bool listInFrame = false;
  GLubyte drawn[3] = {};
  probe.draw = [&] {
    listInFrame = glIsList(rec.list);
    glCallList(rec.list);
    glReadPixels(5, 5, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, drawn);
  };
  view->SetOnPaint(probe.Handler());
  view->SetCamera(scene.NewCamera());

  view->HandleNeeded();
  ASSERT_EQ(rec.log, (std::vector<std::string>{"created"}));
  EXPECT_EQ(rec.currentIn.back(), view->RC());
  EXPECT_EQ(platform::GetCurrentContext(), 0u) << "the context stays bound after the event";

  ASSERT_TRUE(scene.Show());
  EXPECT_TRUE(listInFrame);
  EXPECT_EQ((probe::Rgb{drawn[0], drawn[1], drawn[2]}), (probe::Rgb{255, 0, 0}));

  // Re-creating the window: the old context is still current while it goes,
  // then the new one gets its own list.
  platform::ContextId oldRc = view->RC();
  view->RecreateWnd();
  ASSERT_EQ(rec.log, (std::vector<std::string>{"created", "destroying with list", "created"}));
  EXPECT_EQ(rec.currentIn[1], oldRc);
  EXPECT_EQ(rec.currentIn[2], view->RC());
  EXPECT_EQ(platform::GetCurrentContext(), 0u);
  listInFrame = false;
  ASSERT_TRUE(scene.Paint());
  EXPECT_TRUE(listInFrame);

  // Freeing the view runs the event once more, still with its context.
  platform::ContextId lastRc = view->RC();
  delete view;
  ASSERT_EQ(rec.log.size(), 4u);
  EXPECT_EQ(rec.log[3], "destroying with list");
  EXPECT_EQ(rec.currentIn[3], lastRc);
  EXPECT_EQ(platform::GetCurrentContext(), 0u);
}

// A form whose handlers count into a shared tally that outlives it.
struct Tally {
  int created = 0, destroying = 0;
};
class TTallyForm : public TForm {
  FW_CLASS(TTallyForm, TForm)
 public:
  TTallyForm(TComponent* owner, Tally* tally) : TForm(owner), tally_(tally) {}
  void Created(TObject*) { ++tally_->created; }
  void Destroying(TObject*) { ++tally_->destroying; }

 private:
  Tally* tally_;
};

TEST(ViewContextEvents, NoDestroyingEventForAHandlerWhoseFormIsBeingFreed) {
  GLScene scene;
  Tally tally;
  auto* form = new TTallyForm(scene.form, &tally);
  auto* view = new TOGLView(form);
  view->SetParent(form);
  view->SetOnContextCreated(TNotifyEvent::Bind<&TTallyForm::Created>(form));
  view->SetOnContextDestroying(TNotifyEvent::Bind<&TTallyForm::Destroying>(form));
  form->HandleNeeded();
  EXPECT_EQ(tally.created, 1);
  view->RecreateWnd();
  EXPECT_EQ(tally.created, 2);
  EXPECT_EQ(tally.destroying, 1);
  delete form;  // the form is half gone when its view goes
  EXPECT_EQ(tally.destroying, 1);
}

TEST(ViewContextEvents, NothingInDesignModeOrWithoutAContext) {
  GLScene scene;
  TContextRecorder rec(scene.view);
  scene.view->SetDesigning(true);
  scene.view->HandleNeeded();
  scene.view->RecreateWnd();
  delete scene.view;
  EXPECT_TRUE(rec.log.empty());
}

// Records OnResize calls with the size the control had in each.
class TResizeRecorder : public TObject {
 public:
  std::vector<std::pair<int, int>> sizes;
  std::vector<std::string> senders;
  void Resized(TObject* sender) {
    auto* c = static_cast<TControl*>(sender);
    sizes.emplace_back(c->Width(), c->Height());
    senders.push_back(c->Name());
  }
  TNotifyEvent Handler() { return TNotifyEvent::Bind<&TResizeRecorder::Resized>(this); }
};

TEST(ViewContextEvents, ResizeRunsOnceTheNewSizeIsTakenAndTheViewportFollows) {
  PrivateDisplay server;  // the form is resized from outside
  probe::WindowProbe x;
  ASSERT_TRUE(x.Ok());
  GLScene scene;
  TCountingView* view = scene.view;
  view->SetName("View");
  scene.form->SetName("Form");
  TResizeRecorder rec;
  view->SetOnResize(rec.Handler());
  scene.form->SetOnResize(rec.Handler());
  GLint viewport[4] = {};
  TPaintProbe probe;
  probe.draw = [&] { glGetIntegerv(GL_VIEWPORT, viewport); };
  view->SetOnPaint(probe.Handler());
  view->SetCamera(scene.NewCamera());
  ASSERT_TRUE(scene.Show());
  EXPECT_EQ(viewport[2], 64);

  view->SetBounds(20, 8, 64, 48);  // a move only
  EXPECT_TRUE(rec.sizes.empty());
  view->SetBounds(20, 8, 90, 70);
  ASSERT_EQ(rec.sizes, (std::vector<std::pair<int, int>>{{90, 70}}));
  ASSERT_TRUE(scene.Paint());
  EXPECT_EQ((std::vector<GLint>{viewport[2], viewport[3]}), (std::vector<GLint>{90, 70}));

  // A form resized by the window system: the form first takes its size and
  // aligns its client view, the view reports, then the form.
  rec.sizes.clear();
  rec.senders.clear();
  view->SetAlign(alClient);  // a resize of its own: 200x150
  std::optional<probe::Bounds> bounds = x.BoundsOf(scene.form->Handle());
  ASSERT_TRUE(bounds);
  x.SetBoundsFromOutside(scene.form->Handle(), {bounds->x, bounds->y, 300, 220});
  ASSERT_TRUE(scene.PumpUntil([&] { return rec.sizes.size() >= 3; }));
  EXPECT_EQ(rec.sizes, (std::vector<std::pair<int, int>>{{200, 150}, {300, 220}, {300, 220}}));
  EXPECT_EQ(rec.senders, (std::vector<std::string>{"View", "View", "Form"}));
  ASSERT_TRUE(scene.Paint());
  EXPECT_EQ((std::vector<GLint>{viewport[2], viewport[3]}), (std::vector<GLint>{300, 220}));
}

}  // namespace
