// Write, read, write gives the same bytes: what alignment and tab order
// store is what reading gives back. Aligned controls always stand where
// their alignment puts them (also after a move or while hidden siblings
// change), alignment stacks them in the order they have on their parent and
// the writer stores them in that order, and the tab order read is applied
// once all of it is in place.
#include <gtest/gtest.h>

#include <functional>

#include "components/ogl_view.h"
#include "stream_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes form, reads that into a new form, writes again: both writes must
// be the same; returns the second form for a look at it.
std::unique_ptr<THeadlessForm> RoundTrip(THeadlessForm& form) {
  Bytes first = WriteComponentStream(&form);
  auto copy = std::make_unique<THeadlessForm>();
  ReadComponentStream(first, copy.get());
  Bytes second = WriteComponentStream(copy.get());
  EXPECT_EQ(FormBinaryToText(second), FormBinaryToText(first));
  return copy;
}

TOGLView* View(TComponent* owner, TWinControl* parent, const char* name, TAlign align = alNone) {
  auto* v = new TOGLView(owner);
  if (*name) v->SetName(name);
  v->SetParent(parent);
  v->SetAlign(align);
  return v;
}

TWinControl* Child(THeadlessForm& form, const char* name) {
  return static_cast<TWinControl*>(form.FindComponent(name));
}

}  // namespace

TEST(StreamRoundTrip, AlignedControlsKeepTheirAlignedBounds) {
  struct Case {
    const char* what;
    std::function<void(THeadlessForm&)> build;
    std::function<void(THeadlessForm&)> check;  // on the form read back
  };
  const Case cases[] = {
      {"client-aligned view moved after aligning",
       [](THeadlessForm& f) { View(&f, &f, "V1", alClient)->SetLeft(327); },
       [](THeadlessForm& f) {
         EXPECT_EQ(Child(f, "V1")->Left(), 0);
         EXPECT_EQ(Child(f, "V1")->Width(), f.ClientWidth());
       }},
      {"top-aligned views stacked in the parent's order, not the owner's",
       [](THeadlessForm& f) {
         TOGLView* a = View(&f, nullptr, "A", alTop);
         TOGLView* b = View(&f, &f, "B", alTop);
         a->SetParent(&f);  // on the form after B: below it
         b->SetHeight(40);
       },
       [](THeadlessForm& f) {
         EXPECT_EQ(Child(f, "B")->Top(), 0);
         EXPECT_EQ(Child(f, "A")->Top(), 40);
       }},
      {"a hidden top-aligned view gives its place to the next",
       [](THeadlessForm& f) {
         View(&f, &f, "A", alTop);
         View(&f, &f, "B", alTop);
         Child(f, "A")->SetVisible(false);
       },
       [](THeadlessForm& f) { EXPECT_EQ(Child(f, "B")->Top(), 0); }},
      {"views nested in a client-aligned view",
       [](THeadlessForm& f) {
         TOGLView* outer = View(&f, &f, "Outer", alClient);
         View(&f, outer, "Left1", alLeft)->SetWidth(30);
         View(&f, outer, "Rest", alClient)->SetBounds(5, 5, 5, 5);
       },
       [](THeadlessForm& f) {
         EXPECT_EQ(Child(f, "Rest")->Left(), 30);
         EXPECT_EQ(Child(f, "Rest")->Height(), f.ClientHeight());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    THeadlessForm form;
    c.build(form);
    auto copy = RoundTrip(form);
    c.check(*copy);
  }
}

TEST(StreamRoundTrip, TabOrderReadIsTheTabOrderWritten) {
  // Reverse order: applied one by one as read, each value would move the
  // views read before it.
  THeadlessForm form;
  TOGLView* views[4];
  for (int i = 0; i < 4; ++i) views[i] = View(&form, &form, ("V" + std::to_string(i)).c_str());
  for (int i = 0; i < 4; ++i) views[i]->SetTabOrder(3 - i);
  views[1]->SetTabOrder(0);
  std::vector<int> expected;
  for (TOGLView* v : views) expected.push_back(v->TabOrder());
  EXPECT_EQ(expected, (std::vector<int>{3, 0, 2, 1}));
  auto copy = RoundTrip(form);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Child(*copy, ("V" + std::to_string(i)).c_str())->TabOrder(), expected[size_t(i)]) << i;

  // Unnamed views and views on views keep theirs too.
  THeadlessForm unnamed;
  TOGLView* outer = View(&unnamed, &unnamed, "");
  View(&unnamed, outer, "");
  View(&unnamed, outer, "")->SetTabOrder(0);
  View(&unnamed, &unnamed, "")->SetTabOrder(0);
  RoundTrip(unnamed);
}

TEST(StreamRoundTrip, DeletingAViewTakesItOutOfItsParentsTabOrder) {
  THeadlessForm form;
  TOGLView* a = View(&form, &form, "A");
  TOGLView* b = View(&form, &form, "B");
  TOGLView* c = View(&form, &form, "C");
  b->SetTabOrder(0);
  delete a;
  EXPECT_EQ(b->TabOrder(), 0);
  EXPECT_EQ(c->TabOrder(), 1);
  c->SetTabOrder(0);
  EXPECT_EQ(b->TabOrder(), 1);
  RoundTrip(form);
}
