// Settings objects of the GL components and their change notification.
//
// Each settings object stores its values, offers setters that announce a real
// change through one change handler (FOnChange), and copies itself from an
// object of its kind with Assign. The owner (a view or a camera) wires the
// handler to itself after construction, so nothing set while constructing is
// announced. TOGLComponent is the component-level base with the same handler.
#pragma once

#include <memory>
#include <vector>

#include "framework/core/component.h"
#include "framework/core/persistent.h"

enum TFogMode : uint8_t { fmLinear, fmExp, fmExp2 };
enum TQuality : uint8_t { quFastest, quNicest, quDontCare };
enum TPolygonMode : uint8_t { pmPoint, pmLine, pmFill };
enum TCullFace : uint8_t { cfNone, cfFront, cfBack };
enum TShadeModel : uint8_t { smFlat, smSmooth };

extern const TEnumInfo kFogModeInfo;
extern const TEnumInfo kQualityInfo;
extern const TEnumInfo kPolygonModeInfo;
extern const TEnumInfo kCullFaceInfo;
extern const TEnumInfo kShadeModelInfo;

// Red, green, blue and alpha, as passed to GL's vector calls.
using TGLColorArray = Single[4];

// TColor to GL colour: each of the low three bytes times 1/255, the constant
// held in extended precision, the product rounded to Single; alpha 1. System
// colours are not resolved: their low bytes are taken as they are.
void ColorToGL(TColor color, TGLColorArray out);

class TOGLProperty : public TPersistent {
  FW_CLASS(TOGLProperty, TPersistent)
 public:
  TNotifyEvent OnChange() const { return onChange_; }
  void SetOnChange(TNotifyEvent handler) { onChange_ = handler; }

 protected:
  // Calls the change handler, if assigned, with this object as the sender.
  void Changed();

 private:
  TNotifyEvent onChange_;
};

class TOGLVector : public TOGLProperty {
  FW_CLASS(TOGLVector, TOGLProperty)
  static TPublished<TOGLVector> Published();
 public:
  Single X() const { return x_; }
  Single Y() const { return y_; }
  Single Z() const { return z_; }
  virtual void SetX(Single value);
  virtual void SetY(Single value);
  virtual void SetZ(Single value);
  void Assign(TPersistent* source) override;
  void DefineProperties(TFiler& filer) override;

 private:
  Single x_ = 0, y_ = 0, z_ = 0;
};

class TOGLPosition : public TOGLVector {
  FW_CLASS(TOGLPosition, TOGLVector)
};

class TOGLRotation : public TOGLVector {
  FW_CLASS(TOGLRotation, TOGLVector)
};

class TOGLColor : public TOGLProperty {
  FW_CLASS(TOGLColor, TOGLProperty)
  static TPublished<TOGLColor> Published();
 public:
  TOGLColor();
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  void GetGLColor(TGLColorArray out) const { ColorToGL(color_, out); }
  void Assign(TPersistent* source) override;

 private:
  TColor color_ = clBlack;
};

class TOGLCoordinates : public TOGLProperty {
  FW_CLASS(TOGLCoordinates, TOGLProperty)
  static TPublished<TOGLCoordinates> Published();
 public:
  bool Visible() const { return visible_; }
  Single Length() const { return length_; }
  TColor ColorX() const { return colorX_; }
  TColor ColorY() const { return colorY_; }
  TColor ColorZ() const { return colorZ_; }
  void SetVisible(bool value);
  void SetLength(Single value);
  void SetColorX(TColor value);
  void SetColorY(TColor value);
  void SetColorZ(TColor value);
  void Assign(TPersistent* source) override;
  void DefineProperties(TFiler& filer) override;

 private:
  bool visible_ = false;
  Single length_ = 1.0f;
  TColor colorX_ = clRed;
  TColor colorY_ = clGreen;
  TColor colorZ_ = clBlue;
};

class TOGLFog : public TOGLProperty {
  FW_CLASS(TOGLFog, TOGLProperty)
  static TPublished<TOGLFog> Published();
 public:
  TOGLFog();
  ~TOGLFog() override;
  bool Enabled() const { return enabled_; }
  TFogMode Mode() const { return mode_; }
  Single Density() const { return density_; }
  Single StartDepth() const { return startDepth_; }
  Single EndDepth() const { return endDepth_; }
  TOGLColor* Color() const { return color_.get(); }
  TQuality Quality() const { return quality_; }
  void SetEnabled(bool value);
  void SetMode(TFogMode value);
  void SetDensity(Single value);
  void SetStartDepth(Single value);
  void SetEndDepth(Single value);
  // Assigns value into the fog's colour and announces, even when equal. A
  // change made on the colour object itself is not announced.
  void SetColor(TOGLColor* value);
  void SetQuality(TQuality value);
  void Assign(TPersistent* source) override;
  void DefineProperties(TFiler& filer) override;

 private:
  bool enabled_ = false;
  TFogMode mode_ = fmExp;
  Single density_ = 1.0f;
  Single startDepth_ = 0.0f;
  Single endDepth_ = 1.0f;
  std::unique_ptr<TOGLColor> color_;
  TQuality quality_ = quDontCare;
};

// Besides its one change handler, a component used by several views (a
// camera) tells every listener that was added: each view that uses it.
class TOGLComponent : public TComponent {
  FW_CLASS(TOGLComponent, TComponent)
 public:
  explicit TOGLComponent(TComponent* owner) : TComponent(owner) {}
  TNotifyEvent OnChange() const { return onChange_; }
  void SetOnChange(TNotifyEvent handler) { onChange_ = handler; }
  // Listeners hear every change after the handler; one equal to the handler
  // is not called twice. Adding one already there does nothing.
  void AddChangeListener(TNotifyEvent listener);
  void RemoveChangeListener(TNotifyEvent listener);
  // A change handler for owned settings objects: ignores the sender and
  // calls Changed.
  void PropertyChanged(TObject* sender);

 protected:
  void Changed();

 private:
  TNotifyEvent onChange_;
  std::vector<TNotifyEvent> listeners_;
};

// Registers a custom float entry backed directly by field: read stores the
// value without the setter, write writes the field; it is always written.
void DefineFloat(TFiler& filer, const char* name, Single& field);
