// TOGLScene: the settings every GL view shares, its camera reference and
// the frame cycle over the view's target.
#include "components/ogl_scene.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <cstdio>
#include <new>

#include "components/scene/modern_objects.h"
#include "components/ogl_text.h"
#include "components/ogl_text_labels.h"
#include "components/world/ogl_mesh.h"
#include "components/world/ogl_world.h"
#include "framework/core/exceptions.h"
#include "framework/core/exception_report.h"
#include "framework/streams/png_image.h"

namespace {
// The last ContextSerial handed out, process-wide.
uint64_t lastContextSerial = 0;
}  // namespace

uint64_t TOGLScene::NextContextSerial() { return ++lastContextSerial; }

TOGLScene::TOGLScene(TComponent& self, TNotifyEvent changed)
    : self_(self),
      changed_(changed),
      contextSerial_(NextContextSerial()) {
  colorAmbient_.SetColor(0x333333);
  colorAmbient_.SetOnChange(changed);
  coordinates_.SetOnChange(changed);
  fog_.SetOnChange(changed);
}

TOGLScene::~TOGLScene() = default;

// ---- Settings ---------------------------------------------------------------

FW_SETTER_ANNOUNCING(TOGLScene, SetAntialiasing, SettingChanged)
FW_SETTER_ANNOUNCING(TOGLScene, SetBackgroundColor, SettingChanged)
FW_SETTER_ANNOUNCING(TOGLScene, SetCullFace, SettingChanged)
FW_SETTER_ANNOUNCING(TOGLScene, SetDithering, SettingChanged)
FW_SETTER_ANNOUNCING(TOGLScene, SetLighting, SettingChanged)
FW_SETTER_ANNOUNCING(TOGLScene, SetPerspectiveCorrection, SettingChanged)
FW_SETTER_ANNOUNCING(TOGLScene, SetPolygonMode, SettingChanged)
FW_SETTER_ANNOUNCING(TOGLScene, SetShadeModel, SettingChanged)

// Every published value through the setters (each change announced on its
// own, the camera and the world wired as by SetCamera and SetWorld).
void TOGLScene::AssignScene(const TOGLScene& source) {
  fields::AssignThroughSetters<Fields>(*this, source);
  // Its own labels too, so that a copy (a formshot picture) shows them.
  source.labels_.ForEach([&](TOGLText* label) { AddLabel(label); });
}

// ---- Camera -------------------------------------------------------------------

// Divided in extended precision (long double on x86-64), then rounded; a
// zero height gives an infinite or NaN aspect, not an error, with the
// floating-point exceptions masked.
Single TOGLScene::TargetAspect() const {
  return Single(static_cast<long double>(TargetWidth()) / static_cast<long double>(TargetHeight()));
}

