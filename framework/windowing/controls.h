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
// every button still down is released (OnMouseUp without a click). A press
// on a control gives it the focus when it has TabStop or an input listener
// that uses its keys.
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
#include "platform/export.h"
#include "platform/platform.h"

class TWinControl;
class TControl;

// Told of a control's input after the control's published handlers ran (and
// only when they did not stop it); the control holds no ownership.
class OGLVIEW_API TInputListener {
 public:
  virtual ~TInputListener() = default;
  // A button went down on the control, at x, y in its client coordinates.
  virtual void ListenMouseDown(TControl*, TMouseButton, TShiftState, int, int) {}
  // The pointer moved over the control.
  virtual void ListenMouseMove(TControl*, TShiftState, int, int) {}
  // A button came up; a focus loss releases held buttons this way too.
  virtual void ListenMouseUp(TControl*, TMouseButton, TShiftState, int, int) {}
  // Returns true when it used the notch (the event goes no further).
  virtual bool ListenMouseWheel(TControl*, TShiftState, int, TPoint, bool /*horizontal*/) { return false; }
  // A key went down on the control; setting the key to 0 stops it.
  virtual void ListenKeyDown(TControl*, TKey&, TShiftState) {}
  // The control typed text; emptying it stops it.
  virtual void ListenKeyPress(TControl*, std::string&) {}
  // True while the listener uses the control's keys: a click then gives a
  // windowed control the focus even without TabStop (Tab still passes it by).
  virtual bool WantsKeys() const { return false; }
};

// What the platform window of a control is created with; CreateParams fills
// it and subclasses add to it.
struct OGLVIEW_API TCreateParams {
  std::string Caption;  // the window's title (the control's name by default)
  bool Visible = false;  // shown when created (a child: once its parent is shown)
  int X = 0;       // the left edge, in the parent's client coordinates
  int Y = 0;       // the top edge, in the parent's client coordinates
  int Width = 0;   // the outer width in pixels
  int Height = 0;  // the outer height in pixels
  platform::WindowId WndParent = 0;  // the parent's window; 0 for a top-level window
  // The GL surface a window asks for; none: a window GL does not draw on.
  std::optional<platform::SurfaceRequest> Surface;
  std::optional<uint32_t> Background;  // 0xRRGGBB, or none: nothing erased
};

// A visual component placed on a windowed parent: bounds, alignment,
// visibility, colour and the mouse events (see the file's description).
class OGLVIEW_API TControl : public TComponent {
  FW_CLASS(TControl, TComponent)
  static TPublished<TControl> Published();
 public:
  // A visible control of no size, owned by owner; it has no parent yet.
  explicit TControl(TComponent* owner);
  ~TControl() override;

  // The windowed control this one is placed on; null when it is on none.
  TWinControl* Parent() const { return parent_; }
  // Moves the control onto parent (null: takes it off its parent). Raises
  // EInvalidOperation when parent is the control itself.
  virtual void SetParent(TWinControl* parent);
  // The parent, as a stream writes it: the control's record goes inside its
  // parent's.
  TComponent* GetParentComponent() const override;
  // Places the control read inside parent's record on it; raises
  // EComponentError when parent is not a windowed control.
  void SetParentComponent(TComponent* parent) override;

  // The left edge, in the parent's client coordinates (published); setting
  // it keeps the other bounds and goes through SetBounds.
  int Left() const { return left_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  // The top edge, in the parent's client coordinates (published); setting it
  // keeps the other bounds and goes through SetBounds.
  int Top() const { return top_; }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  // The outer width in pixels (published); setting it keeps the other
  // bounds and goes through SetBounds.
  int Width() const { return width_; }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  // The outer height in pixels (published); setting it keeps the other
  // bounds and goes through SetBounds.
  int Height() const { return height_; }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  // Moves and sizes the control in one step; its window follows when it has
  // one, an aligned control is put back where its alignment says, and a new
  // size runs OnResize (not while the control is being read).
  virtual void SetBounds(int left, int top, int width, int height);
  // The width of the client area (the whole control here).
  virtual int ClientWidth() const { return width_; }
  // The height of the client area (the whole control here).
  virtual int ClientHeight() const { return height_; }
  // The client area in the control's own coordinates: its origin is 0, 0.
  TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }
  // Pixels per unit of the bounds on the screen the control shows on: 2 at
  // double scale, 1.5 at 150 % (the window system's scale for the nearest
  // window, its own or a parent's); 1 with no window. Bounds stay in these
  // logical units, whatever the scale; a GL view draws this many times as
  // many pixels.
  double ScaleFactor() const;

