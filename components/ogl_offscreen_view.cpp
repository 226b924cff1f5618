// TOGLOffscreenView: its property table and the offscreen target.
#include "components/ogl_offscreen_view.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <type_traits>

#include "framework/core/exceptions.h"

namespace {
// GL 3.0 framebuffer entry points, in the GL calling convention.
struct FramebufferCalls {
  void(APIENTRY* genFramebuffers)(GLsizei, GLuint*);
  void(APIENTRY* deleteFramebuffers)(GLsizei, const GLuint*);
  void(APIENTRY* bindFramebuffer)(GLenum, GLuint);
  void(APIENTRY* genRenderbuffers)(GLsizei, GLuint*);
  void(APIENTRY* deleteRenderbuffers)(GLsizei, const GLuint*);
  void(APIENTRY* bindRenderbuffer)(GLenum, GLuint);
  void(APIENTRY* renderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei);
  void(APIENTRY* framebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint);
  void(APIENTRY* blitFramebuffer)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
};

// The entry points, or false when the driver lacks one.
bool GetFramebufferCalls(FramebufferCalls& f) {
  // Looks up one entry point and casts it to the type of the field it fills.
  auto get = [](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(platform::GetGLProcAddress(name));
    return fn != nullptr;
  };
  // The chain stops at the first missing name and leaves the later fields unset, so f may be used
  // only after a true result.
  return get(f.genFramebuffers, "glGenFramebuffers") && get(f.deleteFramebuffers, "glDeleteFramebuffers") &&
         get(f.bindFramebuffer, "glBindFramebuffer") && get(f.genRenderbuffers, "glGenRenderbuffers") &&
         get(f.deleteRenderbuffers, "glDeleteRenderbuffers") && get(f.bindRenderbuffer, "glBindRenderbuffer") &&
         get(f.renderbufferStorage, "glRenderbufferStorage") &&
         get(f.framebufferRenderbuffer, "glFramebufferRenderbuffer") && get(f.blitFramebuffer, "glBlitFramebuffer");
}
}  // namespace

TPublished<TOGLOffscreenView> TOGLOffscreenView::Published() {
  using V = TOGLOffscreenView;
  static const auto size = std::array{
      props::Int<V, &V::Width, &V::SetWidth>("Width", 400),
      props::Int<V, &V::Height, &V::SetHeight>("Height", 250),
  };
  // The tables are static because they are built once, on the first call, and the returned value
  // can go on referring to them. ContextOptionProps lists the major version before the minor,
  // which SetContextMinorVersion's check depends on.
  static const auto props = props::Join(SceneProps<V>(), size, ContextOptionProps<V>(), DebugMessageProps<V>());
  return {{props}};
}

TOGLOffscreenView::TOGLOffscreenView(TComponent* owner)
    : TComponent(owner),
      TOGLScene(*this, TNotifyEvent::Bind<&TOGLOffscreenView::PropertyChanged>(this)),
      TOGLContextOptions(static_cast<TComponent&>(*this)) {}

// The surface is dropped in the destructor's body, while the members still exist: a debug context
// may hold a pointer to debugForward_ and must go before it does.
TOGLOffscreenView::~TOGLOffscreenView() {
  Destroying();
  DetachCamera();
  DropSurface();
}

// Works without a surface too, and may be called repeatedly. What was learned about the old
// surface and context is reset with it, so no stale description outlives them.
void TOGLOffscreenView::DropSurface() {
  if (surface_) platform::DestroyOffscreen(surface_);
  surface_ = 0;
  got_ = {};
  contextInfo_ = {};
}

// The next PrepareSurface creates a surface with the new options. Clearing the error matters as
// much as the drop: a kept error would stop that attempt.
void TOGLOffscreenView::RenderingOptionChanged() {
  DropSurface();
  contextError_.clear();
}

void TOGLOffscreenView::SetWidth(int value) { SetSize(value, height_); }
void TOGLOffscreenView::SetHeight(int value) { SetSize(width_, value); }

// Both sides are checked before either is stored, so a refused size changes nothing. An existing
// surface is not touched here; PrepareSurface resizes it before the next frame.
void TOGLOffscreenView::SetSize(int width, int height) {
  auto check = [&](const char* what, int value) {
    if (value < 1 || value > kMaxSize)
      throw EInvalidOperation(Name() + ": " + what + " " + std::to_string(value) + " is outside 1.." +
                              std::to_string(kMaxSize));
  };
  check("width", width);
  check("height", height);
  width_ = width;
  height_ = height;
}

