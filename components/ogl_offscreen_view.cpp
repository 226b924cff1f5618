// TOGLOffscreenView: its property table and the offscreen target.
#include "components/ogl_offscreen_view.h"

#include <epoxy/gl.h>

#include "framework/core/exceptions.h"

TPublished<TOGLOffscreenView> TOGLOffscreenView::Published() {
  using V = TOGLOffscreenView;
  static const auto size = std::array{
      props::Int<V, &V::Width, &V::SetWidth>("Width", 400, TValueRange{.low = 1, .high = kMaxSize, .refused = true}),
      props::Int<V, &V::Height, &V::SetHeight>("Height", 250, TValueRange{.low = 1, .high = kMaxSize, .refused = true}),
  };
  static const auto props = props::Join(SceneProps<V>(), size, ContextOptionProps<V>(), DebugMessageProps<V>());
  return {{props}};
}

TOGLOffscreenView::TOGLOffscreenView(TComponent* owner)
    : TComponent(owner),
      TOGLScene(*this, TNotifyEvent::Bind<&TOGLOffscreenView::PropertyChanged>(this)),
      TOGLContextOptions(static_cast<TComponent&>(*this)) {}

TOGLOffscreenView::~TOGLOffscreenView() {
  Destroying();
  DetachCamera();
  DetachWorld();
  DropSurface();
}

void TOGLOffscreenView::DropSurface() {
  if (surface_) ReleaseSceneObjects();
  if (surface_) platform::DestroyOffscreen(surface_);
  surface_ = 0;
  got_ = {};
  contextInfo_ = {};
  ForgetSceneObjects();
}

// The next PrepareSurface creates a surface with the new options. Clearing the error matters as
// much as the drop: a kept error would stop that attempt.
void TOGLOffscreenView::RenderingOptionChanged() {
  DropSurface();
  contextError_.clear();
}

void TOGLOffscreenView::AssignContextOptions(const TObject& source) {
  // From the legacy request, so that the version pair is valid at each step
  // as when a stream sets the rows in this order.
  SetContextVersion(0, 0);
  for (const TPropInfo& row : ContextOptionProps<TOGLOffscreenView>()) {
    const TPropInfo* from = source.ClassType().FindProp(row.name);
    if (!from || from->kind != row.kind) continue;
    if (row.IsOrdinal()) row.Ordinal().set(this, from->Ordinal().get(&source));
    else if (row.kind == TPropKind::Single) row.Float().set(this, from->Float().get(&source));
    else if (row.kind == TPropKind::String) row.String().set(this, from->String().get(&source));
  }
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

void TOGLOffscreenView::BeginRead() {
  // An sRGB copy of an sRGB surface: the blit then keeps the stored values.
  if (ActualSamples() > 0) resolve_.Begin(width_, height_, ActualSRGB());
}

void TOGLOffscreenView::EndRead() { resolve_.End(); }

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
