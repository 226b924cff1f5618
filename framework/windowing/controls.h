// Controls: TControl (bounds, parent, alignment, colour, mouse events),
// TWinControl (a platform window created on demand, update region, focus,
// tab order) and TCustomControl (a windowed control that paints itself).
//
// A control's window is created when its handle is first asked for (its
// parent's first). Creation fills CreateParams, creates the platform window,
// then calls WMCreate; destruction calls WMDestroy while the window still
// exists. A subclass that handles WMDestroy calls DestroyHandle() in its own
// destructor, since a base destructor cannot reach the subclass's handler.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/component.h"
#include "platform/platform.h"

class TWinControl;

struct TCreateParams {
  std::string Caption;
  uint32_t Style = 0;
  uint32_t ClassStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  platform::WindowId WndParent = 0;
  std::optional<platform::PixelFormatDescriptor> PixelFormat;
  std::optional<uint32_t> Background;  // 0xRRGGBB, or none: nothing erased
};

class TControl : public TComponent {
  FW_CLASS(TControl, TComponent)
  static TPublished<TControl> Published();
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* parent) override;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  virtual int ClientWidth() const { return width_; }
  virtual int ClientHeight() const { return height_; }
  TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }

  TAlign Align() const { return align_; }
  void SetAlign(TAlign value);
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool value);
  TColor Color() const { return color_; }
  virtual void SetColor(TColor value);

  TNotifyEvent OnClick() const { return onClick_; }
  void SetOnClick(TNotifyEvent e) { onClick_ = e; }
  TMouseEvent OnMouseDown() const { return onMouseDown_; }
  void SetOnMouseDown(TMouseEvent e) { onMouseDown_ = e; }
  TMouseMoveEvent OnMouseMove() const { return onMouseMove_; }
  void SetOnMouseMove(TMouseMoveEvent e) { onMouseMove_ = e; }
  TMouseEvent OnMouseUp() const { return onMouseUp_; }
  void SetOnMouseUp(TMouseEvent e) { onMouseUp_ = e; }
  // After the control has taken a new size (not while it is being read).
  TNotifyEvent OnResize() const { return onResize_; }
  void SetOnResize(TNotifyEvent e) { onResize_ = e; }

  virtual void Invalidate() {}

  // Input, as delivered by the message loop.
  virtual void Click();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  std::shared_ptr<const bool> AliveToken() const { return alive_; }

 protected:
  // Called after the bounds changed; windowed controls move their window.
  virtual void BoundsChanged(bool sizeChanged);
  // Called once a size change has been applied (children aligned); runs OnResize.
  virtual void Resize();

 private:
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = alNone;
  bool visible_ = true;
  TColor color_ = clWindow;
  bool pressed_ = false;
  // Cleared when the control is destroyed, so that input handling can tell
  // whether a handler it called freed the control.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  TNotifyEvent onClick_;
  TMouseEvent onMouseDown_;
  TMouseMoveEvent onMouseMove_;
  TMouseEvent onMouseUp_;
  TNotifyEvent onResize_;
};

class TWinControl : public TControl {
  FW_CLASS(TWinControl, TControl)
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  // The window; asking for it creates it (and the parent's first). Raises
  // EInvalidOperation for a child control that has no parent.
  platform::WindowId Handle();
  bool HandleAllocated() const { return handle_ != 0; }
  void HandleNeeded() { Handle(); }
  // True when a window can be made: a top-level control or one with a parent
  // that can have one.
  virtual bool CanHaveHandle() const;
  void DestroyHandle();
  // Destroys the window and, if there was one, creates it again; every
  // setting lives in the objects and survives.
  void RecreateWnd();

  int ControlCount() const { return int(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(size_t(index)); }
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);

  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v) { tabStop_ = v; }
  int TabOrder() const;
  void SetTabOrder(int value);
  TNotifyEvent OnEnter() const { return onEnter_; }
  void SetOnEnter(TNotifyEvent e) { onEnter_ = e; }
  TNotifyEvent OnExit() const { return onExit_; }
  void SetOnExit(TNotifyEvent e) { onExit_ = e; }
  void SetFocus();
  bool Focused() const;
  virtual void DoEnter();
  virtual void DoExit();

  // Adds rect (the whole client area when null) to the update region; the
  // message loop paints once the queue is empty. Nothing is erased: erase is
  // accepted for the caller's intent only.
  void InvalidateRect(const TRect* rect, bool erase);
  void Invalidate() override { InvalidateRect(nullptr, false); }
  bool HasUpdateRegion() const { return !update_.IsEmpty(); }
  TRect UpdateRect() const { return update_; }
  // Validates the update region and paints; called by the message loop.
  void PaintNow();

  // Called when the colormap state of the window changed; returns whether
  // the control realised a palette.
  virtual bool PaletteChanged(bool foreground);

  void SetVisible(bool value) override;
  void AlignControls();
  // Outside the stream's root, a windowed control's children are the root's
  // components placed on it.
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  // The platform window event addressed to this control.
  virtual void HandleEvent(const platform::Event& event);

  static TWinControl* FromHandle(platform::WindowId handle);

 protected:
  virtual void CreateParams(TCreateParams& params);
  virtual void CreateWnd();
  virtual void WMCreate() {}
  virtual void WMDestroy() {}
  virtual void PaintWindow() {}
  virtual bool IsTopLevel() const { return false; }
  void BoundsChanged(bool sizeChanged) override;
  // Records bounds reported by the window system without echoing them back.
  void UpdateBoundsFromWindow(int left, int top, int width, int height);
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void CreateHandle();
  platform::WindowId handle_ = 0;
  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tabList_;
  bool tabStop_ = false;
  bool echoBounds_ = true;
  TRect update_;
  TNotifyEvent onEnter_;
  TNotifyEvent onExit_;
};

class TCustomControl : public TWinControl {
  FW_CLASS(TCustomControl, TWinControl)
 public:
  explicit TCustomControl(TComponent* owner) : TWinControl(owner) {}

 protected:
  virtual void Paint() {}
  void PaintWindow() override { Paint(); }
};

// The enumeration names of TAlign for property tables.
extern const TEnumInfo kAlignInfo;
