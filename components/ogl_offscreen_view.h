// TOGLOffscreenView: a non-visual GL view that draws into a picture instead
// of a window, with no window and no display connection needed: the
// offscreen target of TOGLScene, so it has the same published settings,
// camera reference and OnPaint as TOGLView, and draws the same frame.
//
// Needs: a platform with offscreen drawing (platform::CreateOffscreen; on
// Linux, EGL on Mesa). The surface and its context are made with the first
// frame, follow Width and Height, and go with the view. CaptureFrame and
// SaveFrame give the picture; RenderScene draws a frame without reading it.
//
// Rendering options, as TOGLView has them and checked the same way:
// Samples, and the context's version, profile and debug flag. A change
// drops the surface; the next frame makes it again. A context the driver
// refuses leaves no surface: ContextError() says why, RenderScene draws
// nothing and CaptureFrame raises naming the reason.
#pragma once

#include <string>
#include <string_view>

#include "components/ogl_context_options.h"
#include "components/ogl_scene.h"
#include "framework/core/component.h"
#include "platform/platform.h"

// A GL view drawing into a picture (see the file's description).
class TOGLOffscreenView : public TComponent, public TOGLScene {
  FW_CLASS(TOGLOffscreenView, TComponent)
  static TPublished<TOGLOffscreenView> Published();
 public:
  // A 400x250 view with no surface yet, owned by owner.
  explicit TOGLOffscreenView(TComponent* owner);
  ~TOGLOffscreenView() override;

  // The picture's size in pixels, each at least 1 and at most kMaxSize.
  int Width() const { return width_; }
  int Height() const { return height_; }  // as Width
  // A size outside 1..kMaxSize is refused with EInvalidOperation naming
  // the view; the old size stays.
  void SetWidth(int value);
  void SetHeight(int value);  // checked as SetWidth
  // Both at once, each checked as SetWidth; neither changes when one is refused.
  void SetSize(int width, int height);
  static constexpr int kMaxSize = 16384;  // the largest Width and Height
  // Reads "WxH" (decimal, each 1..kMaxSize); false with why set otherwise.
  static bool ParseSize(std::string_view text, int& width, int& height, std::string& why);

  // The multisample count asked for, 0 for none.
  int Samples() const { return samples_; }
  // The context version asked for; 0.0 is the legacy context.
  int ContextMajorVersion() const { return contextMajor_; }
  // The minor part of the version asked for.
  int ContextMinorVersion() const { return contextMinor_; }
  // The profile asked for with a version of 3.2 or later.
  TContextProfile ContextProfile() const { return contextProfile_; }
  // True when a debug context is asked for.
  bool DebugContext() const { return debugContext_; }
  // Out-of-range values raise ERangeError naming the property; the old
  // value stays.
  void SetSamples(int value);              // 0..32
  void SetContextMajorVersion(int value);  // 0 (legacy), 1..4
  void SetContextMinorVersion(int value);  // a minor version of the major one
  // Both at once, checked as a pair.
  void SetContextVersion(int major, int minor);
  // Sets ContextProfile.
  void SetContextProfile(TContextProfile value);
  // Sets DebugContext.
  void SetDebugContext(bool value);
  // The surface's samples; 0 while there is none.
  int ActualSamples() const { return got_.samples; }
  // Empty while the context is good (or not made yet); otherwise why the
  // driver refused it, starting with the subsystem ("EGL: ...").
  std::string ContextError() const { return contextError_; }

  // Draws one frame (making the surface first when needed).
  void RenderScene();
  // True once a frame has made the surface and its context.
  bool IsContextValid() const { return surface_ != 0; }
  // A change handler for settings objects and the camera: nothing to repaint.
  void PropertyChanged(TObject*) {}

 protected:
  // Forgets the camera when it is freed.
  void Notification(TComponent* component, TOperation operation) override;

  // The offscreen target: binds the surface's context, finishes its
  // drawing, unbinds, and gives Width and Height as the frame's size.
  bool BindTarget() override;
  void PresentTarget() override;  // waits until the frame is drawn
  void UnbindTarget() override;  // leaves no context current
  int TargetWidth() const override { return width_; }  // Width
  int TargetHeight() const override { return height_; }  // Height
  void SettingChanged() override {}  // nothing: frames are drawn on request only
  void BeginFrame() override;  // multisampling on when the surface has samples
  bool CoreProfileFrame() const override;  // true for a core-profile context: no scene pass
  // A multisampled pbuffer reads one sample a pixel: the capture reads a
  // single-sample copy the samples are resolved into.
  void BeginRead() override;  // with samples: resolves them into a copy and reads that
  void EndRead() override;  // frees the copy and reads from the surface again
  // Makes the surface, or gives it the current Width and Height.
  void ReadyTarget() override;

 private:
  // Makes the surface when there is none and no refusal stands, follows
  // the size; false when there is no surface to draw on.
  bool PrepareSurface();
  std::string NameForErrors() const;
  // Stores an option; a new value drops the surface and any refusal.
  template <class T>
  void StoreOption(T& field, T value);
  void DropSurface();

  platform::OffscreenHandle surface_ = 0;
  platform::OffscreenOptions got_;  // what the surface got
  int samples_ = 0;
  int contextMajor_ = 0, contextMinor_ = 0;
  TContextProfile contextProfile_ = cpCompatibility;
  bool debugContext_ = false;
  std::string contextError_;
  unsigned resolveFramebuffer_ = 0, resolveRenderbuffer_ = 0;  // during a read
  int width_ = 400;
  int height_ = 250;
};
