// TOGLView: its property table, window and context life, the window target.
#include "components/ogl_view.h"

#include <algorithm>
#include <cmath>

#include "framework/core/props.h"
#include "framework/core/exceptions.h"
#include "framework/core/exception_report.h"

TPublished<TOGLView> TOGLView::Published() {
  using V = TOGLView;
  static const auto events = props::Join(SceneProps<V>(), std::array{
      props::Event<V, &V::OnContextCreated, &V::SetOnContextCreated>("OnContextCreated"),
      props::Event<V, &V::OnContextDestroying, &V::SetOnContextDestroying>("OnContextDestroying"),
  });
  // Rendering options; at their defaults the view is as without them.
  static const auto own = std::array{
      props::Int<V, &V::SwapInterval, &V::SetSwapInterval>("SwapInterval", kPlatformSwapInterval),
      props::Component<V, &V::ShareWith, &V::SetShareWith>("ShareWith"),
      props::Bool<V, &V::ShareContext, &V::SetShareContext>("ShareContext", false),
  };
  // Framework properties the view makes visible.
  static const auto framework = std::array{
      props::Enum<V, &V::Align, &V::SetAlign>("Align", kAlignInfo, alNone),
      props::Color<V, &V::Color, &V::SetColor>("Color", clWindow),
      props::Bool<V, &V::TabStop, &V::SetTabStop>("TabStop", false),
      props::Int<V, &V::TabOrder, &V::SetTabOrder>("TabOrder", -1),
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
  // window system is open (a form read for offscreen drawing).
  if (!CanHaveHandle() || !platform::IsOpen()) return;
  Handle();
  InvalidateRect(nullptr, false);
}

void TOGLView::PropertyChanged(TObject*) { InvalidateView(); }

bool TOGLView::PaletteChanged(bool foreground) {
  bool result = TCustomControl::PaletteChanged(foreground);
  InvalidateView();
  return result;
}

// ---- Window and context -----------------------------------------------------

platform::PixelFormatDescriptor TOGLView::PixelFormatRequest(bool palette) const {
  constexpr uint32_t kFlags = platform::pfDrawToWindow | platform::pfSupportOpenGL | platform::pfDoubleBuffer;
  platform::PixelFormatDescriptor pfd;
  if (palette) {
    platform::DescribePixelFormat(dc_, 1, &pfd);
    pfd.flags = kFlags | platform::pfNeedPalette;
    pfd.pixelType = platform::pfTypeColorIndex;
    return pfd;
  }
  pfd.size = 40;
  pfd.version = 1;
  pfd.flags = kFlags;
  pfd.pixelType = platform::pfTypeRGBA;
  pfd.colorBits = 24;
  pfd.alphaBits = uint8_t(AlphaBits());
  pfd.depthBits = 32;
  pfd.stencilBits = uint8_t(StencilBits());
  pfd.layerType = platform::pfMainPlane;
  return pfd;
}

// X11 fixes a window's visual when it is created, so the window carries the
// request that SetupPixelFormat would make (every platform window has a
// device context of its own).
void TOGLView::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  platform::PixelFormatDescriptor first;
  bool palette = platform::DescribePixelFormat(0, 1, &first) && (first.flags & platform::pfNeedPalette);
  params.PixelFormat = PixelFormatRequest(palette);
  params.PixelFormatOptions = PixelFormatOptionsRequest();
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
    ReleaseWorldObjects();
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
    dc_ = platform::GetDC(Handle());
    if (!dc_) throw Exception("GetDC() failed.");
    SetupPixelFormat(dc_);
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
  format_ = 0;
  gotOptions_ = {};
  contextInfo_.reset();
  ForgetSceneObjects();
  actualSwapInterval_ = kPlatformSwapInterval;
  dc_ = 0;  // the window's own: it goes with the window
}

// A window's pixel format is chosen once: X11 fixes it (the visual) when the
// window is created, for CreateParams' request; on Win32 a new window has
// none, and the format is chosen and set on its DC here. An indexed
// screen's format also needs its palette.
void TOGLView::SetupPixelFormat(platform::DCHandle dc) {
  platform::PixelFormatDescriptor request = PixelFormatRequest(SetupPalette());
  format_ = platform::GetPixelFormat(dc);
  if (format_) return;
  format_ = platform::ChoosePixelFormat(dc, request, PixelFormatOptionsRequest());
  platform::SetPixelFormat(dc, format_, request);
}

bool TOGLView::IsContextCurrent() const {
  return IsContextValid() && platform::GetCurrentContext() == rc_;
}

void TOGLView::MakeCurrent(bool bind) {
  if (!IsContextValid()) return;
  if (bind) {
    if (palette_) {
      platform::SelectPalette(dc_, palette_, true);
      platform::RealizePalette(dc_);
    }
    platform::MakeCurrent(dc_, rc_);
    BindingContext();
  } else {
    platform::MakeCurrent(0, 0);
  }
}

// ---- Frame cycle ------------------------------------------------------------

// A window whose frame would not show now (Wayland: the last one is not on
// the screen yet, or the window is hidden) is painted when it would.
void TOGLView::Paint() {
  if (!ComponentState().Contains(csDesigning) && IsContextValid() && platform::ReadyToDraw(dc_)) RenderScene();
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
                            (CanHaveHandle() ? "its window has none" : "it has no parent window") + ")");
}

void TOGLView::PresentTarget() { platform::SwapBuffers(dc_); }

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
