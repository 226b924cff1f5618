// Settings objects of the GL components and their change notification.
//
// Each settings object stores its values, offers setters that announce a real
// change through one change handler (FOnChange), and copies itself from an
// object of its kind with Assign. The owner (a view or a camera) wires the
// handler to itself after construction, so nothing set while constructing is
// announced. TOGLComponent is the component-level base with the same handler.
#pragma once

#include "framework/core/component.h"
#include "framework/core/ordered_ptr_set.h"
#include "framework/core/persistent.h"
#include "platform/export.h"

// How fog thickens with depth: GL_LINEAR, GL_EXP, GL_EXP2.
enum TFogMode : uint8_t { fmLinear, fmExp, fmExp2 };
// A GL hint: GL_FASTEST, GL_NICEST, GL_DONT_CARE.
enum TQuality : uint8_t { quFastest, quNicest, quDontCare };
// How polygons are drawn: GL_POINT, GL_LINE, GL_FILL.
enum TPolygonMode : uint8_t { pmPoint, pmLine, pmFill };
// Which faces are culled: none (culling off), GL_FRONT, GL_BACK.
enum TCullFace : uint8_t { cfNone, cfFront, cfBack };
// GL's shading: GL_FLAT, GL_SMOOTH.
enum TShadeModel : uint8_t { smFlat, smSmooth };

// The enumerations' names, for their published properties.
extern OGLVIEW_API const TEnumInfo kFogModeInfo;
extern OGLVIEW_API const TEnumInfo kQualityInfo;      // The names of TQuality's values.
extern OGLVIEW_API const TEnumInfo kPolygonModeInfo;  // The names of TPolygonMode's values.
extern OGLVIEW_API const TEnumInfo kCullFaceInfo;     // The names of TCullFace's values.
extern OGLVIEW_API const TEnumInfo kShadeModelInfo;   // The names of TShadeModel's values.

// Red, green, blue and alpha, as passed to GL's vector calls.
using TGLColorArray = Single[4];

// TColor to GL colour: each of the low three bytes times 1/255, the constant
// held in extended precision, the product rounded to Single; alpha 1. System
// colours are not resolved: their low bytes are taken as they are.
OGLVIEW_API void ColorToGL(TColor color, TGLColorArray out);

// The base of the settings objects: one change handler.
class OGLVIEW_API TOGLProperty : public TPersistent {
  FW_CLASS(TOGLProperty, TPersistent)
 public:
  // Fires after every real change of a value, with this object as sender.
  TNotifyEvent OnChange() const { return onChange_; }
  void SetOnChange(TNotifyEvent handler) { onChange_ = handler; }  // replaces the handler

 protected:
  // Calls the change handler, if assigned, with this object as the sender.
  void Changed();

 private:
  TNotifyEvent onChange_;
};

// Three coordinates; stored as custom float entries X, Y and Z.
class OGLVIEW_API TOGLVector : public TOGLProperty {
  FW_CLASS(TOGLVector, TOGLProperty)
  static TPublished<TOGLVector> Published();
 public:
  Single X() const { return x_; }  // the first coordinate
  Single Y() const { return y_; }  // the second coordinate
  Single Z() const { return z_; }  // the third coordinate
  // Each setter takes any value and announces a real change.
  virtual void SetX(Single value);
  virtual void SetY(Single value);  // as SetX
  virtual void SetZ(Single value);  // as SetX
  // Copies another vector's coordinates and announces the change; a
  // source of another class changes nothing.
  void Assign(TPersistent* source) override;
  // Stores X, Y and Z as custom float entries (see SetStoredDefault).
  void DefineProperties(TFiler& filer) override;
  // Makes (x, y, z) the value and the default that is not written, without
  // announcing: each coordinate is then stored once, where it differs from
  // it. Without it (the camera's vectors) the stored form keeps every
  // coordinate as a custom entry and the non-zero ones as published ones.
  void SetStoredDefault(Single x, Single y, Single z);

 private:
  struct Fields;  // the published values (framework/core/field_props.h)
  bool XStored() const;
  bool YStored() const;
  bool ZStored() const;

  Single x_ = 0, y_ = 0, z_ = 0;
  Single defaultX_ = 0, defaultY_ = 0, defaultZ_ = 0;
  bool sparse_ = false;  // SetStoredDefault was called
};

// A point: a camera's eye or a controller's target.
class OGLVIEW_API TOGLPosition : public TOGLVector {
  FW_CLASS(TOGLPosition, TOGLVector)
};

// Turns about X, Y and Z, in degrees.
class OGLVIEW_API TOGLRotation : public TOGLVector {
  FW_CLASS(TOGLRotation, TOGLVector)
};

// A colour setting.
class OGLVIEW_API TOGLColor : public TOGLProperty {
  FW_CLASS(TOGLColor, TOGLProperty)
  static TPublished<TOGLColor> Published();
 public:
  // Black.
  TOGLColor();
  TColor Color() const { return color_; }  // the colour as a TColor
  void SetColor(TColor value);  // announces a real change
  // The colour as GL takes it (see ColorToGL).
  void GetGLColor(TGLColorArray out) const { ColorToGL(color_, out); }
  // Copies another colour and announces; another class changes nothing.
  void Assign(TPersistent* source) override;