  // Where the parent places the control (default alNone: where its bounds say).
  TAlign Align() const { return align_; }
  // Changes the alignment; the parent places its aligned children again.
  void SetAlign(TAlign value);
  // Whether the control is shown (default true).
  bool Visible() const { return visible_; }
  // Shows or hides the control; aligned siblings take up the room it leaves.
  virtual void SetVisible(bool value);
  // The background colour (default clWindow).
  TColor Color() const { return color_; }
  // Changes the colour and repaints the control.
  virtual void SetColor(TColor value);

  // Runs when the left button goes down and comes up inside the control.
  TNotifyEvent OnClick() const { return onClick_; }
  void SetOnClick(TNotifyEvent e) { onClick_ = e; }
  // Runs when a button goes down on the control.
  TMouseEvent OnMouseDown() const { return onMouseDown_; }
  void SetOnMouseDown(TMouseEvent e) { onMouseDown_ = e; }
  // Runs when the pointer moves over the control; x, y are client coordinates.
  TMouseMoveEvent OnMouseMove() const { return onMouseMove_; }
  void SetOnMouseMove(TMouseMoveEvent e) { onMouseMove_ = e; }
  // Runs when a button comes up, and for each button a focus loss releases.
  TMouseEvent OnMouseUp() const { return onMouseUp_; }
  void SetOnMouseUp(TMouseEvent e) { onMouseUp_ = e; }
  // After the control has taken a new size (not while it is being read).
  TNotifyEvent OnResize() const { return onResize_; }
  void SetOnResize(TNotifyEvent e) { onResize_ = e; }
  // Runs for a notch of the vertical wheel over the control; setting Handled
  // keeps it from the parents.
  TMouseWheelEvent OnMouseWheel() const { return onMouseWheel_; }
  void SetOnMouseWheel(TMouseWheelEvent e) { onMouseWheel_ = e; }
  // As OnMouseWheel, for the horizontal wheel (or tilt).
  TMouseWheelEvent OnMouseWheelHorz() const { return onMouseWheelHorz_; }
  void SetOnMouseWheelHorz(TMouseWheelEvent e) { onMouseWheelHorz_ = e; }
  // Runs when the pointer comes over the control.
  TNotifyEvent OnMouseEnter() const { return onMouseEnter_; }
  void SetOnMouseEnter(TNotifyEvent e) { onMouseEnter_ = e; }
  // Runs when the pointer leaves the control.
  TNotifyEvent OnMouseLeave() const { return onMouseLeave_; }
  void SetOnMouseLeave(TNotifyEvent e) { onMouseLeave_ = e; }

  // Listeners are told of input after the published handlers; a listener
  // removes itself before it goes.
  // removes itself before it goes.
  void AddInputListener(TInputListener* listener);
  // Stops telling listener; nothing happens when it was not registered.
  void RemoveInputListener(TInputListener* listener);
  // Whether a listener registered now uses the control's keys.
  bool ListenersWantKeys() const;

  // Asks for a repaint; a control without a window has nothing to paint.
  virtual void Invalidate() {}

