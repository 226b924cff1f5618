// TOGLText: a label a view draws: one line of UTF-8 text in a font, shaped
// and rasterised by the text engine (components/text/), drawn last in the
// frame, after OnPaint, on every API the views draw with.
//
// Where it is drawn: placed on a world (or a mesh of one, whose transform
// it then follows) it is drawn by every view showing that world; with View
// set it is drawn by that view alone (on a world, only when the view shows
// it). Anchor taScreen puts the alignment point at Left, Top (logical units
// of the view, from its top left); taWorld at Position, facing the camera,
// its em Size world units high or, with ScreenSize, Font's pixels whatever
// the distance; a world label is hidden behind what is in front of it.
//
// Font: Name is a fontconfig family (one the machine lacks gives DejaVu
// Sans), Height as stored forms mean it (negative: the em in pixels at a
// scale of 1), Color, Style's bold and italic. Glyphs are rendered at the
// window's pixels (ScaleFactor), never magnified. A change made on the Font
// object itself shows at the next frame; SetFont announces it.
//
// What cannot be drawn as asked (Font.Height 0 or too large, a text too
// long, no fonts on the machine) is said in TextError() and once on stderr;
// the view draws on. No default is written.
#pragma once

#include <memory>
#include <string>

#include "components/world/ogl_world.h"
#include "framework/core/font.h"
#include "platform/export.h"

class TOGLScene;

// Where a label stands: in the world or on the view's pixels.
enum TTextAnchor : uint8_t { taWorld, taScreen };
// Where the anchor point is across the line.
enum TTextHorzAlign : uint8_t { haLeft, haCenter, haRight };
// Where the anchor point is up and down the line.
enum TTextVertAlign : uint8_t { vaTop, vaMiddle, vaBaseline, vaBottom };

// Value names of the enumerations, for property tables.
extern OGLVIEW_API const TEnumInfo kTextAnchorInfo;
extern OGLVIEW_API const TEnumInfo kTextHorzAlignInfo;  // as kTextAnchorInfo
extern OGLVIEW_API const TEnumInfo kTextVertAlignInfo;  // as kTextAnchorInfo

struct TTextLabelCache;

// A label of a view or a world (see the file's description).
class OGLVIEW_API TOGLText : public TOGLWorldItem {
  FW_CLASS(TOGLText, TOGLWorldItem)
  static TPublished<TOGLText> Published();
 public:
  // An empty visible label, screen-anchored at 0, 0, owned by owner.
  explicit TOGLText(TComponent* owner);
  ~TOGLText() override;

  const std::string& Text() const { return text_; }  // the UTF-8 text (bad bytes draw U+FFFD)
  TFont* Font() const { return font_.get(); }         // its font (owned)
  TTextAnchor Anchor() const { return anchor_; }      // taScreen by default
  TOGLPosition* Position() const { return &position_; }  // the world point of taWorld
  bool ScreenSize() const { return screenSize_; }     // taWorld: Font's pixels at every distance
  Single Size() const { return size_; }               // taWorld without ScreenSize: the em in world units (default 0.25)
  int Left() const { return left_; }                  // taScreen: the anchor's x in the view
  int Top() const { return top_; }                    // taScreen: the anchor's y in the view
  TTextHorzAlign Alignment() const { return alignment_; }  // haLeft by default
  TTextVertAlign VerticalAlignment() const { return verticalAlignment_; }  // vaTop by default
  bool Visible() const { return visible_; }           // false: not drawn
  // The one view it is a label of (with no world: the only one drawing it).
  TComponent* View() const { return view_; }
  // Fires when a click on a view showing it hits its text, with the label as sender.
  TNotifyEvent OnClick() const { return onClick_; }

  // Each setter announces a real change to the views drawing the label.
  void SetText(const std::string& value);
  void SetFont(TFont* value);  // copies value's settings and announces
  void SetAnchor(TTextAnchor value);
  void SetPosition(TOGLPosition* value) { position_.Assign(value); }  // copies value's coordinates
  void SetScreenSize(bool value);
  // Above 0 and finite; otherwise ERangeError naming the label and Size.
  void SetSize(Single value);
  void SetLeft(int value);
  void SetTop(int value);
  void SetAlignment(TTextHorzAlign value);
  void SetVerticalAlignment(TTextVertAlign value);
  void SetVisible(bool value);
  // A view (TOGLView, TOGLOffscreenView) or null; another component is
  // taken as null. The view draws the label from its next frame.
  void SetView(TComponent* value);
  void SetOnClick(TNotifyEvent value) { onClick_ = value; }  // takes effect at the next click
  // Fires OnClick.
  void Click() { onClick_(this); }

  // The last thing that kept the label from being drawn as asked, or empty.
  const std::string& TextError() const { return textError_; }
  // Where the view drew it in its last frame, in pixels from its top left
  // (empty when it was not drawn): what a click must hit.
  struct TRect {
    int left = 0, top = 0, right = 0, bottom = 0;  // the rectangle's edges; right and bottom outside it
  };
  TRect DrawnRect() const { return drawnRect_; }  // Where the last frame drew it, in pixels.

  // For the views: the label's layout cache and what it drew.
  TTextLabelCache& LayoutCache();
  void SetTextError(const std::string& error) { textError_ = error; }  // for the views
  void SetDrawnRect(TRect rect) { drawnRect_ = rect; }                 // for the views
  // Clears View when the view goes.
  void Notification(TComponent* component, TOperation operation) override;

 private:
  bool SizeStored() const { return size_ != 0.25f; }
  bool TextStored() const { return !text_.empty(); }
  std::string NameForErrors() const;

  std::string text_;
  std::unique_ptr<TFont> font_;
  TTextAnchor anchor_ = taScreen;
  mutable TOGLPosition position_;
  bool screenSize_ = false;
  Single size_ = 0.25f;
  int left_ = 0, top_ = 0;
  TTextHorzAlign alignment_ = haLeft;
  TTextVertAlign verticalAlignment_ = vaTop;
  bool visible_ = true;
  TComponent* view_ = nullptr;
  TNotifyEvent onClick_;
  std::unique_ptr<TTextLabelCache> cache_;
  std::string textError_;
  TRect drawnRect_;
};
