// Costs that must not grow with the size of a form: notifications reach only
// the components that asked for them, and a form of 100 000 components
// reads, writes, converts and frees in linear time.
#include <gtest/gtest.h>

#include <chrono>

#include "components/ogl_camera.h"
#include "components/ogl_view.h"
#include "framework/windowing/message_loop.h"
#include "framework/windowing/timer.h"
#include "stream_fixture.h"

namespace {

class TCounting : public TComponent {
 public:
  using TComponent::TComponent;
  int inserts = 0, removes = 0;

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    (operation == opInsert ? inserts : removes)++;
  }
};

struct TTicks : TObject {
  void Tick(TObject*) {}
};

}  // namespace

TEST(ComponentScale, NotificationsGoToTheOwnerAndToSubscribersOnly) {
  TCounting owner(nullptr);
  auto* bystander = new TCounting(&owner);
  auto* watcher = new TCounting(&owner);
  std::vector<TComponent*> others;
  for (int i = 0; i < 1000; ++i) others.push_back(new TComponent(&owner));
  watcher->FreeNotification(others[500]);
  for (TComponent* c : others) delete c;

  EXPECT_EQ(owner.inserts, 1002);
  EXPECT_EQ(owner.removes, 1000);
  EXPECT_EQ(bystander->inserts + bystander->removes, 0);  // told of nothing
  EXPECT_EQ(watcher->inserts, 0);
  EXPECT_EQ(watcher->removes, 1);  // the one it asked about
  EXPECT_EQ(owner.ComponentCount(), 2);
  EXPECT_EQ(owner.Components(0), bystander);
  EXPECT_EQ(owner.Components(1), watcher);
}

// Links past the ones held inline and past the hash index's threshold,
// removed from the middle: each component that goes is told of once, a
// dropped link tells nothing, and those left drop their link back when the
// watcher goes first (a stale one is a use after free under the sanitizers).
TEST(ComponentScale, FreeNotificationLinksSurviveGrowthAndRemovals) {
  TComponent owner(nullptr);
  auto* watcher = new TCounting(&owner);
  std::vector<TComponent*> watched;
  for (int i = 0; i < 40; ++i) {
    watched.push_back(new TComponent(&owner));
    watcher->FreeNotification(watched.back());
  }
  watcher->RemoveFreeNotification(watched[1]);
  for (int i = 0; i < 40; i += 2) delete watched[size_t(i)];
  EXPECT_EQ(watcher->removes, 20);
  delete watched[1];
  EXPECT_EQ(watcher->removes, 20);
  delete watcher;
  for (int i = 3; i < 40; i += 2) delete watched[size_t(i)];
  EXPECT_EQ(owner.ComponentCount(), 0);
}

// The loop's running timers: started and stopped in any order, past the
// point where the holes stopped ones leave are closed, each one is running
// exactly when it should be.
TEST(ComponentScale, ManyTimersStartAndStopInAnyOrder) {
  TTicks ticks;
  TComponent owner(nullptr);
  std::vector<TTimer*> timers;
  for (int i = 0; i < 300; ++i) {
    timers.push_back(new TTimer(&owner));
    timers.back()->SetOnTimer(TNotifyEvent::Bind<&TTicks::Tick>(&ticks));
  }
  for (size_t i = 0; i < timers.size(); i += 3) delete timers[i], timers[i] = nullptr;
  for (size_t i = 1; i < timers.size(); i += 3) timers[i]->SetEnabled(false);
  for (size_t i = 1; i < timers.size(); i += 6) timers[i]->SetEnabled(true);  // started again, now last
  for (size_t i = 0; i < timers.size(); ++i) {
    if (!timers[i]) continue;
    bool running = i % 3 == 2 || i % 6 == 1;
    EXPECT_EQ(message_loop::TimerActive(timers[i]), running) << i;
  }
  for (TTimer* t : timers) delete t;
}

// Enough names that the index grows several times and its probe runs are
// long; removals in the middle of runs, a rename that changes only case and
// a rename to a new name must leave every other name found.
TEST(ComponentScale, OwnerListAndNamesStayInOrderThroughRemovals) {
  constexpr int kCount = 1000;
  TComponent owner(nullptr);
  std::vector<TComponent*> made;
  for (int i = 0; i < kCount; ++i) {
    made.push_back(new TComponent(&owner));
    made.back()->SetName("C" + std::to_string(i));
  }
  for (int i = 0; i < kCount; i += 3) delete made[size_t(i)];
  made[1]->SetName("Renamed");
  made[2]->SetName("c2");
  ASSERT_EQ(owner.ComponentCount(), kCount - (kCount + 2) / 3);
  int index = 0;
  for (int i = 0; i < kCount; ++i) {
    if (i % 3 == 0) {
      EXPECT_EQ(owner.FindComponent("C" + std::to_string(i)), nullptr);
      continue;
    }
    EXPECT_EQ(owner.Components(index++), made[size_t(i)]);
    if (i != 1) {
      EXPECT_EQ(owner.FindComponent("c" + std::to_string(i)), made[size_t(i)]);
    }
  }
  EXPECT_EQ(owner.FindComponent("C1"), nullptr);
  EXPECT_EQ(owner.FindComponent("RENAMED"), made[1]);
  EXPECT_EQ(made[2]->Name(), "c2");
  EXPECT_THROW(made[4]->SetName("renamed"), EComponentError);
  EXPECT_THROW(made[4]->SetName("C2"), EComponentError);
  EXPECT_EQ(owner.FindComponent("c4"), made[4]);
  // Freed names can be taken again.
  made[5]->SetName("C0");
  EXPECT_EQ(owner.FindComponent("c0"), made[5]);
  EXPECT_EQ(owner.FindComponent("C5"), nullptr);
}

// Not a timing: a time limit that only a reader quadratic in the number of
// components breaks. Linear, this takes about a second optimised and 20 s
// in the sanitizer build; the quadratic reader this replaced needed about
// five minutes for a form this size, optimised.
TEST(ComponentScale, AFormOf100000ComponentsIsLinearWork) {
  constexpr int kViews = 50000;
  std::string text = "object Big: TForm\n";
  for (int i = 0; i < kViews; ++i) {
    std::string n = std::to_string(i);
    text += "  object View" + n + ": TOGLView\n    Left = " + std::to_string(i % 300) + "\n    Camera = Camera" + n +
            "\n    TabOrder = " + std::to_string(kViews - 1 - i) + "\n  end\n";
    text += "  object Camera" + n + ": TOGLCamera\n    Left = 1\n  end\n";
  }
  text += "end\n";

  auto start = std::chrono::steady_clock::now();
  std::vector<uint8_t> binary = FormTextToBinary(text);
  EXPECT_EQ(FormTextToBinary(FormBinaryToText(binary)), binary);
  auto form = std::make_unique<THeadlessForm>();
  ReadComponentStream(binary, form.get());
  ASSERT_EQ(form->ComponentCount(), 2 * kViews);
  auto* last = static_cast<TOGLView*>(form->FindComponent("View49999"));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->TabOrder(), 0);
  EXPECT_EQ(last->Camera(), form->FindComponent("Camera49999"));
  std::vector<uint8_t> written = WriteComponentStream(form.get());
  EXPECT_GT(written.size(), binary.size());
  form.reset();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 120.0) << "reading, writing and freeing 100 000 components is not linear";
}
