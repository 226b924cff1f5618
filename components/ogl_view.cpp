// TOGLView: its property table, window and context life, the window target.
#include "components/ogl_view.h"

#include <algorithm>
#include <cmath>

#include "framework/core/props.h"
#include "framework/core/exceptions.h"
#include "framework/core/exception_report.h"
#include "framework/streams/binary_reader.h"

TPublished<TOGLView> TOGLView::Published() {
  using V = TOGLView;
  static const auto events = props::Join(SceneProps<V>(), std::array{
      props::Event<V, &V::OnContextCreated, &V::SetOnContextCreated>("OnContextCreated"),
      props::Event<V, &V::OnContextDestroying, &V::SetOnContextDestroying>("OnContextDestroying"),
  });
  // Rendering options; at their defaults the view is as without them.
  static const auto own = std::array{
      props::Int<V, &V::SwapInterval, &V::SetSwapInterval>("SwapInterval", kPlatformSwapInterval,
                                                                 TValueRange{.low = kPlatformSwapInterval, .high = 16,
                                                                             .refused = true}),
      props::Component<V, &V::ShareWith, &V::SetShareWith>("ShareWith"),
      props::Bool<V, &V::ShareContext, &V::SetShareContext>("ShareContext", false),
  };
  // Framework properties the view makes visible.
  static const auto framework = std::array{
      props::Enum<V, &V::Align, &V::SetAlign>("Align", kAlignInfo, alNone),
      props::Color<V, &V::Color, &V::SetColor>("Color", clWindow),
      props::Bool<V, &V::TabStop, &V::SetTabStop>("TabStop", false),
      // Read, a negative order is no order (the control goes after those
      // with one), and TabOrder answers where the control stands.
      props::Int<V, &V::TabOrder, &V::SetTabOrder>("TabOrder", -1, TValueRange{0, 0, true, true, true}),
      props::Bool<V, &V::Visible, &V::SetVisible>("Visible", true),
      props::Event<V, &V::OnClick, &V::SetOnClick>("OnClick"),
      props::Event<V, &V::OnEnter, &V::SetOnEnter>("OnEnter"),
      props::Event<V, &V::OnExit, &V::SetOnExit>("OnExit"),
      props::Event<V, &V::OnMouseDown, &V::SetOnMouseDown>("OnMouseDown"),
      props::Event<V, &V::OnMouseMove, &V::SetOnMouseMove>("OnMouseMove"),
      props::Event<V, &V::OnMouseUp, &V::SetOnMouseUp>("OnMouseUp"),
      props::Event<V, &V::OnResize, &V::SetOnResize>("OnResize"),
      props::Event<V, &V::OnKeyDown, &V::SetOnKeyDown>("OnKeyDown"),
      props::Event<V, &V::OnKeyPress, &V::SetOnKeyPress>("OnKeyPress"),
      props::Event<V, &V::OnKeyUp, &V::SetOnKeyUp>("OnKeyUp"),
      props::Event<V, &V::OnMouseEnter, &V::SetOnMouseEnter>("OnMouseEnter"),
      props::Event<V, &V::OnMouseLeave, &V::SetOnMouseLeave>("OnMouseLeave"),
      props::Event<V, &V::OnMouseWheel, &V::SetOnMouseWheel>("OnMouseWheel"),
      props::Event<V, &V::OnMouseWheelHorz, &V::SetOnMouseWheelHorz>("OnMouseWheelHorz"),
  };
  static const auto props = props::Join(events, ContextOptionProps<V>(), own, DebugMessageProps<V>(), framework);
  return {{props}};
}

TOGLView::TOGLView(TComponent* owner)
    : TCustomControl(owner),
      TOGLScene(*this, TNotifyEvent::Bind<&TOGLView::PropertyChanged>(this)),
      TOGLContextOptions(static_cast<TComponent&>(*this)) {
  SetWidth(400);
  SetHeight(250);
}

TOGLView::~TOGLView() {
  DetachCamera();
  DetachWorld();
}

// ---- Clicks ---------------------------------------------------------------------

void TOGLView::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  clickX_ = x;
  clickY_ = y;
  TCustomControl::MouseUp(button, shift, x, y);
}

void TOGLView::Click() {
  auto alive = AliveToken();
  TCustomControl::Click();
  if (*alive) ClickAt(clickX_, clickY_);
}

// ---- Changes ------------------------------------------------------------------

// A plain setting asks for a repaint only while a context exists.
void TOGLView::SettingChanged() {
  if (IsContextValid()) InvalidateView();
}

void TOGLView::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (CameraRemoved(component, operation) && HandleAllocated() && !ComponentState().Contains(csDestroying))
    InvalidateView();
  // The objects stay shared with the contexts that live on.
  if (operation == opRemove && component && component == shareWith_) shareWith_ = nullptr;
  if (operation == opRemove)
    sharers_.erase(std::remove(sharers_.begin(), sharers_.end(), component), sharers_.end());
}

void TOGLView::InvalidateView() {
  // A view without a parent has no window to repaint, nor has one while no
  // window system is open (a form read for offscreen drawing). While a form
  // is read the request waits: the window, made when the form is shown (or
  // the view placed on a parent with a window), paints then.
  if (!CanHaveHandle() || !platform::IsOpen()) return;
  if (HandleAllocated() || !TBinaryReader::Current()) Handle();
  InvalidateRect(nullptr, false);
}

void TOGLView::PropertyChanged(TObject*) { InvalidateView(); }

bool TOGLView::PaletteChanged(bool foreground) {
  bool result = TCustomControl::PaletteChanged(foreground);
  InvalidateView();
  return result;
}

