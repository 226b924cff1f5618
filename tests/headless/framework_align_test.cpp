// Alignment on the headless backend: a control with alClient fills what its
// form's client area leaves below an alTop one, follows the form when the
// window system reports a new size (a window manager's resize) and when code
// sets the form's bounds, and its window has the control's bounds.
#include <gtest/gtest.h>

#include <tuple>

#include "tests/support/headless_input.h"

namespace {

using namespace headless_input;
using Box = std::tuple<int, int, int, int>;

Box BoundsOf(TControl* c) { return {c->Left(), c->Top(), c->Width(), c->Height()}; }
Box WindowOf(TWinControl* c) {
  auto w = platform::headless::DescribeWindow(c->Handle());
  return w ? Box{w->x, w->y, w->width, w->height} : Box{};
}

TEST(HeadlessAlign, ClientControlFillsWhatTheTopBarLeavesAndFollowsTheForm) {
  App app(300, 200);
  auto* bar = new TCustomControl(app.form);
  bar->SetParent(app.form);
  bar->SetBounds(0, 0, 10, 20);
  bar->SetAlign(alTop);
  auto* client = new TCustomControl(app.form);
  client->SetParent(app.form);
  client->SetAlign(alClient);
  app.form->Show();
  Settle();
  EXPECT_EQ(BoundsOf(bar), Box(0, 0, 300, 20));
  EXPECT_EQ(BoundsOf(client), Box(0, 20, 300, 180));
  EXPECT_EQ(WindowOf(client), BoundsOf(client));

  Configure(app.form, 40, 30, 400, 260);  // a window manager's resize
  Settle();
  EXPECT_EQ(BoundsOf(app.form), Box(40, 30, 400, 260));
  EXPECT_EQ(BoundsOf(client), Box(0, 20, 400, 240));
  EXPECT_EQ(WindowOf(client), BoundsOf(client));
  EXPECT_EQ(WindowOf(bar), Box(0, 0, 400, 20));

  app.form->SetBounds(0, 0, 120, 90);  // from code
  Settle();
  EXPECT_EQ(BoundsOf(client), Box(0, 20, 120, 70));
  EXPECT_EQ(WindowOf(client), BoundsOf(client));
  EXPECT_EQ(WindowOf(app.form), Box(0, 0, 120, 90));
}

}  // namespace
