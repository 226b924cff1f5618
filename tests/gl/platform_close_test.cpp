// The platform closed under live forms, and contexts asked for by ids that
// are not theirs: Close releases every context of the display (their ids
// are refused from then on, also after another Open), freeing a form
// afterwards frees everything and says nothing (also after another Open,
// whose windows and contexts a stale id never reaches), and a context id
// that is stale or belongs to another table binds and deletes nothing.
#include <string>
#include <vector>

#include "tests/gl/gl_fixture.h"

namespace {

class THook : public TObject {
 public:
  std::vector<std::string> messages;
  void Seen(TObject*, const Exception& e) { messages.push_back(e.Message()); }
};

TEST(PlatformClose, AFormFreedAfterCloseSaysNothingAndItsContextsStayGone) {
  PrivateDisplay server;
  GLScene scene;
  THook hook;
  Application->SetOnException(TExceptionEvent::Bind<&THook::Seen>(&hook));
  // A second view drawing with the first one's context, and a third sharing
  // its objects: every kind of release meets the closed display.
  TCountingView* borrower = scene.AddView(80, 8);
  borrower->SetShareWith(scene.view);
  borrower->SetShareContext(true);
  TCountingView* sharer = scene.AddView(8, 70);
  sharer->SetShareWith(scene.view);
  ASSERT_TRUE(scene.Show());
  ASSERT_TRUE(scene.PumpUntil([&] { return borrower->frames > 0 && sharer->frames > 0; }));
  platform::ContextId rc = scene.view->RC(), sharerRc = sharer->RC();
  ASSERT_TRUE(borrower->ActualShareContext());
  // A second form, freed only after the next Open.
  auto* kept = new TForm(Application);
  kept->SetBounds(0, 0, 100, 80);
  auto* keptView = new TCountingView(kept);
  keptView->SetParent(kept);
  keptView->SetBounds(4, 4, 40, 30);
  kept->Show();
  ASSERT_TRUE(scene.PumpUntil([&] { return keptView->frames > 0; }));
  platform::WindowId oldWindows[] = {kept->Handle(), keptView->Handle(), scene.form->Handle(), scene.view->Handle()};
  platform::ContextId keptRc = keptView->RC();

  platform::Close();
  EXPECT_FALSE(platform::DeleteContext(rc)) << "Close left the context";
  EXPECT_FALSE(platform::DeleteContext(sharerRc));
  testing::internal::CaptureStderr();
  delete scene.form;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(hook.messages, std::vector<std::string>{});

  // Open again: a new form draws, and the old ids reach nothing.
  platform::Open();
  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 120, 90);
  auto* view = new TCountingView(form);
  view->SetParent(form);
  view->SetBounds(8, 8, 64, 48);
  form->Show();
  ASSERT_TRUE(scene.PumpUntil([&] { return view->frames > 0; }));
  ASSERT_TRUE(view->IsContextValid());
  for (platform::WindowId stale : oldWindows) {
    EXPECT_NE(form->Handle(), stale) << "a new window took the id of one of the closed connection";
    EXPECT_NE(view->Handle(), stale);
  }
  testing::internal::CaptureStderr();
  delete kept;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(view->IsContextValid());
  EXPECT_TRUE(platform::WindowSurface(view->Handle()).has_value()) << "freeing the stale form destroyed the new window";
  for (platform::ContextId stale : {rc, sharerRc, keptRc}) {
    EXPECT_NE(view->RC(), stale);
    EXPECT_FALSE(platform::MakeCurrent(view->Surface(), stale));
    EXPECT_FALSE(platform::DeleteContext(stale));
  }
  EXPECT_EQ(platform::GetCurrentContext(), 0u);
  int frames = view->frames;
  ASSERT_TRUE(scene.PumpUntil([&] {
    view->InvalidateView();
    return view->frames > frames;
  }));
  EXPECT_EQ(hook.messages, std::vector<std::string>{});
}

TEST(PlatformClose, ForeignContextIdsBindAndDeleteNothing) {
  GLScene scene;
  ASSERT_TRUE(scene.Show());
  platform::ContextId rc = scene.view->RC();
  platform::WindowId dc = scene.view->Surface();
  platform::OffscreenId surface = platform::CreateOffscreen(4, 4);
  ASSERT_NE(surface, 0u);
  for (platform::ContextId id : {platform::ContextId(surface), rc + 1, platform::ContextId(0x1000), platform::kOtherContext}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(platform::MakeCurrent(dc, id));
    EXPECT_FALSE(platform::DeleteContext(id));
  }
#ifdef _WIN32
  // A pbuffer's WGL context bound: not one of CreateContext's, and not 0
  // (on X11 the surface's is an EGL context, which GLX does not see).
  ASSERT_TRUE(platform::MakeOffscreenCurrent(surface));
  EXPECT_EQ(platform::GetCurrentContext(), platform::kOtherContext);
  platform::MakeOffscreenCurrent(0);
#endif
  platform::DestroyOffscreen(surface);
  // The view's own context is untouched.
  EXPECT_TRUE(platform::MakeCurrent(dc, rc));
  EXPECT_EQ(platform::GetCurrentContext(), rc);
  platform::MakeCurrent(0, 0);
  EXPECT_TRUE(scene.Paint());
}

}  // namespace