 private:
  struct Fields;  // the published values (framework/core/field_props.h)
  TColor color_ = clBlack;
};

// The coordinate axes a view may draw through the origin.
class OGLVIEW_API TOGLCoordinates : public TOGLProperty {
  FW_CLASS(TOGLCoordinates, TOGLProperty)
  static TPublished<TOGLCoordinates> Published();
 public:
  bool Visible() const { return visible_; }  // true: the axes are drawn
  Single Length() const { return length_; }  // each axis's length in scene units
  TColor ColorX() const { return colorX_; }  // the X axis's colour
  TColor ColorY() const { return colorY_; }  // the Y axis's colour
  TColor ColorZ() const { return colorZ_; }  // the Z axis's colour
  // True: the axes' ends are named X, Y and Z in their colours (default false).
  bool Labels() const { return labels_; }
  // Each setter takes any value and announces a real change.
  void SetVisible(bool value);
  void SetLength(Single value);  // as SetVisible
  void SetColorX(TColor value);  // as SetVisible
  void SetColorY(TColor value);  // as SetVisible
  void SetColorZ(TColor value);  // as SetVisible
  void SetLabels(bool value);  // as SetVisible
  // Copies another axes setting and announces; another class changes nothing.
  void Assign(TPersistent* source) override;
  // Stores Length as a custom float entry.
  void DefineProperties(TFiler& filer) override;

 private:
  struct Fields;  // the published values (framework/core/field_props.h)
  bool visible_ = false;
  Single length_ = 1.0f;
  TColor colorX_ = clRed;
  TColor colorY_ = clGreen;
  TColor colorZ_ = clBlue;
  bool labels_ = false;
};

// The fog a view draws its frame with.
class OGLVIEW_API TOGLFog : public TOGLProperty {
  FW_CLASS(TOGLFog, TOGLProperty)
  static TPublished<TOGLFog> Published();
 public:
  // Off, fmExp, density 1, depths 0 to 1, black, quDontCare.
  TOGLFog();
  ~TOGLFog() override;
  bool Enabled() const { return enabled_; }  // true: the frame is drawn with fog
  TFogMode Mode() const { return mode_; }  // how the fog thickens
  Single Density() const { return density_; }  // the density of fmExp and fmExp2
  Single StartDepth() const { return startDepth_; }  // where fmLinear fog starts
  Single EndDepth() const { return endDepth_; }  // where fmLinear fog is full
  TOGLColor* Color() const { return &color_; }  // the fog's colour
  TQuality Quality() const { return quality_; }  // the fog hint
  // Each setter takes any value and announces a real change.
  void SetEnabled(bool value);
  void SetMode(TFogMode value);  // as SetEnabled
  void SetDensity(Single value);  // as SetEnabled
  void SetStartDepth(Single value);  // as SetEnabled
  void SetEndDepth(Single value);  // as SetEnabled
  // Assigns value into the fog's colour and announces, even when equal. A
  // change made on the colour object itself is not announced.
  void SetColor(TOGLColor* value);
  void SetQuality(TQuality value);  // as SetEnabled
  // Copies another fog's settings and announces; another class changes nothing.
  void Assign(TPersistent* source) override;
  // Stores Density, StartDepth and EndDepth as custom float entries.
  void DefineProperties(TFiler& filer) override;

 private:
  struct Fields;  // the published values (framework/core/field_props.h)
  bool enabled_ = false;
  TFogMode mode_ = fmExp;
  Single density_ = 1.0f;
  Single startDepth_ = 0.0f;
  Single endDepth_ = 1.0f;
  mutable TOGLColor color_;  // inline: no block of its own to allocate and free
  TQuality quality_ = quDontCare;
};

// Besides its one change handler, a component used by several views (a
// camera) tells every listener that was added: each view that uses it.
class OGLVIEW_API TOGLComponent : public TComponent {
  FW_CLASS(TOGLComponent, TComponent)
 public:
  // A component owned by owner, with no handler.
  explicit TOGLComponent(TComponent* owner) : TComponent(owner) {}
  // Fires after every announced change, with this component as sender.
  TNotifyEvent OnChange() const { return onChange_; }
  void SetOnChange(TNotifyEvent handler) { onChange_ = handler; }  // replaces the handler
  // Listeners hear every change after the handler; one equal to the handler
  // is not called twice. Adding one already there does nothing.
  void AddChangeListener(TNotifyEvent listener);
  void RemoveChangeListener(TNotifyEvent listener);  // one not there: nothing
  // A change handler for owned settings objects: ignores the sender and
  // calls Changed.
  void PropertyChanged(TObject* sender);

 protected:
  // Calls the handler, then every listener, with this component as sender.
  void Changed();

 private:
  TNotifyEvent onChange_;
  // In the order added; mostly the one view that uses it, held inline, but a
  // camera many views use finds each of them without a search.
  TOrderedSet<TNotifyEvent, TEventHash<TNotifyEvent>, 1> listeners_;
};

// Registers a custom float entry backed directly by field: read stores the
// value without the setter, write writes the field; it is always written.
OGLVIEW_API void DefineFloat(TFiler& filer, const char* name, Single& field);
