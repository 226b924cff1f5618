// TSampleResolve: a blit of the samples into a single-sample renderbuffer.
#include "components/ogl_sample_resolve.h"

#include <epoxy/gl.h>

namespace {

// Framebuffer objects and their blit: GL 3.0, ES 3.0, or the extension.
bool HasFramebufferBlit() {
  return epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_ARB_framebuffer_object");
}

}  // namespace

bool TSampleResolve::Begin(int width, int height, bool srgb) {
  if (!HasFramebufferBlit()) return false;
  GLuint fb = 0, rb = 0;
  glGenRenderbuffers(1, &rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb);
  glRenderbufferStorage(GL_RENDERBUFFER, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &fb);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fb);
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fb);
  framebuffer_ = fb;
  renderbuffer_ = rb;
  return true;
}

void TSampleResolve::End() {
  if (!framebuffer_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  GLuint fb = framebuffer_, rb = renderbuffer_;
  glDeleteFramebuffers(1, &fb);
  glDeleteRenderbuffers(1, &rb);
  framebuffer_ = renderbuffer_ = 0;
}
