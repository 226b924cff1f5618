// TOGLView: properties, window and context life, the frame cycle.
#include "components/ogl_view.h"

#include <GL/gl.h>

#include "framework/core/props.h"
#include "framework/core/exceptions.h"

TPublished<TOGLView> TOGLView::Published() {
  using V = TOGLView;
  static const TPropInfo props[] = {
      props::Object<V, &V::ColorAmbient>("ColorAmbient"),
      props::Bool<V, &V::Antialiasing, &V::SetAntialiasing>("Antialiasing", false),
      props::Color<V, &V::BackgroundColor, &V::SetBackgroundColor>("BackgroundColor"),
      props::Object<V, &V::Coordinates>("Coordinates"),
      props::Component<V, &V::Camera, &V::SetCamera>("Camera"),
      props::Enum<V, &V::CullFace, &V::SetCullFace>("CullFace", kCullFaceInfo, cfNone),
      props::Bool<V, &V::Dithering, &V::SetDithering>("Dithering", true),
      props::Object<V, &V::Fog>("Fog"),
      props::Bool<V, &V::Lighting, &V::SetLighting>("Lighting"),
      props::Enum<V, &V::PerspectiveCorrection, &V::SetPerspectiveCorrection>("PerspectiveCorrection",
                                                                              kQualityInfo, quDontCare),
      props::Enum<V, &V::PolygonMode, &V::SetPolygonMode>("PolygonMode", kPolygonModeInfo, pmFill),
      props::Enum<V, &V::ShadeModel, &V::SetShadeModel>("ShadeModel", kShadeModelInfo, smSmooth),
      props::Event<V, &V::OnPaint, &V::SetOnPaint>("OnPaint"),
      props::Event<V, &V::OnContextCreated, &V::SetOnContextCreated>("OnContextCreated"),
      props::Event<V, &V::OnContextDestroying, &V::SetOnContextDestroying>("OnContextDestroying"),
      // Framework properties the view makes visible.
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
  };
  return {{props}};
}

TOGLView::TOGLView(TComponent* owner)
    : TCustomControl(owner),
      colorAmbient_(std::make_unique<TOGLColor>()),
      coordinates_(std::make_unique<TOGLCoordinates>()),
      fog_(std::make_unique<TOGLFog>()) {
  colorAmbient_->SetColor(0x333333);
  auto handler = TNotifyEvent::Bind<&TOGLView::PropertyChanged>(this);
  colorAmbient_->SetOnChange(handler);
  coordinates_->SetOnChange(handler);
  fog_->SetOnChange(handler);
  SetWidth(400);
  SetHeight(250);
}

TOGLView::~TOGLView() {
  Destroying();
  DetachCamera();
  // The window goes first, while this class's WMDestroy can still run.
  DestroyHandle();
}

// ---- Settings ---------------------------------------------------------------

template <class V>
void TOGLView::StorePlain(V& field, V value) {
  if (field == value) return;
  field = value;
  if (IsContextValid()) InvalidateView();
}

void TOGLView::SetAntialiasing(bool value) { StorePlain(antialiasing_, value); }
void TOGLView::SetBackgroundColor(TColor value) { StorePlain(backgroundColor_, value); }
void TOGLView::SetCullFace(TCullFace value) { StorePlain(cullFace_, value); }
void TOGLView::SetDithering(bool value) { StorePlain(dithering_, value); }
void TOGLView::SetLighting(bool value) { StorePlain(lighting_, value); }
void TOGLView::SetPerspectiveCorrection(TQuality value) { StorePlain(perspectiveCorrection_, value); }
void TOGLView::SetPolygonMode(TPolygonMode value) { StorePlain(polygonMode_, value); }
void TOGLView::SetShadeModel(TShadeModel value) { StorePlain(shadeModel_, value); }

// Stops using the current camera: its handler no longer points here and its
// destruction no longer concerns this view.
void TOGLView::DetachCamera() {
  if (!camera_) return;
  if (camera_->OnChange().Data() == this) camera_->SetOnChange({});
  RemoveFreeNotification(camera_);
  camera_ = nullptr;
}

void TOGLView::SetCamera(TOGLCamera* camera) {
  if (camera != camera_) DetachCamera();
  camera_ = camera;
  if (camera) {
    camera->SetOnChange(TNotifyEvent::Bind<&TOGLView::PropertyChanged>(this));
    FreeNotification(camera);
  }
  PropertyChanged(this);
}

