// TOGLScene: what every GL view shares, whatever it draws into: the render
// settings, the camera reference, OnPaint, the scene pass and the frame
// cycle. A view class derives from its framework class (a control, a plain
// component) and from TOGLScene, and provides only its target: bind its
// context, present the frame, unbind, and its size in pixels.
//
// The frame cycle: bind; when bound, clear depth and colour, run the scene
// pass when a camera is attached (camera, render settings, axes, default
// lights, material and colour, then OnPaint; without one only the screen
// labels are drawn, after OnPaint on core and ES), read the frame back when a
// capture asks for it, present; the target is unbound however the frame ends
// (a failed bind, a raising OnPaint, which skips the present). A camera may serve
// several views: each one listens to it, and each repaints on its changes.
// Nothing is remembered between frames: the whole state is applied again, in
// the same order.
//
// On a core-profile or ES context the modern scene pass runs instead of the
// fixed-function one: the same steps in the same order, the settings and
// camera going to shaders through the scene block (components/scene/), the
// axes drawn by a built-in program. ShaderPrelude, BuildProgram, SceneBlock
// and MeshProgram serve the application's own drawing there.
#pragma once

struct TModernObjects;
struct TTextLabels;
struct TWorldBuffers;
struct TWorldTextures;
class TOGLText;

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "components/ogl_camera.h"
#include "components/ogl_settings.h"
#include "components/scene/mesh_program.h"
#include "components/scene/scene_block.h"
#include "components/world/ogl_world.h"
#include "components/world/world_pick.h"
#include "framework/core/bitmap_data.h"
#include "framework/core/ordered_ptr_set.h"
#include "framework/core/field_props.h"
#include "platform/export.h"

// The render settings, camera and frame cycle of a GL view, with the
// target left to the view class (see the file's description). Each plain
// setter asks for a repaint only when the value changes; the settings
// objects it owns ask through their OnChange.
class OGLVIEW_API TOGLScene {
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
  // The camera the scene pass looks through; nullptr: none, the frame is the
  // clear and the screen labels (and, on a core or ES context, OnPaint).
  TOGLCamera* Camera() const { return camera_; }
  // The world whose meshes the scene pass draws before OnPaint, lit by its
  // own lights whatever Lighting says; nullptr: none.
  TOGLWorld* World() const { return world_; }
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
  void SetAntialiasing(bool value);
  void SetBackgroundColor(TColor value);
  // Copies value into the owned Coordinates (value stays the caller's).
  void SetCoordinates(TOGLCoordinates* value) { coordinates_.Assign(value); }
  // Uses camera (nil detaches): wires its change handler to this view and
  // asks for a repaint in every case.
  void SetCamera(TOGLCamera* camera);
  // Shows world (nil: none), a reference like Camera: it asks for a repaint
  // in every case, and each change of the world asks for one.
  void SetWorld(TOGLWorld* world);
  void SetCullFace(TCullFace value);
  void SetDithering(bool value);
  // Copies value into the owned Fog (value stays the caller's).
  void SetFog(TOGLFog* value) { fog_.Assign(value); }
  void SetLighting(bool value);
  void SetPerspectiveCorrection(TQuality value);
  void SetPolygonMode(TPolygonMode value);
  void SetShadeModel(TShadeModel value);
  // Takes effect from the next frame; asks for no repaint.
  void SetOnPaint(TNotifyEvent value) { onPaint_ = value; }

  // The nearest visible mesh of World under the pixel (x, y) (from the
  // target's top left), with the point hit, its normal and its distance from
  // the eye; an empty result without a world or a camera, or off every mesh.
  TPickResult PickAt(int x, int y) const;
  // The label the last frame drew over the pixel (x, y) (from the target's
  // top left, in pixels), the one on top where several are; null for none.
  TOGLText* LabelAt(int x, int y) const;
  // A label under the pixel (LabelAt) fires its OnClick; otherwise PickAt,
  // and the mesh hit fires its OnClick. Returns what PickAt gave (nothing
  // when a label took the click).
  TPickResult ClickAt(int x, int y);

  // Draws label from the next frame, as a label of this view alone (its
  // View), and repaints on its changes; called by TOGLText::SetView.
  void AddLabel(TOGLText* label);
  // Stops drawing label (see AddLabel).
  void RemoveLabel(TOGLText* label);

  // Takes every render setting, the camera, the world, the labels and OnPaint of another view, so
  // that this one draws the same frame at its own size.
  void AssignScene(const TOGLScene& source);