namespace {
constexpr TOGLMatrix kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

TOGLMatrix TOGLScene::ProjectionMatrix() const {
  return camera_ ? camera_->ProjectionMatrix(TargetAspect()) : kIdentity;
}

TOGLMatrix TOGLScene::ViewMatrix() const {
  return camera_ ? camera_->ViewMatrix() : kIdentity;
}

void TOGLScene::DetachCamera() {
  if (!camera_) return;
  // OnChange holds one handler, that of the view attached last. If A and then B attach the same
  // camera, it points at B: when A detaches, it must leave that handler alone and remove only its
  // own listener.
  if (camera_->OnChange().Data() == &self_) camera_->SetOnChange({});
  camera_->RemoveChangeListener(changed_);
  self_.RemoveFreeNotification(camera_);
  camera_ = nullptr;
}

void TOGLScene::SetCamera(TOGLCamera* camera) {
  // Attaching the same camera again skips the detach but still takes over its OnChange handler
  // below.
  if (camera != camera_) DetachCamera();
  camera_ = camera;
  if (camera) {
    // The handler, as before, points at the view attached last; every view
    // that uses the camera listens too.
    camera->SetOnChange(changed_);
    camera->AddChangeListener(changed_);
    self_.FreeNotification(camera);
  }
  changed_(&self_);
}

bool TOGLScene::CameraRemoved(TComponent* component, TOperation operation) {
  if (operation != opRemove || !component) return false;
  if (auto* label = dynamic_cast<TOGLText*>(component); label && labels_.Erase(label)) return true;
  if (component == world_) {
    world_ = nullptr;
    return true;
  }
  if (component != camera_) return false;
  camera_ = nullptr;
  return true;
}

// ---- World ----------------------------------------------------------------------

void TOGLScene::DetachWorld() {
  if (!world_) return;
  world_->RemoveChangeListener(changed_);
  self_.RemoveFreeNotification(world_);
  world_ = nullptr;
}

void TOGLScene::SetWorld(TOGLWorld* world) {
  if (world != world_) DetachWorld();
  world_ = world;
  if (world) {
    world->AddChangeListener(changed_);
    self_.FreeNotification(world);
  }
  changed_(&self_);
}

// ---- Labels ---------------------------------------------------------------------

void TOGLScene::AddLabel(TOGLText* label) {
  if (!label || !labels_.Insert(label)) return;
  label->AddChangeListener(changed_);
  self_.FreeNotification(label);
}

void TOGLScene::RemoveLabel(TOGLText* label) {
  if (!label || !labels_.Erase(label)) return;
  label->RemoveChangeListener(changed_);
  self_.RemoveFreeNotification(label);
}

TTextLabels& TOGLScene::Labels() {
  if (!text_) text_ = std::make_unique<TTextLabels>();
  return *text_;
}

void TOGLScene::ReportTextError(const std::string& message) {
  std::string full = (self_.Name().empty() ? std::string(self_.ClassName()) : self_.Name()) + ": " + message;
  TTextLabels& labels = Labels();
  if (full == labels.reported) return;
  labels.reported = full;
  std::fprintf(stderr, "%s\n", full.c_str());
}

// ---- Frame cycle ----------------------------------------------------------------

TBitmapData TOGLScene::CaptureFrame() {
  TBitmapData picture;
  // The picture's memory first: a size the process cannot hold (a 16384 by
  // 16384 frame in a 32-bit process) is an error naming the view, not an
  // allocation failure in the middle of a frame.
  int w = TargetWidth() > 0 ? TargetWidth() : 0, h = TargetHeight() > 0 ? TargetHeight() : 0;
  try {
    // Four bytes a pixel: a 400x250 frame reserves 400,000 bytes.
    picture.Pixels.reserve(size_t(w) * size_t(h) * 4);
  } catch (const std::bad_alloc&) {
    throw EInvalidOperation(self_.Name() + ": not enough memory for a " + std::to_string(w) + "x" +
                            std::to_string(h) + " picture");
  }
  ReadyTarget();
  if (!DrawFrame(&picture)) throw EInvalidOperation(self_.Name() + ": its GL context could not be bound");
  return picture;
}

// The capture finishes before WritePng is called, so a capture that raises never touches path.
void TOGLScene::SaveFrame(const std::string& path) { WritePng(CaptureFrame(), path); }

void TOGLScene::EnableFormat(bool multisample, bool srgb) {
  // Only switches on: a false argument leaves the GL state as it is.
  if (multisample) glEnable(GL_MULTISAMPLE);
  if (srgb) glEnable(GL_FRAMEBUFFER_SRGB);
}

// The target is unbound however the frame ends (OnPaint may raise), and a
// capture's pixel-store state and read buffer are put back the same way.
bool TOGLScene::DrawFrame(TBitmapData* capture) {
  TScopeExit unbind([&] { UnbindTarget(); });
  if (!BindTarget()) return false;
  BeginFrame();
  glClear(GL_DEPTH_BUFFER_BIT);
  TGLColorArray bg;
  ColorToGL(backgroundColor_, bg);
  glClearColor(bg[0], bg[1], bg[2], 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  if (CoreProfileFrame() && camera_) {
    ModernScenePass();
  } else if (CoreProfileFrame()) {
    glViewport(0, 0, TargetWidth(), TargetHeight());
    onPaint_(&self_);
    DrawModernLabels();
  } else if (camera_) {
    ScenePass();
  } else {
    // No camera: the clear, and the screen labels when there are any.
    DrawLabels(true);
  }
  if (capture) {
    // Read from the buffer just drawn, before the swap; GL's rows run
    // bottom first. The application's pixel-store state is kept.
    int w = TargetWidth(), h = TargetHeight();
    capture->Width = w > 0 ? w : 0;
    capture->Height = h > 0 ? h : 0;
    capture->Pixels.assign(capture->Stride() * size_t(capture->Height), 0);
    if (!capture->Empty()) {
      glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
      TScopeExit pop([] { glPopClientAttrib(); });
      glPixelStorei(GL_PACK_ALIGNMENT, 4);
      glPixelStorei(GL_PACK_ROW_LENGTH, 0);
      BeginRead();
      TScopeExit endRead([&] { EndRead(); });
      glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, capture->Pixels.data());
    }
    std::vector<uint8_t> row(capture->Stride());
    for (int top = 0, bottom = capture->Height - 1; top < bottom; ++top, --bottom) {
      uint8_t* a = capture->Pixels.data() + size_t(top) * row.size();
      uint8_t* b = capture->Pixels.data() + size_t(bottom) * row.size();
      std::memcpy(row.data(), a, row.size());
      std::memcpy(a, b, row.size());
      std::memcpy(b, row.data(), row.size());
    }
  }
  PresentTarget();
  return true;
}