// ---- Window and context -----------------------------------------------------

platform::SurfaceRequest TOGLView::SurfaceRequestFor(bool palette) const {
  platform::SurfaceRequest request;
  request.samples = Samples();
  request.srgb = SRGB();
  if (palette) {
    request.indexed = true;
    return request;
  }
  request.colorBits = 24;
  request.alphaBits = AlphaBits();
  request.depthBits = 32;
  request.stencilBits = StencilBits();
  return request;
}

// The window's surface is met when the window is made, so the window carries
// the request (every platform window drawn with GL has a surface of its
// own).
void TOGLView::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.Surface = SurfaceRequestFor(platform::ScreenFormat().needsPalette);
}

void TOGLView::WMCreate() {
  TCustomControl::WMCreate();
  if (ComponentState().Contains(csDesigning) || !CreateContext()) return;
  if (NeedsContextSetup()) SetupContext();
  ContextEvent(onContextCreated_);
}

void TOGLView::WMDestroy() {
  if (!ComponentState().Contains(csDesigning) && IsContextValid()) {
    ContextEvent(onContextDestroying_);
    ReleaseSceneObjects();
  }
  if (palette_) {
    platform::DeletePalette(palette_);
    palette_ = 0;
  }
  if (!ComponentState().Contains(csDesigning) && IsContextValid()) DestroyContext();
  TCustomControl::WMDestroy();
}

// Runs a context event with the context bound, and unbinds it after however
// the handler ends. What the handler raises goes to the application's hook
// (ReportException), once: the window and its context live on (or, before a
// release, go all the same). A handler whose object is itself being
// destroyed is not called: its state may be gone already, and the context's
// objects go with the context anyway.
void TOGLView::ContextEvent(const TNotifyEvent& event) {
  if (!event) return;
  if (auto* target = dynamic_cast<TComponent*>(event.Data());
      target && target->ComponentState().Contains(csDestroying))
    return;
  MakeCurrent(true);
  if (!IsContextCurrent()) return;
  auto alive = AliveToken();
  TScopeExit unbind([&] {
    if (*alive) MakeCurrent(false);
  });
  RunReporting(this, [&] { event(this); });
}

bool TOGLView::CreateContext() {
  contextError_.clear();
  try {
    surface_ = Handle();
    if (!platform::WindowSurface(surface_)) throw Exception("GetDC() failed.");
    SetupPixelFormat();
    AcquireContext();
    if (!rc_) throw Exception("wglCreateContext() failed.");
    return true;
  } catch (const platform::Error&) {
    throw;  // the window system's failures go to the caller; the view keeps only its own
  } catch (const Exception& e) {
    if (contextError_.empty()) contextError_ = e.what();
    DestroyContext();
    return false;
  }
}

void TOGLView::DestroyContext() {
  platform::MakeCurrent(0, 0);
  if (rc_) {
    ReleaseContext();  // deletes the context unless a view still draws with it
    rc_ = 0;
  }
  gotFormat_ = {};
  contextInfo_.reset();
  ForgetSceneObjects();
  actualSwapInterval_ = kPlatformSwapInterval;
  surface_ = 0;  // the window's own: it goes with the window
}

// A window's surface is met once, when the window is made, for
// CreateParams' request; a palette screen's surface also needs its palette.
void TOGLView::SetupPixelFormat() {
  SetupPalette();
  gotFormat_ = platform::WindowSurface(surface_).value_or(platform::SurfaceFormat{});
}

bool TOGLView::IsContextCurrent() const {
  return IsContextValid() && platform::GetCurrentContext() == rc_;
}

void TOGLView::MakeCurrent(bool bind) {
  if (!IsContextValid()) return;
  if (bind) {
    if (palette_) {
      platform::SelectPalette(surface_, palette_, true);
      platform::RealizePalette(surface_);
    }
    platform::MakeCurrent(surface_, rc_);
    BindingContext();
  } else {
    platform::MakeCurrent(0, 0);
  }
}

// ---- Frame cycle ------------------------------------------------------------

// A window whose frame would not show now (Wayland: the last one is not on
// the screen yet, or the window is hidden) is painted when it would.
void TOGLView::Paint() {
  if (!ComponentState().Contains(csDesigning) && IsContextValid() && platform::ReadyToDraw(surface_)) RenderScene();
}

void TOGLView::RenderScene() {
  if (IsContextValid()) DrawFrame();
}

bool TOGLView::BindTarget() {
  MakeCurrent(true);
  return IsContextCurrent();
}

void TOGLView::ReadyTarget() {
  if (!ComponentState().Contains(csDesigning) && CanHaveHandle()) HandleNeeded();
  if (!IsContextValid())
    throw EInvalidOperation(Name() + ": no GL context to draw a frame with (" +
                            (!CanHaveHandle()          ? "it has no parent window"
                             : contextError_.empty() ? "its window has none"
                                                     : contextError_) +
                            ")");
}

void TOGLView::PresentTarget() { platform::SwapBuffers(surface_); }

// At scale 1 the pixels are the client area's units themselves.
int TOGLView::TargetWidth() const {
  double scale = ScaleFactor();
  return scale == 1 ? ClientWidth() : std::max(1, int(std::lround(ClientWidth() * scale)));
}

int TOGLView::TargetHeight() const {
  double scale = ScaleFactor();
  return scale == 1 ? ClientHeight() : std::max(1, int(std::lround(ClientHeight() * scale)));
}

void TOGLView::UnbindTarget() { MakeCurrent(false); }
