// Controls: TControl (bounds, parent, alignment, colour, mouse and wheel
// events, pointer enter and leave, resize), TWinControl (a platform window
// created on demand, update region, keys, focus, tab order) and
// TCustomControl (a windowed control that paints itself).
//
// Input routing: keys go to the top-level control's active control (the
// top-level control itself when none is active), after the top-level control
// when it previews keys; Tab and Shift+Tab move the focus in tab order. The
// wheel goes to the control under the pointer, then up through its parents
// until a handler sets Handled. When the top-level window loses the focus,
// every button still down is released (OnMouseUp without a click).
// Components that follow a control's input without its published events
// register a TInputListener, told after the control's own handlers.
//
// A control's window is created when its handle is first asked for (its
// parent's first). Creation fills CreateParams, creates the platform window,
// then calls WMCreate; destruction calls WMDestroy while the window still
// exists. Freeing a control with delete destroys its window first, before
// any destructor runs (BeforeDestruction), so a subclass's WMDestroy always
// runs on a whole object and a subclass's destructor has nothing to do for
// its window.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/component.h"
#include "platform/platform.h"

class TWinControl;
class TControl;

// Told of a control's input after the control's published handlers ran (and
// only when they did not stop it); the control holds no ownership.
class TInputListener {
 public:
  virtual ~TInputListener() = default;
  virtual void ListenMouseDown(TControl*, TMouseButton, TShiftState, int, int) {}
  virtual void ListenMouseMove(TControl*, TShiftState, int, int) {}
  virtual void ListenMouseUp(TControl*, TMouseButton, TShiftState, int, int) {}
  // Returns true when it used the notch (the event goes no further).
  virtual bool ListenMouseWheel(TControl*, TShiftState, int, TPoint, bool /*horizontal*/) { return false; }
  virtual void ListenKeyDown(TControl*, TKey&, TShiftState) {}
  virtual void ListenKeyPress(TControl*, std::string&) {}
};

struct TCreateParams {
  std::string Caption;
  uint32_t Style = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  platform::WindowId WndParent = 0;
  std::optional<platform::PixelFormatDescriptor> PixelFormat;
  platform::PixelFormatOptions PixelFormatOptions;  // with PixelFormat: samples, sRGB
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
  TMouseWheelEvent OnMouseWheel() const { return onMouseWheel_; }
  void SetOnMouseWheel(TMouseWheelEvent e) { onMouseWheel_ = e; }
  TMouseWheelEvent OnMouseWheelHorz() const { return onMouseWheelHorz_; }
  void SetOnMouseWheelHorz(TMouseWheelEvent e) { onMouseWheelHorz_ = e; }
  TNotifyEvent OnMouseEnter() const { return onMouseEnter_; }
  void SetOnMouseEnter(TNotifyEvent e) { onMouseEnter_ = e; }
  TNotifyEvent OnMouseLeave() const { return onMouseLeave_; }
  void SetOnMouseLeave(TNotifyEvent e) { onMouseLeave_ = e; }

  // Listeners are told of input after the published handlers; a listener
  // removes itself before it goes.
  void AddInputListener(TInputListener* listener);
  void RemoveInputListener(TInputListener* listener);

  virtual void Invalidate() {}

  // Input, as delivered by the message loop.
  virtual void Click();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // Runs OnMouseWheel (or OnMouseWheelHorz), then the listeners; true when
  // one of them handled it.
  virtual bool DoMouseWheel(TShiftState shift, int delta, TPoint pos, bool horizontal);
  virtual void MouseEnter();
  virtual void MouseLeave();
  bool MouseInside() const { return mouseInside_; }
  std::shared_ptr<const bool> AliveToken() const { return alive_; }

 protected:
  // Called after the bounds changed; windowed controls move their window.
  virtual void BoundsChanged(bool sizeChanged);
  // Called once a size change has been applied (children aligned); runs OnResize.
  virtual void Resize();
  // Calls fn for each listener registered now; stops when the control went.
  template <class Fn>
  void ForEachListener(Fn&& fn);

