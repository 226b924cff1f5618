// Alignment: a parent places its aligned controls (top, bottom, left,
// right, then client) whenever its size or their order changes.
#include "framework/windowing/controls.h"

#include <exception>
#include <vector>

#include "framework/core/exception_report.h"

// Deferred while the control is read (Loaded aligns) and skipped while it
// goes; a child's SetBounds during the pass does not start another one.
void TWinControl::AlignControls() {
  if (aligning_ || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  aligning_ = true;
  TScopeExit done([&] { aligning_ = false; });
  // A child whose OnResize raises still gets its place, and so do the ones
  // after it: the first exception goes on to the caller once the pass is
  // done, any later one is reported.
  std::exception_ptr first;
  auto setBounds = [&](TControl* c, int left, int top, int width, int height) {
    try {
      c->SetBounds(left, top, width, height);
    } catch (...) {
      if (!first) first = std::current_exception();
      else ReportException(c);
    }
  };
  TRect rest = ClientRect();
  auto place = [&](TAlign which) {
    for (TControl* c : std::vector<TControl*>(controls_)) {
      if (c->Align() != which || !c->Visible()) continue;
      switch (which) {
        case alTop:
          setBounds(c, rest.Left, rest.Top, rest.Width(), c->Height());
          rest.Top += c->Height();
          break;
        case alBottom:
          setBounds(c, rest.Left, rest.Bottom - c->Height(), rest.Width(), c->Height());
          rest.Bottom -= c->Height();
          break;
        case alLeft:
          setBounds(c, rest.Left, rest.Top, c->Width(), rest.Height());
          rest.Left += c->Width();
          break;
        case alRight:
          setBounds(c, rest.Right - c->Width(), rest.Top, c->Width(), rest.Height());
          rest.Right -= c->Width();
          break;
        case alClient:
          setBounds(c, rest.Left, rest.Top, rest.Width(), rest.Height());
          break;
        case alNone:
          break;
      }
    }
  };
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) place(a);
  if (first) std::rethrow_exception(first);
}

void TWinControl::BoundsChanged(bool sizeChanged) {
  if (handle_ && echoBounds_) platform::SetWindowBounds(handle_, Left(), Top(), Width(), Height());
  if (sizeChanged) {
    AlignControls();
    if (handle_) Invalidate();
  }
}
