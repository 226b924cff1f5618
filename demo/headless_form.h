// THeadless<F>: a form class F without a window, for the stream tests, the
// fuzz target and the benchmarks; THeadlessForm1 is the demo form so. It is
// an F in every respect the reader sees (class, fields, methods) but is not
// a top-level window, so the view's repaint requests while it is read find
// no window to make: reading and writing it needs no display.
#pragma once

#include "demo/main_form.h"

template <class F>
class THeadless : public F {
 public:
  THeadless() : F(nullptr) {}

 protected:
  bool IsTopLevel() const override { return false; }
};

using THeadlessForm1 = THeadless<TForm1>;