  // The GLSL that starts a shader using the scene's camera, lights and fog
  // on this view's core or ES context (components/scene/shader_prelude.h):
  // "#version 330 core" or "#version 300 es" and the scene block.
  std::string ShaderPrelude() const;
  // A program from the two shaders' sources on the current context, its
  // scene block bound to binding point 0; 0 when a shader does not compile
  // or the program does not link, the message (naming the view, the program
  // and the driver's log) then in ProgramError() and, once for each
  // distinct message, on stderr. The caller owns the program.
  unsigned BuildProgram(const std::string& name, const std::string& vertex, const std::string& fragment);
  // The last BuildProgram failure (or the built-in programs'), empty when none.
  const std::string& ProgramError() const { return programError_; }
  // During a modern frame: the scene block as the pass uploaded it; a change
  // (a light) reaches shaders with UploadSceneBlock. Outside one: the block
  // of the last modern frame. Valid until the view's context goes.
  TOGLSceneBlock& SceneBlock();
  // Sends SceneBlock() to its buffer at binding point 0 (during a modern frame).
  void UploadSceneBlock();
  // During a modern frame: the built-in lit-mesh program for the view's
  // ShadeModel (components/scene/mesh_program.h); nullptr outside one or
  // when it did not build (ProgramError says why).
  const TOGLMeshProgram* MeshProgram();
  // True while OnPaint runs in a frame of the modern scene pass.
  bool ModernFrame() const { return modernFrame_; }
  // Changes whenever the objects of the view's context go (its context or
  // surface replaced), and differs between views, a view made where another
  // was included: an application keeping its own GL objects per view makes
  // them again when it differs from what it saw.
  uint64_t ContextSerial() const { return contextSerial_; }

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
  virtual ~TOGLScene();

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
  // True for a core-profile or ES context, which cannot run the legacy
  // scene pass: with a camera its frame runs the modern scene pass, without
  // one it is the clear, the viewport and OnPaint.
  virtual bool CoreProfileFrame() const { return false; }
  // True when the view's context is (or will be) OpenGL ES: the prelude's
  // GLSL dialect outside a modern frame. False by default.
  virtual bool EmbeddedContext() const { return false; }
  // The view's context (or surface) goes: the modern pass's objects go with
  // it, and ContextSerial changes. Makes no GL call.
  void ForgetSceneObjects();
  // Before the view's context goes: deletes, with the target bound for it,
  // every GL object the view made there (the modern pass's programs,
  // buffers and vertex arrays, the labels' textures, program and buffers,
  // its buffers of the world's models, and the models' textures when it was
  // their share group's last user) and forgets them: a share group keeps
  // textures, buffers and programs past one context, and a context another
  // view borrows outlives this one. Binds nothing when there are none; when
  // the target cannot be bound they are only forgotten.
  void ReleaseSceneObjects();
  // The model textures of the share group the target's context belongs to
  // (components/world/world_buffers.h); by default a set of its own (a
  // context that shares nothing).
  virtual std::shared_ptr<TWorldTextures> ShareGroupTextures() const;
  // Makes the target ready to draw a frame (its window or surface and its
  // context), or raises an Exception saying why it cannot be.
  virtual void ReadyTarget() = 0;

  // One frame through the target; with capture, the frame is read back into
  // it before it is presented. False when the target could not be bound.
  bool DrawFrame(TBitmapData* capture = nullptr);
  // To be called from the component's Notification: true when the camera
  // or the world went away (the reference is cleared).
  bool CameraRemoved(TComponent* component, TOperation operation);
  // Stops showing the current world.
  void DetachWorld();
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
  // The modern scene pass (components/scene/modern_scene_pass.cpp): the
  // legacy pass's steps on a core or ES context, then OnPaint.
  void ModernScenePass();
  // Its axes: both halves in one draw of the built-in axes program, the
  // negative half dotted as the legacy pass's stipple dots it.
  void DrawModernAxes(TModernObjects& objects);
  // The world's visible meshes through the lit-mesh program, lit by the
  // world's lights and Ambient (the block as the pass left it afterwards).
  void DrawWorldModern();
  // The labels this frame draws (the view's own, its world's, the axes'
  // names), laid out and batched per atlas page in Labels(); false when
  // there is none (then no GL call is made for them).
  bool CollectLabels();
  // True when the labels drawn and everything they depend on are as when
  // labels' batches were made; records them as they are now either way.
  bool SameLabelInputs(TTextLabels& labels, const std::vector<std::pair<TOGLText*, TWorldMatrix>>& drawn, bool axes,
                       const TOGLMatrix& projection, const TOGLMatrix& view);
  // The labels after OnPaint: the legacy pass's (ogl_text_draw.cpp) and the
  // modern pass's (scene/text_draw_modern.cpp), one draw call per page;
  // without a camera the screen labels alone. viewport: set the viewport
  // first (a frame without a camera has set none), when there are labels.
  void DrawLabels(bool viewport = false);
  void DrawModernLabels();  // as DrawLabels, after the viewport the frame set
  // What the labels keep in the view, made at first use.
  TTextLabels& Labels();
  // Writes a label's error on stderr unless it was the last one written.
  void ReportTextError(const std::string& message);
  // The objects of the current context, made when missing.
  TModernObjects& ModernObjects();
  // The GL copies of the world's models in the current context, for either
  // pass (components/world/world_buffers.h), made when missing.
  TWorldBuffers& WorldObjects();
  // Deletes them (gl: with the target bound; otherwise only forgotten,
  // giving up their share of the group's textures) and forgets them.
  void DeleteWorldObjects(bool gl);
  // Keeps message as ProgramError and writes it on stderr unless it was the
  // last one written.
  void ReportProgramError(const std::string& message);

