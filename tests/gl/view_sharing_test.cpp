// Views that share: a texture made in one view's OnContextCreated draws in
// the view that shares with it, whichever comes up first and after either
// is re-created; with ShareContext and the same pixel format the sharing view
// draws with the other's context itself, with different formats it shares
// objects only and says so. A camera used by several views repaints all of
// them, and freeing either side clears the link. A share group uploads a
// model's texture once and keeps it while a view draws the model; a freed
// view's own objects go with it, though the views it shared with live on.
#include "components/ogl_text.h"
#include "components/ogl_text_labels.h"
#include "components/scene/modern_objects.h"
#include "components/world/ogl_mesh.h"
#include "components/world/ogl_world.h"
#include "tests/gl/gl_fixture.h"

namespace {

// Makes a 2x2 texture of one colour in OnContextCreated and keeps its name;
// notes whether the other view's window existed at the first.
struct TextureMaker : TObject {
  GLuint texture = 0;
  int made = 0;
  const TOGLView* other = nullptr;
  bool otherCameFirst = false;
  void Make(TObject*) {
    if (!made && other) otherCameFirst = other->HandleAllocated();
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLubyte texels[] = {200, 30, 90, 255, 200, 30, 90, 255, 200, 30, 90, 255, 200, 30, 90, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    ++made;
  }
};

// Draws the maker's current texture over the whole viewport and reads the
// middle back.
struct TexturedPaint {
  const TextureMaker* maker = nullptr;
  bool known = false;
  GLubyte rgb[3] = {};
  void Draw() {
    known = glIsTexture(maker->texture);
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, maker->texture);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(-1, -1);
    glTexCoord2f(1, 0), glVertex2f(1, -1);
    glTexCoord2f(1, 1), glVertex2f(1, 1);
    glTexCoord2f(0, 1), glVertex2f(-1, 1);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(10, 10, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  }
};

// A second view on the scene's form that shares with the scene's view; no
// window exists yet.
TCountingView* AddSharer(GLScene& scene, bool shareContext) {
  TCountingView* sharer = scene.AddView(100, 8);
  sharer->SetShareWith(scene.view);
  sharer->SetShareContext(shareContext);
  return sharer;
}

// A view that exposes what its scene keeps in its context.
class TObjectsView : public TCountingView {
 public:
  using TCountingView::TCountingView;
  using TOGLScene::Labels;
  using TOGLScene::ModernObjects;
};

struct GroupCase {
  const char* name;
  bool core;          // core 3.3 views (the modern pass), else legacy ones
  bool shareContext;  // the second view borrows the first one's context
};

const GroupCase kGroupCases[] = {
    {"legacy, objects", false, false},
    {"legacy, context", false, true},
    {"core, objects", true, false},
    {"core, context", true, true},
};

// Two views of a share group showing a textured model, a label and the
// axes (first, the one that stays; second, the one freed).
struct Group {
  GLScene scene;
  TObjectsView* first = nullptr;
  TObjectsView* second = nullptr;
  TOGLWorld* world = nullptr;
  explicit Group(const GroupCase& c) {
    delete scene.view;
    scene.view = nullptr;
    TOGLCamera* camera = scene.NewCamera();
    world = new TOGLWorld(scene.form);
    auto* ball = new TOGLMesh(scene.form);
    ball->SetModelFile(MODEL_SEEDS_DIR "/ball_gltfpack_textured.glb");
    ball->SetParentComponent(world);
    for (TObjectsView** v : {&first, &second}) {
      *v = new TObjectsView(scene.form);
      (*v)->SetParent(scene.form);
      (*v)->SetBounds(v == &first ? 8 : 100, 8, 64, 48);
      if (c.core) {
        (*v)->SetContextVersion(3, 3);
        (*v)->SetContextProfile(cpCore);
      }
      (*v)->SetCamera(camera);
      (*v)->SetWorld(world);
      (*v)->Coordinates()->SetVisible(true);
      auto* label = new TOGLText(scene.form);
      label->SetText("Ag");
      label->Font()->SetName("DejaVu Sans");
      label->Font()->SetColor(clWhite);
      label->SetLeft(2);
      label->SetTop(2);
      label->SetView(*v);
    }
    second->SetShareWith(first);
    second->SetShareContext(c.shareContext);
    scene.view = first;  // what Show waits for
  }
  // The textures (names 1 to 64) the bound context knows.
  static int Textures() {
    int n = 0;
    for (GLuint name = 1; name <= 64; ++name) n += glIsTexture(name) ? 1 : 0;
    return n;
  }
};

// A group's model texture is uploaded once for all its views and lives while
// one of them draws the model; the view freed takes its own objects (the
// modern pass's programs, buffers and vertex arrays, its labels' textures)
// out of the share group, and the view that stays draws as before.
TEST(ViewSharing, AFreedViewTakesItsObjectsAndTheGroupKeepsWhatOthersDraw) {
  for (const GroupCase& c : kGroupCases) {
    SCOPED_TRACE(c.name);
    Group g(c);
    ASSERT_TRUE(g.scene.Show());
    ASSERT_TRUE(g.first->IsContextValid() && g.second->IsContextValid()) << g.second->ContextError();
    ASSERT_EQ(g.second->ActualShareContext(), c.shareContext);
    const TBitmapData before = g.first->CaptureFrame();
    g.second->CaptureFrame();

    // The second view's objects, seen from the first view's context.
    const TModernObjects objects = g.second->ModernObjects();
    const std::vector<unsigned> labelTextures = g.second->Labels().textures;
    ASSERT_FALSE(labelTextures.empty());
    const TTextLabels& labels = g.second->Labels();
    const unsigned labelProgram = labels.program, labelBuffer = labels.buffer, labelArray = labels.vertexArray;
    auto known = [&] {
      std::vector<std::string> found;
      for (unsigned t : labelTextures)
        if (glIsTexture(t)) found.push_back("label texture");
      if (c.core) {
        if (glIsProgram(labelProgram)) found.push_back("label program");
        if (glIsBuffer(labelBuffer)) found.push_back("label buffer");
        if (c.shareContext && glIsVertexArray(labelArray)) found.push_back("label vertex array");
        if (glIsBuffer(objects.blockBuffer)) found.push_back("scene block");
        if (glIsBuffer(objects.axesBuffer)) found.push_back("axes buffer");
        if (glIsProgram(objects.axesProgram)) found.push_back("axes program");
        if (glIsProgram(objects.mesh[0].program)) found.push_back("mesh program");
        if (c.shareContext && glIsVertexArray(objects.axesArray)) found.push_back("axes vertex array");
      }
      return found;
    };
    g.first->MakeCurrent(true);
    ASSERT_TRUE(g.first->IsContextCurrent());
    // Two views' label pages and one model texture.
    EXPECT_EQ(Group::Textures(), 3) << "the model's texture is not the group's";
    EXPECT_EQ(known().size(), labelTextures.size() + (c.core ? (c.shareContext ? 8 : 6) : 0));
    g.first->MakeCurrent(false);

    delete g.second;
    g.second = nullptr;
    g.first->MakeCurrent(true);
    EXPECT_EQ(known(), std::vector<std::string>{}) << "the freed view's objects outlived it";
    EXPECT_EQ(Group::Textures(), 2) << "the model's texture went while a view draws it";
    g.first->MakeCurrent(false);
    EXPECT_TRUE(g.first->CaptureFrame() == before) << "the view left draws otherwise";

    // The model no view draws: its texture goes.
    g.first->SetWorld(nullptr);
    g.first->CaptureFrame();
    g.first->MakeCurrent(true);
    EXPECT_EQ(Group::Textures(), 1);
    g.first->MakeCurrent(false);
  }
}

struct ShareCase {
  const char* name;
  bool sharerFirst;    // the sharing view's window is made before the other's
  bool shareContext;
  int sharerSamples;   // a different pixel format when not 0
  bool sameContext;    // expected: the sharing view draws with the other's context
};

TEST(ViewSharing, ATextureMadeInOneViewDrawsInTheViewThatShares) {
  const ShareCase cases[] = {
      {"objects, owner first", false, false, 0, false},
      {"objects, sharer first", true, false, 0, false},
      {"context, same format", false, true, 0, true},
      {"context, sharer first", true, true, 0, true},
      {"context asked, other format", false, true, 4, false},
  };
  for (const ShareCase& c : cases) {
    SCOPED_TRACE(c.name);
    GLScene scene;
    TCountingView* owner = scene.view;
    TCountingView* sharer = AddSharer(scene, c.shareContext);
    sharer->SetSamples(c.sharerSamples);
    // A parent makes its children's windows in their order: the owner goes
    // to the end of it for the sharer to come first (and bring it up).
    if (c.sharerFirst) {
      owner->SetParent(nullptr);
      owner->SetParent(scene.form);
    }
    TextureMaker maker;
    maker.other = sharer;
    owner->SetOnContextCreated(TNotifyEvent::Bind<&TextureMaker::Make>(&maker));
    TexturedPaint paint;
    paint.maker = &maker;
    TPaintProbe probe;
    probe.draw = [&] { paint.Draw(); };
    sharer->SetOnPaint(probe.Handler());
    sharer->SetCamera(scene.NewCamera());
    ASSERT_TRUE(scene.Show());
    ASSERT_TRUE(owner->IsContextValid() && sharer->IsContextValid());
    EXPECT_EQ(maker.made, 1);
    EXPECT_EQ(maker.otherCameFirst, c.sharerFirst);
    EXPECT_EQ(sharer->ActualShareContext(), c.sameContext);
    EXPECT_EQ(sharer->RC() == owner->RC(), c.sameContext);
    ASSERT_TRUE(scene.PumpUntil([&] { return probe.calls > 0; }));
    EXPECT_TRUE(paint.known);
    EXPECT_EQ((std::vector<int>{paint.rgb[0], paint.rgb[1], paint.rgb[2]}), (std::vector<int>{200, 30, 90}));

    // The owner re-created: its new texture draws in the sharer too.
    owner->RecreateWnd();
    ASSERT_TRUE(owner->IsContextValid());
    EXPECT_EQ(maker.made, 2);
    int calls = probe.calls;
    sharer->InvalidateView();
    ASSERT_TRUE(scene.PumpUntil([&] { return probe.calls > calls; }));
    EXPECT_TRUE(paint.known);
    EXPECT_EQ(paint.rgb[0], 200);

    // The sharer re-created: it shares again.
    sharer->RecreateWnd();
    calls = probe.calls;
    sharer->InvalidateView();
    ASSERT_TRUE(scene.PumpUntil([&] { return probe.calls > calls; }));
    EXPECT_TRUE(paint.known);
    EXPECT_EQ(paint.rgb[0], 200);
    EXPECT_EQ(sharer->ActualShareContext(), c.sameContext);
  }
}

// The view shared with cannot come up yet (it has no parent): the sharing
// view draws on its own, and the other's context joins it once it comes up.
TEST(ViewSharing, TheViewSharedWithMayComeUpLater) {
  GLScene scene;
  TCountingView* sharer = scene.view;
  auto* later = new TCountingView(scene.form);
  later->SetBounds(100, 8, 40, 40);
  sharer->SetShareWith(later);
  TextureMaker maker;
  later->SetOnContextCreated(TNotifyEvent::Bind<&TextureMaker::Make>(&maker));
  TexturedPaint paint;
  paint.maker = &maker;
  TPaintProbe probe;
  probe.draw = [&] {
    if (maker.made) paint.Draw();
  };
  sharer->SetOnPaint(probe.Handler());
  sharer->SetCamera(scene.NewCamera());
  ASSERT_TRUE(scene.Show());
  ASSERT_TRUE(sharer->IsContextValid());
  EXPECT_FALSE(later->HandleAllocated());
  later->SetParent(scene.form);
  later->Handle();
  ASSERT_EQ(maker.made, 1);
  int calls = probe.calls;
  sharer->InvalidateView();
  ASSERT_TRUE(scene.PumpUntil([&] { return probe.calls > calls; }));
  EXPECT_TRUE(paint.known);
  EXPECT_EQ((std::vector<int>{paint.rgb[0], paint.rgb[1], paint.rgb[2]}), (std::vector<int>{200, 30, 90}));
}

TEST(ViewSharing, ABorrowedContextOutlivesTheViewThatMadeIt) {
  GLScene scene;
  TCountingView* owner = scene.view;
  TCountingView* sharer = AddSharer(scene, true);
  sharer->SetCamera(scene.NewCamera());
  ASSERT_TRUE(scene.Show());
  ASSERT_TRUE(sharer->ActualShareContext());
  platform::ContextId shared = sharer->RC();
  delete owner;
  scene.view = nullptr;
  EXPECT_EQ(sharer->ShareWith(), nullptr);
  EXPECT_EQ(sharer->RC(), shared);
  int frames = sharer->frames;
  sharer->InvalidateView();
  ASSERT_TRUE(scene.PumpUntil([&] { return sharer->frames > frames; }));
  EXPECT_FALSE(sharer->IsContextCurrent());
}

// Counts frames: on a private server, so that no other test's window
// exposes these views and adds frames of its own.
TEST(ViewSharing, ACameraUsedByEveryViewRepaintsThemAll) {
  PrivateDisplay server;
  GLScene scene;
  TOGLCamera* camera = scene.NewCamera();
  std::vector<TCountingView*> views{scene.view};
  for (int i = 1; i < 3; ++i) {
    auto* v = new TCountingView(scene.form);
    v->SetParent(scene.form);
    v->SetBounds(8 + 50 * i, 60, 40, 40);
    views.push_back(v);
  }
  for (TCountingView* v : views) v->SetCamera(camera);
  // What one view saw before stays: the camera's handler is the last view's.
  EXPECT_EQ(camera->OnChange().Data(), views.back());
  ASSERT_TRUE(scene.Show());
  auto allPaintAfter = [&](const std::vector<TCountingView*>& which) {
    std::vector<int> before;
    for (TCountingView* v : which) before.push_back(v->frames);
    return scene.PumpUntil([&] {
      for (size_t i = 0; i < which.size(); ++i)
        if (which[i]->frames <= before[i]) return false;
      return true;
    });
  };
  scene.Pump(5);
  camera->Position()->SetX(0.5f);
  EXPECT_TRUE(allPaintAfter(views));

  // The view whose handler the camera holds goes: the others still hear.
  delete views.back();
  views.pop_back();
  EXPECT_EQ(camera->OnChange().Data(), nullptr);
  camera->Rotation()->SetY(30);
  EXPECT_TRUE(allPaintAfter(views));

  // A view that takes another camera no longer hears this one.
  TOGLCamera* other = scene.NewCamera();
  views[0]->SetCamera(other);
  // Taking a camera repaints the view: let that frame be drawn first.
  ASSERT_TRUE(scene.PumpUntil([&] { return !views[0]->HasUpdateRegion(); }));
  int frames0 = views[0]->frames;
  camera->SetViewAngle(60);
  EXPECT_TRUE(allPaintAfter({views[1]}));
  scene.Pump(5);
  EXPECT_EQ(views[0]->frames, frames0);

  // The camera goes: the view that used it lets go.
  delete camera;
  EXPECT_EQ(views[1]->Camera(), nullptr);
  EXPECT_EQ(views[0]->Camera(), other);
}

}  // namespace
