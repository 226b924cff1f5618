// TOGLOffscreenView: a non-visual GL view that draws into a picture instead
// of a window, with no window and no display connection needed: the
// offscreen target of TOGLScene, so it has the same published settings,
// camera reference and OnPaint as TOGLView, and draws the same frame.
//
// Needs: a platform with offscreen drawing (platform::CreateOffscreen; on
// Linux, EGL on Mesa; on Windows, WGL pbuffers). The surface and its context are made with the first
// frame, follow Width and Height, and go with the view. CaptureFrame and
// SaveFrame give the picture; RenderScene draws a frame without reading it.
//
// Rendering options: TOGLContextOptions, as TOGLView has them, checked,
// stored and published alike: Samples, SRGB (frames are written sRGB
// encoded, as a window's), StencilBits, AlphaBits, the context's API
// (desktop OpenGL or OpenGL ES), version, profile and debug flag, and
// OnDebugMessage (a debug context's output, while the surface's context
// draws). Each has its "what you got" twin,
// read back from the driver when the surface is made. A change drops the
// surface; the next frame makes it again. A context the driver refuses
// leaves no surface: ContextError() says why, RenderScene draws nothing and
// CaptureFrame raises naming the reason.
//
// What TOGLView has and a picture does not: SwapInterval and
// ActualSwapInterval (a picture is never presented on a screen, so there is
// no retrace to wait for), ShareWith, ShareContext and ActualShareContext
// (the surface's context shares nothing: the view asks
// platform::CreateOffscreen for a context of its own), and OnContextCreated/OnContextDestroying (a window's life; the
// surface comes and goes with the frames and options).
#pragma once

#include <string>
#include <string_view>

#include "components/ogl_context_options.h"
#include "components/ogl_sample_resolve.h"
#include "components/ogl_scene.h"
#include "framework/core/component.h"
#include "platform/export.h"
#include "platform/platform.h"

// A GL view drawing into a picture (see the file's description).
class OGLVIEW_API TOGLOffscreenView : public TComponent, public TOGLScene, public TOGLContextOptions {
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

  // What the surface got; 0 / false while there is none.
  int ActualSamples() const { return got_.samples; }
  bool ActualSRGB() const { return got_.srgb; }  // as ActualSamples
  int ActualStencilBits() const { return got_.stencilBits; }  // as ActualSamples
  int ActualAlphaBits() const { return got_.alphaBits; }  // as ActualSamples
  // The context's version, profile, debug flag and API as its driver says; 0 /
  // compatibility / false while there is none.
  int ActualContextMajorVersion() const { return contextInfo_.major; }
  int ActualContextMinorVersion() const { return contextInfo_.minor; }  // as ActualContextMajorVersion
  TContextProfile ActualContextProfile() const { return contextInfo_.profile; }  // as ActualContextMajorVersion
  bool ActualDebugContext() const { return contextInfo_.debug; }  // as ActualContextMajorVersion
  TContextAPI ActualContextAPI() const { return contextInfo_.api; }  // as ActualContextMajorVersion (caOpenGL)
  // Empty while the context is good (or not made yet); otherwise why the
  // driver refused it, starting with the subsystem ("EGL: ...").
  std::string ContextError() const { return contextError_; }

  // Takes every rendering option source publishes under the names this
  // view's options have (Samples, SRGB, ContextMajorVersion, ...), through
  // the published tables, so an option added to both views follows; source
  // is a TOGLView or another offscreen view. Other entries are not touched.
  void AssignContextOptions(const TObject& source);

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
  bool CoreProfileFrame() const override;  // true for a core-profile or ES context: the modern pass
  // True when ContextAPI asks for OpenGL ES: the prelude's dialect.
  bool EmbeddedContext() const override { return ContextAPI() == caOpenGLES; }
  // A multisampled pbuffer reads one sample a pixel: the capture reads a
  // single-sample copy the samples are resolved into.
  void BeginRead() override;  // with samples: resolves them into a copy and reads that
  void EndRead() override;  // frees the copy and reads from the surface again
  // Makes the surface, or gives it the current Width and Height.
  void ReadyTarget() override;
  // Drops the surface and any refusal: the next frame makes it anew.
  void RenderingOptionChanged() override;

 private:
  // Makes the surface when there is none and no refusal stands, follows
  // the size; false when there is no surface to draw on.
  bool PrepareSurface();
  // With the new surface bound: reads what its context is, and turns its
  // debug output on when a debug context was asked for.
  void SetupSurface();
  void DropSurface();

  // Sends the surface's debug output to OnDebugMessage.
  struct DebugForward final : ogl_options::DebugReceiver {
    explicit DebugForward(TOGLOffscreenView& view) : view(view) {}
    void DebugMessage(uint32_t source, uint32_t type, uint32_t id, uint32_t severity,
                      const std::string& message) override {
      view.DeliverDebugMessage(source, type, id, severity, message);
    }
    TOGLOffscreenView& view;
  };

  platform::OffscreenId surface_ = 0;
  platform::OffscreenOptions got_;  // what the surface got
  ogl_options::ContextInfo contextInfo_;  // what its context is
  DebugForward debugForward_{*this};
  std::string contextError_;
  TSampleResolve resolve_;  // the resolved copy, during a read
  int width_ = 400;
  int height_ = 250;
};