  // The published entries of the settings, in their stored order, for the
  // table of view class V.
  template <class V>
  static auto SceneProps();

 private:
  struct Fields;  // the published values (framework/core/field_props.h)
  // A ContextSerial no view had before (one thread draws: no lock).
  static uint64_t NextContextSerial();

  TComponent& self_;
  TNotifyEvent changed_;
  // The settings objects live inline (mutable: the accessors hand them out
  // from const views, as a pointer member did), so a view is one block.
  mutable TOGLColor colorAmbient_;
  bool antialiasing_ = false;
  TColor backgroundColor_ = clBlack;
  mutable TOGLCoordinates coordinates_;
  TOGLCamera* camera_ = nullptr;
  TOGLWorld* world_ = nullptr;
  TCullFace cullFace_ = cfNone;
  bool dithering_ = true;
  mutable TOGLFog fog_;
  bool lighting_ = false;
  TQuality perspectiveCorrection_ = quDontCare;
  TPolygonMode polygonMode_ = pmFill;
  TShadeModel shadeModel_ = smSmooth;
  TNotifyEvent onPaint_;
  std::unique_ptr<TModernObjects> modern_;
  std::shared_ptr<TWorldBuffers> worldObjects_;
  TOrderedPtrSet<TOGLText> labels_;
  std::unique_ptr<TTextLabels> text_;
  bool modernFrame_ = false;
  uint64_t contextSerial_;
  std::string programError_, reportedError_;
};

// The scene's published values, in their stored order: the views' rows,
// the plain setters and AssignScene come from this list.
struct OGLVIEW_API TOGLScene::Fields {
  using S = TOGLScene;  // The class whose fields the entries name.
  // The entries, in their stored order.
  static auto List() {
    return std::tuple{
        fields::Object<&S::colorAmbient_>("ColorAmbient"),
        fields::Bool<&S::antialiasing_, &S::SetAntialiasing>("Antialiasing", false),
        fields::Color<&S::backgroundColor_, &S::SetBackgroundColor>("BackgroundColor"),
        fields::Object<&S::coordinates_>("Coordinates"),
        fields::Component<&S::camera_, &S::SetCamera>("Camera"),
        fields::Component<&S::world_, &S::SetWorld>("World"),
        fields::Enum<&S::cullFace_, &S::SetCullFace>("CullFace", kCullFaceInfo, cfNone),
        fields::Bool<&S::dithering_, &S::SetDithering>("Dithering", true),
        fields::Object<&S::fog_>("Fog"),
        fields::Bool<&S::lighting_, &S::SetLighting>("Lighting"),
        fields::Enum<&S::perspectiveCorrection_, &S::SetPerspectiveCorrection>("PerspectiveCorrection",
                                                                                kQualityInfo, quDontCare),
        fields::Enum<&S::polygonMode_, &S::SetPolygonMode>("PolygonMode", kPolygonModeInfo, pmFill),
        fields::Enum<&S::shadeModel_, &S::SetShadeModel>("ShadeModel", kShadeModelInfo, smSmooth),
        fields::Event<&S::onPaint_, &S::SetOnPaint>("OnPaint"),
    };
  }
};

template <class V>
auto TOGLScene::SceneProps() {
  return fields::Rows<Fields, V>();
}