  // Input, as delivered by the message loop.
  virtual void Click();
  // Runs OnMouseDown, then the listeners; x, y are client coordinates.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  // Runs OnMouseMove, then the listeners.
  virtual void MouseMove(TShiftState shift, int x, int y);
  // Runs OnMouseUp, then the listeners, then Click when the left button went
  // down on the control and comes up inside it.
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // Runs OnMouseWheel (or OnMouseWheelHorz), then the listeners; true when
  // one of them handled it.
  virtual bool DoMouseWheel(TShiftState shift, int delta, TPoint pos, bool horizontal);
  // Runs OnMouseEnter; the pointer came over the control.
  virtual void MouseEnter();
  // Runs OnMouseLeave; the pointer left the control.
  virtual void MouseLeave();
  // True between MouseEnter and MouseLeave.
  bool MouseInside() const { return mouseInside_; }
  // A flag that turns false when the control is destroyed: code that calls
  // handlers keeps it to tell whether a handler freed the control.
  std::shared_ptr<const bool> AliveToken() const;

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
  // whether a handler it called freed the control. Made when first asked
  // for: most controls of a big form never are, and save the block.
  mutable std::shared_ptr<bool> alive_;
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

// A control with a platform window of its own: children, keys, focus, tab
// order and painting (see the file's description).
class OGLVIEW_API TWinControl : public TControl {
  FW_CLASS(TWinControl, TControl)
 public:
  // A control without a window, owned by owner; the window comes with Handle.
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  // The window; asking for it creates it (and the parent's first). Raises
  // EInvalidOperation for a child control that has no parent.
  platform::WindowId Handle();
  // Whether the window exists; asking creates nothing.
  bool HandleAllocated() const { return handle_ != 0; }
  // Creates the window when there is none yet (see Handle).
  void HandleNeeded() { Handle(); }
  // True when a window can be made: a top-level control or one with a parent
  // that can have one.
  virtual bool CanHaveHandle() const;
  // Destroys the window, its children's first (WMDestroy runs while each
  // still exists), and drops the update region; nothing when there is none.
  // Never raises: what WMDestroy raises is reported (ReportException) and
  // the window goes all the same.
  void DestroyHandle();
  // Destroys the window and, if there was one, creates it again; every
  // setting lives in the objects and survives.
  void RecreateWnd();

  // The number of controls placed on this one.
  int ControlCount() const { return int(controls_.size()); }
  // The control at index, in the order they were placed (the order alignment
  // stacks them in). Raises std::out_of_range for a bad index.
  TControl* Controls(int index) const { return controls_.at(size_t(index)); }
  // Places control on this one (SetParent calls it): a windowed control goes
  // last in the tab order and gets its window at once when this one has its.
  void InsertControl(TControl* control);
  // Takes control off this one: its window is destroyed, it leaves the tab
  // order, and the top-level control loses its focus when it held it.
  void RemoveControl(TControl* control);

  // Whether Tab and Shift+Tab stop on the control (default false).
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v) { tabStop_ = v; }
  // The place in the parent's tab list (constant time), -1 without a parent.
  int TabOrder() const;
  // Moves the control to that place in its parent's tab list (past the end or
  // negative: last); while the control is read, the parent orders its list
  // once all of it is in (Loaded).
  void SetTabOrder(int value);
  // Runs when the control becomes its top-level control's active control.
  TNotifyEvent OnEnter() const { return onEnter_; }
  void SetOnEnter(TNotifyEvent e) { onEnter_ = e; }
  // Runs when the control stops being the active control.
  TNotifyEvent OnExit() const { return onExit_; }
  void SetOnExit(TNotifyEvent e) { onExit_ = e; }
  // Makes this control its top-level control's active control (OnExit of the
  // old one, then OnEnter).
  void SetFocus();
  // True when the control is its top-level control's active control; a
  // top-level control itself never is.
  bool Focused() const;
  // Visible, with every parent visible: it can take the focus.
  bool CanFocus() const;
  // A button going down on the control gives it the focus: it can take it
  // and it has TabStop or a listener that uses its keys (a camera
  // controller), so that those keys reach it without the form setting TabStop.
  bool TakesFocusOnClick() const;
  // Runs OnEnter; the control just became the active control.
  virtual void DoEnter();
  // Runs OnExit; the control just stopped being the active control.
  virtual void DoExit();
  // The root of the parent chain (a form), this control when it has no parent.
  TWinControl* TopLevelControl();
  // The control that gets this top-level control's keys; null: itself.
  TWinControl* ActiveChild() const { return activeControl_; }
  // Makes control the active one: OnExit of the old one, then (when the old
  // one's handler left control in place) OnEnter of the new one.
  void SetActiveChild(TWinControl* control);
  // The next control with TabStop that can take the focus, in tab order
  // after (forward) or before current; wraps around; null when there is none.
  TWinControl* FindNextTabStop(TWinControl* current, bool forward);

