// TOGLScene: what every GL view shares, whatever it draws into: the render
// settings, the camera reference, OnPaint, the scene pass and the frame
// cycle. A view class derives from its framework class (a control, a plain
// component) and from TOGLScene, and provides only its target: bind its
// context, present the frame, unbind, and its size in pixels.
//
// The frame cycle: bind; when bound, clear depth and colour, run the scene
// pass when a camera is attached (camera, render settings, axes, default
// lights, material and colour, then OnPaint), read the frame back when a
// capture asks for it, present; unbind in every case. A camera may serve
// several views: each one listens to it, and each repaints on its changes. Nothing is remembered
// between frames: the whole state is applied again, in the same order.
#pragma once

#include <memory>
#include <string>

#include "components/ogl_camera.h"
#include "components/ogl_settings.h"
#include "framework/core/bitmap_data.h"
#include "framework/core/props.h"

class TOGLScene {
 public:
  TOGLScene(const TOGLScene&) = delete;
  TOGLScene& operator=(const TOGLScene&) = delete;

  TOGLColor* ColorAmbient() const { return colorAmbient_.get(); }
  bool Antialiasing() const { return antialiasing_; }
  TColor BackgroundColor() const { return backgroundColor_; }
  TOGLCoordinates* Coordinates() const { return coordinates_.get(); }
  TOGLCamera* Camera() const { return camera_; }
  TCullFace CullFace() const { return cullFace_; }
  bool Dithering() const { return dithering_; }
  TOGLFog* Fog() const { return fog_.get(); }
  bool Lighting() const { return lighting_; }
  TQuality PerspectiveCorrection() const { return perspectiveCorrection_; }
  TPolygonMode PolygonMode() const { return polygonMode_; }
  TShadeModel ShadeModel() const { return shadeModel_; }
  TNotifyEvent OnPaint() const { return onPaint_; }

  void SetColorAmbient(TOGLColor* value) { colorAmbient_->Assign(value); }
  void SetAntialiasing(bool value);
  void SetBackgroundColor(TColor value);
  void SetCoordinates(TOGLCoordinates* value) { coordinates_->Assign(value); }
  // Uses camera (nil detaches): wires its change handler to this view and
  // asks for a repaint in every case.
  void SetCamera(TOGLCamera* camera);
  void SetCullFace(TCullFace value);
  void SetDithering(bool value);
  void SetFog(TOGLFog* value) { fog_->Assign(value); }
  void SetLighting(bool value);
  void SetPerspectiveCorrection(TQuality value);
  void SetPolygonMode(TPolygonMode value);
  void SetShadeModel(TShadeModel value);
  void SetOnPaint(TNotifyEvent value) { onPaint_ = value; }

  // Takes every render setting, the camera and OnPaint of another view, so
  // that this one draws the same frame at its own size.
  void AssignScene(const TOGLScene& source);

  // Draws one frame through the frame cycle, as a paint does, and returns
  // what it drew (read before the frame is presented). Raises an Exception
  // naming the view when it has no context to draw with.
  TBitmapData CaptureFrame();
  // The size of the frames the target draws now, in pixels.
  int FrameWidth() const { return TargetWidth(); }
  int FrameHeight() const { return TargetHeight(); }
  // CaptureFrame, written to path as PNG; a failed write names the path and
  // the reason and leaves what was there.
  void SaveFrame(const std::string& path);

 protected:
  // self: the component this scene is part of, the sender of OnPaint and the
  // one told when the camera goes; changed: its handler for changes of the
  // settings objects and the camera.
  TOGLScene(TComponent& self, TNotifyEvent changed);
  virtual ~TOGLScene() = default;

  // The target: true when its context is now current.
  virtual bool BindTarget() = 0;
  virtual void PresentTarget() = 0;
  virtual void UnbindTarget() = 0;
  virtual int TargetWidth() const = 0;
  virtual int TargetHeight() const = 0;
  // A plain setting changed value.
  virtual void SettingChanged() = 0;
  // Right after the bind, before the clear: framebuffer state the target's
  // format needs (multisampling, sRGB writes). Nothing by default.
  virtual void BeginFrame() {}
  // BeginFrame's step for a format with samples (multisampling on) or with
  // sRGB writes asked for and offered.
  void EnableFormat(bool multisample, bool srgb);
  // Around the capture's read-back of the frame: a target whose read sees
  // one sample a pixel points the read at a resolved copy. Nothing by default.
  virtual void BeginRead() {}
  virtual void EndRead() {}
  // True for a core-profile context, which cannot run the legacy scene
  // pass: its frame is the clear, the viewport and OnPaint, with or without
  // a camera.
  virtual bool CoreProfileFrame() const { return false; }
  // Makes the target ready to draw a frame (its window or surface and its
  // context), or raises an Exception saying why it cannot be.
  virtual void ReadyTarget() = 0;

  // One frame through the target; with capture, the frame is read back into
  // it before it is presented. False when the target could not be bound.
  bool DrawFrame(TBitmapData* capture = nullptr);
  // To be called from the component's Notification: true when the camera
  // went away (the reference is cleared).
  bool CameraRemoved(TComponent* component, TOperation operation);
  // Stops using the current camera: its handler no longer points here and
  // its destruction no longer concerns this view.
  void DetachCamera();

  // The scene pass and its parts.
  void ScenePass();
  void ApplyCamera();
  void DrawCoordinates();
  void DrawAxes(Single length);
  void EnableLights();
  void SetDefaultMaterial();
  void SetDefaultColor();

  // The published entries of the settings, in their stored order, for the
  // table of view class V.
  template <class V>
  static auto SceneProps();

 private:
  template <class V>
  void StorePlain(V& field, V value);

  TComponent& self_;
  TNotifyEvent changed_;
  std::unique_ptr<TOGLColor> colorAmbient_;
  bool antialiasing_ = false;
  TColor backgroundColor_ = clBlack;
  std::unique_ptr<TOGLCoordinates> coordinates_;
  TOGLCamera* camera_ = nullptr;
  TCullFace cullFace_ = cfNone;
  bool dithering_ = true;
  std::unique_ptr<TOGLFog> fog_;
  bool lighting_ = false;
  TQuality perspectiveCorrection_ = quDontCare;
  TPolygonMode polygonMode_ = pmFill;
  TShadeModel shadeModel_ = smSmooth;
  TNotifyEvent onPaint_;
};

template <class V>
auto TOGLScene::SceneProps() {
  return std::array{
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
  };
}