void TOGLView::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == opRemove && component && component == camera_) {
    camera_ = nullptr;
    if (HandleAllocated() && !ComponentState().Contains(csDestroying)) InvalidateView();
  }
}

void TOGLView::InvalidateView() {
  // A view without a parent has no window to repaint.
  if (!CanHaveHandle()) return;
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
  pfd.depthBits = 32;
  pfd.layerType = platform::pfMainPlane;
  return pfd;
}

// The window's visual is fixed when it is created, so the window carries the
// same request that SetupPixelFormat makes once the context is created.
void TOGLView::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.Style |= platform::wsClipChildren | platform::wsClipSiblings;
  params.ClassStyle |= platform::csOwnDC;
  platform::PixelFormatDescriptor first;
  bool palette = platform::DescribePixelFormat(0, 1, &first) && (first.flags & platform::pfNeedPalette);
  params.PixelFormat = PixelFormatRequest(palette);
}

void TOGLView::WMCreate() {
  TCustomControl::WMCreate();
  if (ComponentState().Contains(csDesigning) || !CreateContext()) return;
  ContextEvent(onContextCreated_);
}

void TOGLView::WMDestroy() {
  if (!ComponentState().Contains(csDesigning) && IsContextValid()) ContextEvent(onContextDestroying_);
  if (palette_) {
    platform::DeletePalette(palette_);
    palette_ = 0;
  }
  if (!ComponentState().Contains(csDesigning) && IsContextValid()) DestroyContext();
  TCustomControl::WMDestroy();
}

// Runs a context event with the context bound, and unbinds it after. A
// handler whose object is itself being destroyed is not called: its state may
// be gone already, and the context's objects go with the context anyway.
void TOGLView::ContextEvent(const TNotifyEvent& event) {
  if (!event) return;
  if (auto* target = dynamic_cast<TComponent*>(event.Data());
      target && target->ComponentState().Contains(csDestroying))
    return;
  MakeCurrent(true);
  if (!IsContextCurrent()) return;
  auto alive = AliveToken();
  try {
    event(this);
  } catch (...) {
    if (*alive) MakeCurrent(false);
    throw;
  }
  if (*alive) MakeCurrent(false);
}

bool TOGLView::CreateContext() {
  try {
    if (Parent()) {
      platform::WindowId parent = Parent()->Handle();
      platform::SetWindowStyle(parent, platform::GetWindowStyle(parent) | platform::wsClipChildren);
    }
    dc_ = platform::GetDC(Handle());
    if (!dc_) throw Exception("GetDC() failed.");
    SetupPixelFormat(dc_);
    rc_ = platform::CreateContext(dc_);
    if (!rc_) throw Exception("wglCreateContext() failed.");
    return true;
  } catch (const platform::Error&) {
    throw;  // the window system's failures go to the caller; the view keeps only its own
  } catch (const Exception&) {
    DestroyContext();
    return false;
  }
}

void TOGLView::DestroyContext() {
  platform::MakeCurrent(0, 0);
  if (rc_) {
    platform::DeleteContext(rc_);
    rc_ = 0;
  }
  if (dc_) {
    platform::ReleaseDC(Handle(), dc_);
    dc_ = 0;
  }
}

void TOGLView::SetupPixelFormat(platform::DCHandle dc) {
  platform::PixelFormatDescriptor request = PixelFormatRequest(SetupPalette());
  platform::SetPixelFormat(dc, platform::ChoosePixelFormat(dc, request), request);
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
  } else {
    platform::MakeCurrent(0, 0);
  }
}

// ---- Frame cycle ------------------------------------------------------------

void TOGLView::Paint() {
  if (!ComponentState().Contains(csDesigning) && IsContextValid()) RenderScene();
}

void TOGLView::RenderScene() {
  if (!IsContextValid()) return;
  MakeCurrent(true);
  if (IsContextCurrent()) {
    glClear(GL_DEPTH_BUFFER_BIT);
    TGLColorArray bg;
    ColorToGL(backgroundColor_, bg);
    glClearColor(bg[0], bg[1], bg[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (camera_) ScenePass();
    platform::SwapBuffers(dc_);
  }
  MakeCurrent(false);
}