  // Runs when a key goes down (and repeats); setting the key to 0 stops it.
  TKeyEvent OnKeyDown() const { return onKeyDown_; }
  void SetOnKeyDown(TKeyEvent e) { onKeyDown_ = e; }
  // Runs when a key comes up.
  TKeyEvent OnKeyUp() const { return onKeyUp_; }
  void SetOnKeyUp(TKeyEvent e) { onKeyUp_ = e; }
  // Runs with the text a key typed; emptying it stops it.
  TKeyPressEvent OnKeyPress() const { return onKeyPress_; }
  void SetOnKeyPress(TKeyPressEvent e) { onKeyPress_ = e; }
  // Run the published handler, then (unless it stopped the key) the listeners.
  virtual void KeyDown(TKey& key, TShiftState shift);
  // Runs OnKeyUp; listeners are not told of released keys.
  virtual void KeyUp(TKey& key, TShiftState shift);
  // Runs OnKeyPress, then (unless it emptied the text) the listeners.
  virtual void KeyPress(std::string& text);
  // Ends every drag on this control and its children: each button still
  // down is released (OnMouseUp, no click).
  void CancelDrags();

  // Adds rect (the whole client area when null) to the update region; the
  // message loop paints once the queue is empty. Nothing is erased: erase is
  // accepted for the caller's intent only.
  void InvalidateRect(const TRect* rect, bool erase);
  // Adds the whole client area to the update region.
  void Invalidate() override { InvalidateRect(nullptr, false); }
  // True while some part waits to be painted.
  bool HasUpdateRegion() const { return !update_.IsEmpty(); }
  // The bounding rectangle of the part waiting to be painted; empty when none.
  TRect UpdateRect() const { return update_; }
  // Validates the update region and paints; called by the message loop.
  void PaintNow();

  // Called when the colormap state of the window changed; returns whether
  // the control realised a palette.
  virtual bool PaletteChanged(bool foreground);

  // Shows or hides the control and its window.
  void SetVisible(bool value) override;
  // Places the aligned children (alTop, ..., alClient, in the order they have
  // here). Runs when an aligned child comes, goes, moves or is shown or
  // hidden and when this control is resized, so aligned children are always
  // where their alignment puts them. A child's OnResize that raises does not
  // stop the pass: the first exception is raised once every child is
  // placed, later ones are reported.
  void AlignControls();
  // Puts the tab list in the order read and aligns the children, once the
  // whole stream is read.
  void Loaded() override;
  // Outside the stream's root, a windowed control's children are the root's
  // components placed on it, in their order here.
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  // The platform window event addressed to this control.
  virtual void HandleEvent(const platform::Event& event);

  // The control whose window handle is; null for a window no control owns.
  static TWinControl* FromHandle(platform::WindowId handle);

 protected:
  // Fills what the window is created with: the name as caption, the bounds,
  // the parent's window, visible unless top-level. Subclasses add to it.
  virtual void CreateParams(TCreateParams& params);
  // Creates the platform window from CreateParams, then calls WMCreate.
  virtual void CreateWnd();
  // Called once the window exists.
  virtual void WMCreate() {}
  // Called before the window is destroyed, while it still exists.
  virtual void WMDestroy() {}
  // Paints the window's content; called by PaintNow.
  virtual void PaintWindow() {}
  // True for a control whose window has no parent window (a form).
  virtual bool IsTopLevel() const { return false; }
  // A top-level control that sees every key before its active control.
  virtual bool PreviewsKeys() const { return false; }
  void BoundsChanged(bool sizeChanged) override;
  // Records bounds reported by the window system without echoing them back.
  void UpdateBoundsFromWindow(int left, int top, int width, int height);
  // Passes the notification on to TControl.
  void Notification(TComponent* component, TOperation operation) override;
  // Destroys the window (WMDestroy on the whole object) before any
  // destructor runs.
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

// A windowed control that draws its own content in Paint.
class OGLVIEW_API TCustomControl : public TWinControl {
  FW_CLASS(TCustomControl, TWinControl)
 public:
  // A control without a window, owned by owner.
  explicit TCustomControl(TComponent* owner) : TWinControl(owner) {}

 protected:
  // Draws the control; called whenever its window is painted.
  virtual void Paint() {}
  // Calls Paint.
  void PaintWindow() override { Paint(); }
};

// The enumeration names of TAlign for property tables.
extern OGLVIEW_API const TEnumInfo kAlignInfo;
