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
// several views: each one listens to it, and each repaints on its changes.
// Nothing is remembered between frames: the whole state is applied again, in
// the same order.
#pragma once

#include <array>
#include <string>

#include "components/ogl_camera.h"
#include "components/ogl_settings.h"
#include "framework/core/bitmap_data.h"
#include "framework/core/props.h"

// The render settings, camera and frame cycle of a GL view, with the
// target left to the view class (see the file's description). Each plain
// setter asks for a repaint only when the value changes; the settings
// objects it owns ask through their OnChange.
class TOGLScene {
 public:
  // A scene belongs to its one view: neither copied nor assigned (see AssignScene).
  TOGLScene(const TOGLScene&) = delete;
  TOGLScene& operator=(const TOGLScene&) = delete;  // as the copy constructor

  // The light model's ambient colour (owned by the view; default dark grey).
  TOGLColor* ColorAmbient() const { return &colorAmbient_; }
  // True: points, lines and polygons are drawn smoothed (GL_*_SMOOTH).
  bool Antialiasing() const { return antialiasing_; }
  // The colour every frame is cleared to (default clBlack).
  TColor BackgroundColor() const { return backgroundColor_; }
  // The coordinate axes the scene pass draws (owned by the view).
  TOGLCoordinates* Coordinates() const { return &coordinates_; }
  // The camera the scene pass looks through; nullptr: none, the frame is the clear.
  TOGLCamera* Camera() const { return camera_; }
  // Which faces are culled, cfNone for none.
  TCullFace CullFace() const { return cullFace_; }
  // True (the default): GL dithers colours.
  bool Dithering() const { return dithering_; }
  // The fog the scene pass applies when it is enabled (owned by the view).
  TOGLFog* Fog() const { return &fog_; }
  // True: lighting is on for OnPaint's drawing (the axes are always unlit).
  bool Lighting() const { return lighting_; }
  // The perspective-correction hint (default quDontCare).
  TQuality PerspectiveCorrection() const { return perspectiveCorrection_; }
  // How polygons are rasterized, both faces (default pmFill).
  TPolygonMode PolygonMode() const { return polygonMode_; }
  // Flat or smooth shading (default smSmooth).
  TShadeModel ShadeModel() const { return shadeModel_; }
  // Draws the application's part of each frame, last in the scene pass,
  // with the view as sender.
  TNotifyEvent OnPaint() const { return onPaint_; }

  // Copies value's colour into the owned ColorAmbient (value stays the caller's).
  void SetColorAmbient(TOGLColor* value) { colorAmbient_.Assign(value); }
  void SetAntialiasing(bool value);       // see Antialiasing
  void SetBackgroundColor(TColor value);  // see BackgroundColor
  // Copies value into the owned Coordinates (value stays the caller's).
  void SetCoordinates(TOGLCoordinates* value) { coordinates_.Assign(value); }
  // Uses camera (nil detaches): wires its change handler to this view and
  // asks for a repaint in every case.
  void SetCamera(TOGLCamera* camera);
  void SetCullFace(TCullFace value);  // see CullFace
  void SetDithering(bool value);      // see Dithering
  // Copies value into the owned Fog (value stays the caller's).
  void SetFog(TOGLFog* value) { fog_.Assign(value); }
  void SetLighting(bool value);                   // see Lighting
  void SetPerspectiveCorrection(TQuality value);  // see PerspectiveCorrection
  void SetPolygonMode(TPolygonMode value);        // see PolygonMode
  void SetShadeModel(TShadeModel value);          // see ShadeModel
  // Takes effect from the next frame; asks for no repaint.
  void SetOnPaint(TNotifyEvent value) { onPaint_ = value; }

  // Takes every render setting, the camera and OnPaint of another view, so
  // that this one draws the same frame at its own size.
  void AssignScene(const TOGLScene& source);

  // Draws one frame through the frame cycle, as a paint does, and returns
  // what it drew (read before the frame is presented). Raises an Exception
  // naming the view when it has no context to draw with, or when the
  // picture's memory cannot be had (then before anything is drawn).
  TBitmapData CaptureFrame();
  // The size of the frames the target draws now, in pixels.
  int FrameWidth() const { return TargetWidth(); }
  int FrameHeight() const { return TargetHeight(); }  // as FrameWidth
  // The projection matrix the scene pass loads at the target's size now
  // (TOGLCamera::ProjectionMatrix at its aspect); the identity without a camera.
  TOGLMatrix ProjectionMatrix() const;
  // The model-view matrix the scene pass leaves for OnPaint
  // (TOGLCamera::ViewMatrix); the identity without a camera.
  TOGLMatrix ViewMatrix() const;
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
  // Shows the frame just drawn (a window swaps its buffers).
  virtual void PresentTarget() = 0;
  // Releases the context after every frame, bound or not.
  virtual void UnbindTarget() = 0;
  // The target's size in pixels, the viewport of every frame.
  virtual int TargetWidth() const = 0;
  virtual int TargetHeight() const = 0;  // as TargetWidth
  // Pixels per logical unit of the target (a window's scale); 1 offscreen.
  // The coordinate axes' lines are this many pixels wide.
  virtual double PixelScale() const { return 1; }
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
  virtual void EndRead() {}  // undoes what BeginRead did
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

  // The scene pass and its parts, with a camera attached and the context
  // bound: the whole state applied again, then OnPaint.
  void ScenePass();
  // The viewport, the perspective (the camera's angle and depth range at the
  // target's aspect), the camera's position, negated, on the model-view
  // matrix, and its turn on the matrix its RotationMatrix names.
  void ApplyCamera();
  // The target's width over its height, as the perspective takes it.
  Single TargetAspect() const;
  // The coordinate axes when visible: solid from the origin to Length, dotted
  // from it to -Length, in their colours.
  void DrawCoordinates();
  // The vertices of the three axes' lines to length (inside glBegin).
  void DrawAxes(Single length);
  // Enables the eight GL lights.
  void EnableLights();
  // GL's default material on both faces.
  void SetDefaultMaterial();
  // Opaque white as the current colour.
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
  // The settings objects live inline (mutable: the accessors hand them out
  // from const views, as a pointer member did), so a view is one block.
  mutable TOGLColor colorAmbient_;
  bool antialiasing_ = false;
  TColor backgroundColor_ = clBlack;
  mutable TOGLCoordinates coordinates_;
  TOGLCamera* camera_ = nullptr;
  TCullFace cullFace_ = cfNone;
  bool dithering_ = true;
  mutable TOGLFog fog_;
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