// Splits at the first x or X: "290x250" gives 290 and 250, while "1x2x3" fails because its second
// part "2x3" is not all digits. On failure why is set and width and height keep their values.
bool TOGLOffscreenView::ParseSize(std::string_view text, int& width, int& height, std::string& why) {
  size_t x = text.find_first_of("xX");
  auto number = [&](std::string_view part, int& out) {
    // At most nine digits are taken, so the largest number, 999999999, fits an int and stoi cannot
    // overflow. Signs and spaces are refused as well.
    if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string_view::npos)
      return false;
    out = std::stoi(std::string(part));
    return true;
  };
  int w = 0, h = 0;
  if (x == std::string_view::npos || !number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) {
    why = "size '" + std::string(text) + "' is not WIDTHxHEIGHT (for example 290x290)";
    return false;
  }
  if (w < 1 || h < 1 || w > kMaxSize || h > kMaxSize) {
    why = "size " + std::to_string(w) + "x" + std::to_string(h) + " is outside 1x1.." + std::to_string(kMaxSize) +
          "x" + std::to_string(kMaxSize);
    return false;
  }
  width = w;
  height = h;
  return true;
}

void TOGLOffscreenView::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  CameraRemoved(component, operation);
}

// An existing surface is only brought to the current size, keeping its context. A failed creation
// is remembered in contextError_, so later frames return false at once instead of trying again,
// until RenderingOptionChanged clears it.
bool TOGLOffscreenView::PrepareSurface() {
  if (surface_) {
    platform::ResizeOffscreen(surface_, width_, height_);
    return true;
  }
  if (!contextError_.empty()) return false;
  surface_ = platform::CreateOffscreen(width_, height_, {Samples(), SRGB(), StencilBits(), AlphaBits()},
                                       MakeContextRequest());
  if (!surface_) {
    contextError_ = platform::LastOffscreenError();
    return false;
  }
  got_ = platform::DescribeOffscreen(surface_);
  SetupSurface();
  return true;
}

// Runs once for each new surface, since the context must be current to be queried and to take the
// debug callback. It leaves no context current afterwards; BindTarget makes it current again for
// drawing.
void TOGLOffscreenView::SetupSurface() {
  if (!platform::MakeOffscreenCurrent(surface_)) return;
  contextInfo_ = ogl_options::QueryCurrentContext();
  if (DebugContext()) ogl_options::EnableDebugOutput(contextInfo_, &debugForward_);
  platform::MakeOffscreenCurrent(0);
}

// Raises the error that RenderScene passes over silently: there a view without a context just
// draws nothing.
void TOGLOffscreenView::ReadyTarget() {
  if (!PrepareSurface())
    throw EInvalidOperation(NameForErrors() + ": no GL context to draw a frame with (" + contextError_ + ")");
}

void TOGLOffscreenView::RenderScene() {
  if (PrepareSurface()) DrawFrame();
}

// A format counts only when it was asked for and the surface really has it, as the driver may
// grant something else than the request.
void TOGLOffscreenView::BeginFrame() { EnableFormat(Samples() > 0 && ActualSamples() > 0, SRGB() && ActualSRGB()); }

// Pixels cannot be read straight from a multisampled framebuffer, so the frame is first resolved
// into a single-sample one, which stays bound for reading until EndRead. Without samples, or
// without the entry points, nothing is bound and the surface itself is read.
void TOGLOffscreenView::BeginRead() {
  FramebufferCalls f;
  if (ActualSamples() == 0 || !GetFramebufferCalls(f)) return;
  GLuint fb = 0, rb = 0;
  f.genRenderbuffers(1, &rb);
  f.bindRenderbuffer(GL_RENDERBUFFER, rb);
  // An sRGB copy of an sRGB surface: the blit then keeps the stored values.
  f.renderbufferStorage(GL_RENDERBUFFER, ActualSRGB() ? GL_SRGB8_ALPHA8 : GL_RGBA8, width_, height_);
  f.bindRenderbuffer(GL_RENDERBUFFER, 0);
  f.genFramebuffers(1, &fb);
  f.bindFramebuffer(GL_DRAW_FRAMEBUFFER, fb);
  f.framebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
  // Source and destination rectangles are the same size because a multisampled blit may not scale.
  // It writes into fb, bound for drawing just before.
  f.blitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  f.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  f.bindFramebuffer(GL_READ_FRAMEBUFFER, fb);
  resolveFramebuffer_ = fb;
  resolveRenderbuffer_ = rb;
}

// Does nothing unless BeginRead made a resolve framebuffer. Zeroing both names at the end keeps a
// second call from deleting them again.
void TOGLOffscreenView::EndRead() {
  FramebufferCalls f;
  if (!resolveFramebuffer_ || !GetFramebufferCalls(f)) return;
  f.bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  GLuint fb = resolveFramebuffer_, rb = resolveRenderbuffer_;
  f.deleteFramebuffers(1, &fb);
  f.deleteRenderbuffers(1, &rb);
  resolveFramebuffer_ = resolveRenderbuffer_ = 0;
}

bool TOGLOffscreenView::CoreProfileFrame() const {
  return CoreProfileAsked();
}

bool TOGLOffscreenView::BindTarget() {
  // The second check confirms that this surface's context is the current one before any GL call is
  // made for the frame.
  return platform::MakeOffscreenCurrent(surface_) && platform::IsOffscreenCurrent(surface_);
}

void TOGLOffscreenView::PresentTarget() { platform::FinishOffscreen(surface_); }

void TOGLOffscreenView::UnbindTarget() { platform::MakeOffscreenCurrent(0); }
