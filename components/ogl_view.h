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
//
// Rendering options (ogl_view_context.cpp): those of TOGLContextOptions
// (multisampling, an sRGB framebuffer, stencil and alpha bits, the context's
// API, version, profile and debug flag, debug output), the swap interval, and
// sharing GL objects (ShareWith) or the context itself (ShareContext) with
// another view. Each has a "what you got" twin (ActualSamples() ...), and a
// change at run time re-creates the window.
// With every option at its default the view makes the legacy context on
// today's surface (24-bit colour, 32-bit depth, double-buffered) and issues
// the same calls. A core-profile or an
// OpenGL ES context cannot run the legacy scene pass: with a camera it runs
// the modern one; without, its frame is bind, clear, viewport, OnPaint,
// the screen labels, swap, unbind.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/ogl_context_options.h"
#include "components/ogl_sample_resolve.h"
#include "components/ogl_scene.h"
#include "framework/windowing/controls.h"
#include "platform/export.h"

// A windowed control drawing with its own GL context (see the file's description).
class OGLVIEW_API TOGLView : public TCustomControl, public TOGLScene, public TOGLContextOptions {
  FW_CLASS(TOGLView, TCustomControl)
  static TPublished<TOGLView> Published();
 public:
  // A view with every rendering option at its default and no window yet,
  // owned by owner.
  explicit TOGLView(TComponent* owner);
  ~TOGLView() override;

  // Once the context exists and is current, after every creation of the
  // window: the place to make display lists, textures and buffers.
  TNotifyEvent OnContextCreated() const { return onContextCreated_; }
  // While the context is still current, before it is destroyed with the window.
  // What either handler raises goes to the application's OnException; the
  // context is unbound after it all the same, and lives on (or goes).
  TNotifyEvent OnContextDestroying() const { return onContextDestroying_; }
  void SetOnContextCreated(TNotifyEvent value) { onContextCreated_ = value; }  // fires from the next creation
  void SetOnContextDestroying(TNotifyEvent value) { onContextDestroying_ = value; }  // fires from the next release

  // SwapInterval's default: the platform's own setting, left untouched.
  static constexpr int kPlatformSwapInterval = -2;
  // Frames per vertical retrace to wait for; kPlatformSwapInterval: the platform's.
  int SwapInterval() const { return swapInterval_; }
  // The view whose GL objects this one shares; nullptr: none.
  TOGLView* ShareWith() const { return shareWith_; }
  // True: draw with ShareWith's context itself instead of a sharing one.
  bool ShareContext() const { return shareContext_; }

  // The options' setters (TOGLContextOptions' and these) refuse a value out
  // of range with ERangeError naming the property (the old value stays) and
  // re-create the window when it exists.
  void SetSwapInterval(int value);           // -1 adaptive, 0 off, 1..16, or the default
  // A view that shares with itself, or closes a cycle of sharing views, is
  // refused with EInvalidOperation.
  void SetShareWith(TOGLView* value);
  void SetShareContext(bool value);          // any value

  // What the view got; 0 / false while it has no context.
  int ActualSamples() const;
  bool ActualSRGB() const;          // as ActualSamples
  int ActualStencilBits() const;    // as ActualSamples
  int ActualAlphaBits() const;      // as ActualSamples
  // Read from the driver once; asked while another view's context is
  // current, they say 0 / compatibility / false.
  int ActualContextMajorVersion();
  int ActualContextMinorVersion();  // as ActualContextMajorVersion
  TContextProfile ActualContextProfile();  // as ActualContextMajorVersion
  bool ActualDebugContext();  // as ActualContextMajorVersion
  TContextAPI ActualContextAPI();  // as ActualContextMajorVersion (caOpenGL without a context)
  // The interval in effect after the view set one; kPlatformSwapInterval
  // when it left the platform's alone or the platform cannot tell.
  int ActualSwapInterval() const { return actualSwapInterval_; }
  // True when the view draws with ShareWith's context itself.
  bool ActualShareContext() const;
  // Empty while the context is good; otherwise why there is none, starting
  // with the subsystem ("GLX: no 4.6 core context: ...").
  std::string ContextError() const { return contextError_; }

  // Marks the whole window for repainting, without erasing; creates the
  // window first if it does not exist yet, except while a form is read:
  // reading makes no window, and the view paints once its window is made
  // (its form shown, or the view placed on a parent that has a window).
  void InvalidateView();
  // A change handler for settings objects and the camera.
  void PropertyChanged(TObject* sender);
  // Repaints the view after the screen's palette changed; returns what
  // the control's own handling returns.
  bool PaletteChanged(bool foreground) override;

  // True while the window has its context.
  bool IsContextValid() const { return surface_ != 0 && rc_ != 0; }
  // True while the view's context is the thread's current one.
  bool IsContextCurrent() const;
  // Binds (true) or unbinds (false) the view's context.
  void MakeCurrent(bool bind);
  // Draws one frame now; nothing while there is no context.
  virtual void RenderScene();

  // The window whose surface the context draws on (the view's own); 0
  // while there is no context.
  platform::WindowId Surface() const { return surface_; }
  // The GL context the view draws with; 0 while there is none.
  platform::ContextId RC() const { return rc_; }
  // The palette of an indexed screen; 0 when none is used.
  platform::PaletteHandle Palette() const { return palette_; }

