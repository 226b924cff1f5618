// TOGLOffscreenView: its property table and the offscreen target.
#include "components/ogl_offscreen_view.h"

#include "framework/core/exceptions.h"

TPublished<TOGLOffscreenView> TOGLOffscreenView::Published() {
  using V = TOGLOffscreenView;
  static const auto props = props::Join(SceneProps<V>(), std::array{
      props::Int<V, &V::Width, &V::SetWidth>("Width", 400),
      props::Int<V, &V::Height, &V::SetHeight>("Height", 250),
  });
  return {{props}};
}

TOGLOffscreenView::TOGLOffscreenView(TComponent* owner)
    : TComponent(owner), TOGLScene(*this, TNotifyEvent::Bind<&TOGLOffscreenView::PropertyChanged>(this)) {}

TOGLOffscreenView::~TOGLOffscreenView() {
  Destroying();
  DetachCamera();
  if (surface_) platform::DestroyOffscreen(surface_);
}

void TOGLOffscreenView::SetWidth(int value) { SetSize(value, height_); }
void TOGLOffscreenView::SetHeight(int value) { SetSize(width_, value); }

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

bool TOGLOffscreenView::ParseSize(std::string_view text, int& width, int& height, std::string& why) {
  size_t x = text.find_first_of("xX");
  auto number = [&](std::string_view part, int& out) {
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

void TOGLOffscreenView::ReadyTarget() {
  if (!surface_) surface_ = platform::CreateOffscreen(width_, height_);
  else platform::ResizeOffscreen(surface_, width_, height_);
}

void TOGLOffscreenView::RenderScene() {
  ReadyTarget();
  DrawFrame();
}

bool TOGLOffscreenView::BindTarget() {
  return platform::MakeOffscreenCurrent(surface_) && platform::IsOffscreenCurrent(surface_);
}

void TOGLOffscreenView::PresentTarget() { platform::FinishOffscreen(surface_); }

void TOGLOffscreenView::UnbindTarget() { platform::MakeOffscreenCurrent(0); }
