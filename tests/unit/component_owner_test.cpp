// Moving components between owners: the names stay unambiguous and
// ownership never loops.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/core/component.h"
#include "framework/core/exceptions.h"

namespace {

std::unique_ptr<TComponent> Named(const std::string& name, TComponent* owner = nullptr) {
  auto c = std::make_unique<TComponent>(owner);
  c->SetName(name);
  return c;
}

}  // namespace

// InsertComponent refuses what SetName refuses, and a refusal leaves the
// component where it was.
TEST(ComponentOwner, InsertingChecksTheNameAsSetNameDoes) {
  struct Case {
    const char* moved;   // the name of the component moved into Form1
    const char* owned;   // a component Form1 already owns
    const char* message; // part of the refusal, or null when accepted
  } cases[] = {
      {"form1", "Camera1", "would shadow its owner"},
      {"CAMERA1", "Camera1", "already exists in Form1"},
      {"Camera2", "Camera1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moved);
    auto form = Named("Form1");
    auto owned = Named(c.owned, form.get());
    auto elsewhere = Named("Other");
    TComponent* moved = Named(c.moved, elsewhere.get()).release();
    if (c.message) {
      try {
        form->InsertComponent(moved);
        ADD_FAILURE() << "accepted";
      } catch (const EComponentError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      }
      EXPECT_EQ(moved->Owner(), elsewhere.get());
      EXPECT_EQ(elsewhere->FindComponent(c.moved), moved);
      EXPECT_EQ(form->ComponentCount(), 1);
    } else {
      form->InsertComponent(moved);
      EXPECT_EQ(moved->Owner(), form.get());
      EXPECT_EQ(form->FindComponent(c.moved), moved);
      EXPECT_EQ(elsewhere->ComponentCount(), 0);
    }
  }
}

// A component cannot own itself nor any component that owns it, however far
// up; the owner walk would never end.
TEST(ComponentOwner, OwnershipCyclesAreRefused) {
  TComponent* form = new TComponent(nullptr);
  TComponent* panel = new TComponent(form);
  TComponent* inner = new TComponent(panel);
  form->SetName("Form1");
  panel->SetName("Panel1");
  for (TComponent* up : {inner, panel, form}) {
    for (TComponent* down : {inner, panel, form}) {
      bool cycle = false;
      for (const TComponent* o = down; o; o = o->Owner()) cycle |= o == up;
      if (!cycle) continue;
      EXPECT_THROW(down->InsertComponent(up), EComponentError);
    }
  }
  try {
    inner->InsertComponent(form);
    ADD_FAILURE() << "accepted";
  } catch (const EComponentError& e) {
    EXPECT_STREQ(e.what(), "TComponent cannot own Form1, which owns it");
  }
  try {
    panel->InsertComponent(panel);
    ADD_FAILURE() << "accepted";
  } catch (const EComponentError& e) {
    EXPECT_STREQ(e.what(), "Panel1 cannot own itself");
  }
  EXPECT_EQ(form->Owner(), nullptr);
  EXPECT_EQ(panel->Owner(), form);
  EXPECT_EQ(inner->Owner(), panel);
  EXPECT_FALSE(inner->ComponentState().Contains(csDestroying));
  delete form;  // frees all three: the walk ends
}