 protected:
  // Asks for the view's GL surface (see SurfaceRequestFor).
  void CreateParams(TCreateParams& params) override;
  // Makes the context (not in design mode), then fires OnContextCreated.
  void WMCreate() override;
  // Fires OnContextDestroying, then releases the palette and the context.
  void WMDestroy() override;
  // Draws one frame when the view has a context.
  void Paint() override;
  // Forgets a camera, world, ShareWith view or sharing view being freed;
  // repaints when the camera or the world went.
  void Notification(TComponent* component, TOperation operation) override;
  // Keeps where the button went up, for Click.
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  // Runs OnClick, then the OnClick of the world's mesh under the pointer.
  void Click() override;

  // Sets up the surface and makes the context; false with ContextError
  // set when the view could not get one. Window-system faults (platform::Error)
  // go to the caller.
  bool CreateContext();
  // Unbinds and releases the context and forgets what was got.
  void DestroyContext();
  // Makes (or, with ShareContext, borrows) the context for the window's
  // format; the rendering options' part of CreateContext.
  void AcquireContext();
  // Lets go of the context; it is deleted with its last user.
  void ReleaseContext();
  // With the new context bound: debug output, swap interval, what was got.
  // Runs only when one of them is asked for.
  void SetupContext();
  // Marks the context as drawn with by this view (debug output goes here).
  void BindingContext();
  // Builds the palette a palette screen needs and reads what the window's
  // surface got (its format was met when the window was made, for the
  // request CreateParams gave).
  void SetupPixelFormat();
  // Builds the palette an indexed screen needs; true when one now exists.
  bool SetupPalette();

  // The window target.
  bool BindTarget() override;
  void PresentTarget() override;  // swaps the buffers
  void UnbindTarget() override;  // unbinds the context
  // The client area's width in pixels: ClientWidth() times ScaleFactor().
  int TargetWidth() const override;
  // The client area's height in pixels, as TargetWidth.
  int TargetHeight() const override;
  // ScaleFactor(): the axes' lines widen with it.
  double PixelScale() const override { return ScaleFactor(); }
  void SettingChanged() override;  // repaints while the view has a context
  // Enables multisampling and sRGB writes when asked for and got.
  void BeginFrame() override;
  // With samples: the capture reads a resolved copy, the picture the window
  // shows, not one sample a pixel.
  void BeginRead() override;
  void EndRead() override;  // frees the copy and reads from the window again
  // True for a core-profile context of version 3.2 or later.
  bool CoreProfileFrame() const override;
  // The model textures of the context's share group: those of the context
  // itself, which the views borrowing it and the contexts made to share
  // with it use too.
  std::shared_ptr<TWorldTextures> ShareGroupTextures() const override;
  // True when ContextAPI asks for OpenGL ES: the prelude's dialect.
  bool EmbeddedContext() const override { return ContextAPI() == caOpenGLES; }
  // Creates the window when it can; raises EInvalidOperation when there is
  // still no context to draw with, naming why (ContextError() when set).
  void ReadyTarget() override;

 private:
  // The surface request: double-buffered RGBA of 24 colour and 32 depth
  // bits with the alpha and stencil bits, samples and sRGB the options ask
  // for, or, when a palette is used, colour index in the screen's own
  // format.
  platform::SurfaceRequest SurfaceRequestFor(bool palette) const;
  void ContextEvent(const TNotifyEvent& event);
  // True when an option needs the context bound once after creation.
  bool NeedsContextSetup() const;
  // Re-creates the window when it exists.
  void RenderingOptionChanged() override;
  // Stores one of the view's own options, as RenderingOptionChanged.
  template <class V>
  void StoreOption(V& field, V value);

  int clickX_ = 0, clickY_ = 0;  // where the last button went up
  platform::WindowId surface_ = 0;
  platform::ContextId rc_ = 0;
  platform::PaletteHandle palette_ = 0;
  TNotifyEvent onContextCreated_;
  TNotifyEvent onContextDestroying_;

  // A context and the views drawing with it: the view that made it and,
  // with ShareContext, those that borrow it. It goes with its last user.
  struct SharedContext;
  std::shared_ptr<SharedContext> context_;
  // The first live context of the views that share objects with this one
  // (through ShareWith, either way), null when none has one.
  std::shared_ptr<SharedContext> GroupContext() const;
  platform::SurfaceFormat gotFormat_;  // what the window's surface got, while a context exists
  int swapInterval_ = kPlatformSwapInterval;
  TOGLView* shareWith_ = nullptr;
  std::vector<TOGLView*> sharers_;  // views whose ShareWith is this one
  bool shareContext_ = false;
  int actualSwapInterval_ = kPlatformSwapInterval;
  std::string contextError_;
  TSampleResolve resolve_;  // the resolved copy, during a capture's read
  std::optional<ogl_options::ContextInfo> contextInfo_;  // read from the driver once asked
};

// The 256 entries of the palette for a surface format's channel layout: each
// channel spread over 0..255 (rounded to nearest, ties to even); the exact
// 3-3-2 layout gets the twelve system colours at their fixed indices. For a
// depth other than 8 bits no entry is computed: all stay zero but for those
// system colours.
OGLVIEW_API std::vector<platform::PaletteEntry> BuildPaletteEntries(const platform::SurfaceFormat& format);
