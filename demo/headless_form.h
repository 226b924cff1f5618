// THeadlessForm1: the demo form without a window, for the stream tests, the
// fuzz target and the benchmarks. It is a TForm1 in every respect the reader
// sees (class, fields, methods) but is not a top-level window, so the view's
// repaint requests while it is read find no window to make: reading and
// writing it needs no display.
#pragma once

#include "demo/main_form.h"

class THeadlessForm1 : public TForm1 {
 public:
  THeadlessForm1() : TForm1(nullptr) {}

 protected:
  bool IsTopLevel() const override { return false; }
};
