// TOGLView: a windowed control with an OpenGL rendering context of its own.
// Every paint draws one complete frame: bind the context (selecting its
// palette first on an indexed screen), clear depth and colour, run the scene
// pass when a camera is attached (camera, render settings, axes, default
// lights, material and colour, then OnPaint), swap, unbind. Every setting is
// a property; a change asks for a repaint.
//
// Needs: the framework's controls and a platform with GL contexts. The view
// creates its context when its window is created (not in design mode) and
// releases it, with its palette, when the window is destroyed; settings live
// in the object, so a re-created window draws the same frame. OnContextCreated
// follows every creation and OnContextDestroying precedes every release, each
// with the context bound, so GL objects can be made again for a new window.
#pragma once

#include <memory>

#include "components/ogl_camera.h"
#include "components/ogl_settings.h"
#include "framework/windowing/controls.h"

class TOGLView : public TCustomControl {
  FW_CLASS(TOGLView, TCustomControl)
  static TPublished<TOGLView> Published();
 public:
  explicit TOGLView(TComponent* owner);
  ~TOGLView() override;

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
  // Once the context exists and is current, after every creation of the
  // window: the place to make display lists, textures and buffers.
  TNotifyEvent OnContextCreated() const { return onContextCreated_; }
  // While the context is still current, before it is destroyed with the window.
  TNotifyEvent OnContextDestroying() const { return onContextDestroying_; }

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
  void SetOnContextCreated(TNotifyEvent value) { onContextCreated_ = value; }
  void SetOnContextDestroying(TNotifyEvent value) { onContextDestroying_ = value; }

  // Marks the whole window for repainting, without erasing; creates the
  // window first if it does not exist yet.
  void InvalidateView();
  // A change handler for settings objects and the camera.
  void PropertyChanged(TObject* sender);
  bool PaletteChanged(bool foreground) override;

  bool IsContextValid() const { return dc_ != 0 && rc_ != 0; }
  bool IsContextCurrent() const;
  // Binds (true) or unbinds (false) the view's context.
  void MakeCurrent(bool bind);
  virtual void RenderScene();

  platform::DCHandle DC() const { return dc_; }
  platform::RCHandle RC() const { return rc_; }
  platform::PaletteHandle Palette() const { return palette_; }

 protected:
  void CreateParams(TCreateParams& params) override;
  void WMCreate() override;
  void WMDestroy() override;
  void Paint() override;
  void Notification(TComponent* component, TOperation operation) override;

  bool CreateContext();
  void DestroyContext();
  void SetupPixelFormat(platform::DCHandle dc);
  // Builds the palette an indexed screen needs; true when one now exists.
  bool SetupPalette();

  // The scene pass and its parts.
  void ScenePass();
  void ApplyCamera();
  void DrawCoordinates();
  void DrawAxes(Single length);
  void EnableLights();
  void SetDefaultMaterial();
  void SetDefaultColor();

 private:
  // The pixel-format request: RGBA, or colour index after format 1's
  // description when a palette is used.
  platform::PixelFormatDescriptor PixelFormatRequest(bool palette) const;
  void DetachCamera();
  void ContextEvent(const TNotifyEvent& event);
  // Setters of plain values: store, and ask for a repaint only while a
  // context exists.
  template <class V>
  void StorePlain(V& field, V value);

  platform::DCHandle dc_ = 0;
  platform::RCHandle rc_ = 0;
  platform::PaletteHandle palette_ = 0;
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
  TNotifyEvent onContextCreated_;
  TNotifyEvent onContextDestroying_;
};

// The 256 entries of the palette for a pixel format's channel layout: each
// channel spread over 0..255 (rounded to nearest, ties to even); the exact
// 3-3-2 layout gets the twelve system colours at their fixed indices. For a
// depth other than 8 bits no entry is computed: all stay zero but for those
// system colours.
std::vector<platform::PaletteEntry> BuildPaletteEntries(const platform::PixelFormatDescriptor& pfd);