 private:
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = alNone;
  bool visible_ = true;
  TColor color_ = clWindow;
  bool pressed_ = false;
  bool mouseInside_ = false;
  uint8_t buttonsDown_ = 0;   // bit per TMouseButton, from the window system
  uint8_t buttonsEnded_ = 0;  // released by a focus loss; their real release is dropped
  TPoint lastMouse_;
  std::vector<TInputListener*> listeners_;
  // Cleared when the control is destroyed, so that input handling can tell
  // whether a handler it called freed the control.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  TNotifyEvent onClick_;
  TMouseEvent onMouseDown_;
  TMouseMoveEvent onMouseMove_;
  TMouseEvent onMouseUp_;
  TNotifyEvent onResize_;
  TMouseWheelEvent onMouseWheel_;
  TMouseWheelEvent onMouseWheelHorz_;
  TNotifyEvent onMouseEnter_;
  TNotifyEvent onMouseLeave_;
};

template <class Fn>
void TControl::ForEachListener(Fn&& fn) {
  auto alive = AliveToken();
  std::vector<TInputListener*> now = listeners_;
  for (TInputListener* l : now) {
    if (!*alive) return;
    // A listener removed by an earlier one is not told.
    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) fn(l);
  }
}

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
  // The place in the parent's tab list (constant time), -1 without a parent.
  int TabOrder() const;
  void SetTabOrder(int value);
  TNotifyEvent OnEnter() const { return onEnter_; }
  void SetOnEnter(TNotifyEvent e) { onEnter_ = e; }
  TNotifyEvent OnExit() const { return onExit_; }
  void SetOnExit(TNotifyEvent e) { onExit_ = e; }
  // Makes this control its top-level control's active control (OnExit of the
  // old one, then OnEnter).
  void SetFocus();
  bool Focused() const;
  // Visible, with every parent visible: it can take the focus.
  bool CanFocus() const;
  virtual void DoEnter();
  virtual void DoExit();
  // The root of the parent chain (a form), this control when it has no parent.
  TWinControl* TopLevelControl();
  // The control that gets this top-level control's keys; null: itself.
  TWinControl* ActiveChild() const { return activeControl_; }
  void SetActiveChild(TWinControl* control);
  // The next control with TabStop that can take the focus, in tab order
  // after (forward) or before current; wraps around; null when there is none.
  TWinControl* FindNextTabStop(TWinControl* current, bool forward);

  TKeyEvent OnKeyDown() const { return onKeyDown_; }
  void SetOnKeyDown(TKeyEvent e) { onKeyDown_ = e; }
  TKeyEvent OnKeyUp() const { return onKeyUp_; }
  void SetOnKeyUp(TKeyEvent e) { onKeyUp_ = e; }
  TKeyPressEvent OnKeyPress() const { return onKeyPress_; }
  void SetOnKeyPress(TKeyPressEvent e) { onKeyPress_ = e; }
  // Run the published handler, then (unless it stopped the key) the listeners.
  virtual void KeyDown(TKey& key, TShiftState shift);
  virtual void KeyUp(TKey& key, TShiftState shift);
  virtual void KeyPress(std::string& text);
  // Ends every drag on this control and its children: each button still
  // down is released (OnMouseUp, no click).
  void CancelDrags();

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
  // Places the aligned children (alTop, ..., alClient, in the order they have
  // here). Runs when an aligned child comes, goes, moves or is shown or
  // hidden and when this control is resized, so aligned children are always
  // where their alignment puts them.
  void AlignControls();
  void Loaded() override;
  // Outside the stream's root, a windowed control's children are the root's
  // components placed on it, in their order here.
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
  // A top-level control that sees every key before its active control.
  virtual bool PreviewsKeys() const { return false; }
  void BoundsChanged(bool sizeChanged) override;
  // Records bounds reported by the window system without echoing them back.
  void UpdateBoundsFromWindow(int left, int top, int width, int height);
  void Notification(TComponent* component, TOperation operation) override;
  void BeforeDestruction() override;

 private:
  void CreateHandle();
  // Routes a key event of this top-level control's window.
  void DispatchKey(const platform::Event& event);
  void DispatchWheel(const platform::Event& event);
  void AppendTabStops(std::vector<TWinControl*>& out);
  bool InTabList() const;
  void NumberTabList(size_t from);
  platform::WindowId handle_ = 0;
  TWinControl* activeControl_ = nullptr;
  TKeyEvent onKeyDown_;
  TKeyEvent onKeyUp_;
  TKeyPressEvent onKeyPress_;
  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tabList_;
  size_t tabIndex_ = 0;     // place in the parent's tabList_ when InTabList()
  int readTabOrder_ = -1;   // the TabOrder read, until Loaded applies it
  bool aligning_ = false;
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
