// TOGLOffscreenView: a non-visual GL view that draws into a picture instead
// of a window, with no window and no display connection needed: the
// offscreen target of TOGLScene, so it has the same published settings,
// camera reference and OnPaint as TOGLView, and draws the same frame.
//
// Needs: a platform with offscreen drawing (platform::CreateOffscreen; on
// Linux, EGL on Mesa). The surface and its context are made with the first
// frame, follow Width and Height, and go with the view. CaptureFrame and
// SaveFrame give the picture; RenderScene draws a frame without reading it.
#pragma once

#include <string>
#include <string_view>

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
  // Makes the surface, or gives it the current Width and Height.
  void ReadyTarget() override;

 private:
  platform::OffscreenHandle surface_ = 0;
  int width_ = 400;
  int height_ = 250;
};
