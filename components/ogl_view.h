// TOGLView: a windowed control with an OpenGL rendering context of its own,
// the window target of TOGLScene (settings, camera, scene pass and frame
// cycle live there). Every paint draws one complete frame: bind the context
// (selecting its palette first on an indexed screen), the frame cycle, swap,
// unbind. Every setting is a property; a change asks for a repaint.
//
// Needs: the framework's controls and a platform with GL contexts. The view
// creates its context when its window is created (not in design mode) and
// releases it, with its palette, when the window is destroyed; settings live
// in the object, so a re-created window draws the same frame. OnContextCreated
// follows every creation and OnContextDestroying precedes every release, each
// with the context bound, so GL objects can be made again for a new window.
#pragma once

#include <string>

#include "components/ogl_scene.h"
#include "framework/windowing/controls.h"

class TOGLView : public TCustomControl, public TOGLScene {
  FW_CLASS(TOGLView, TCustomControl)
  static TPublished<TOGLView> Published();
 public:
  explicit TOGLView(TComponent* owner);
  ~TOGLView() override;

  // Once the context exists and is current, after every creation of the
  // window: the place to make display lists, textures and buffers.
  TNotifyEvent OnContextCreated() const { return onContextCreated_; }
  // While the context is still current, before it is destroyed with the window.
  TNotifyEvent OnContextDestroying() const { return onContextDestroying_; }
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

  // The window target.
  bool BindTarget() override;
  void PresentTarget() override;
  void UnbindTarget() override;
  int TargetWidth() const override { return ClientWidth(); }
  int TargetHeight() const override { return ClientHeight(); }
  void SettingChanged() override;

 private:
  // The pixel-format request: RGBA, or colour index after format 1's
  // description when a palette is used.
  platform::PixelFormatDescriptor PixelFormatRequest(bool palette) const;
  void ContextEvent(const TNotifyEvent& event);

  platform::DCHandle dc_ = 0;
  platform::RCHandle rc_ = 0;
  platform::PaletteHandle palette_ = 0;
  TNotifyEvent onContextCreated_;
  TNotifyEvent onContextDestroying_;
};

// The 256 entries of the palette for a pixel format's channel layout: each
// channel spread over 0..255 (rounded to nearest, ties to even); the exact
// 3-3-2 layout gets the twelve system colours at their fixed indices. For a
// depth other than 8 bits no entry is computed: all stay zero but for those
// system colours.
std::vector<platform::PaletteEntry> BuildPaletteEntries(const platform::PixelFormatDescriptor& pfd);
