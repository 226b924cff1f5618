// Reading a multisampled frame as it is shown: glReadPixels of a
// multisampled framebuffer sees one sample a pixel (hard edges), while a
// window shows, and a picture should hold, the samples resolved. So a view
// about to read its frame copies the samples into a single-sample
// renderbuffer of its own (an sRGB one for an sRGB framebuffer, so that the
// stored values are kept) and reads from that.
//
// Needs: a current context whose read framebuffer is the multisampled
// default one (the window's or the pbuffer's back buffer), and framebuffer
// objects with their blit (GL 3.0, ES 3.0 or ARB_framebuffer_object,
// through libepoxy); without them nothing is done and the read sees what it
// saw before. Lacks: depth and stencil (only colour is read).
#pragma once

#include "platform/export.h"

// A resolved copy of the frame for the time of one read.
class OGLVIEW_API TSampleResolve {
 public:
  TSampleResolve() = default;
  TSampleResolve(const TSampleResolve&) = delete;
  TSampleResolve& operator=(const TSampleResolve&) = delete;

  // Resolves the current read framebuffer (width x height) into a copy and
  // binds the copy for reading; false, nothing done, when the driver lacks
  // the calls.
  bool Begin(int width, int height, bool srgb);
  // Reads from the default framebuffer again and frees the copy; nothing
  // when Begin did nothing. The context of Begin must be current.
  void End();

 private:
  unsigned framebuffer_ = 0, renderbuffer_ = 0;
};
