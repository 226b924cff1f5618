// TOGLColorRGBA: a colour with float channels, as GL's light and material
// calls take it (an 8-bit TColor cannot hold 0.8, 0.6, 0.1 exactly). A
// settings object like the others: each real change is announced through
// its one change handler.
//
// Each instance has the default its owner gives it (a light's diffuse
// colour is white, its ambient one black); a channel at its default is not
// written. Channels take any value; a NaN is not stored.
#pragma once

#include "components/ogl_settings.h"
#include "platform/export.h"

// Red, green, blue and alpha as Singles (see the file's description).
class OGLVIEW_API TOGLColorRGBA : public TOGLProperty {
  FW_CLASS(TOGLColorRGBA, TOGLProperty)
  static TPublished<TOGLColorRGBA> Published();
 public:
  // A colour whose value and default are (red, green, blue, alpha).
  explicit TOGLColorRGBA(Single red = 0, Single green = 0, Single blue = 0, Single alpha = 1);

  Single Red() const { return rgba_[0]; }    // the red channel
  Single Green() const { return rgba_[1]; }  // the green channel
  Single Blue() const { return rgba_[2]; }   // the blue channel
  Single Alpha() const { return rgba_[3]; }  // the alpha channel
  // Each setter announces a real change.
  void SetRed(Single value);
  void SetGreen(Single value);  // as SetRed
  void SetBlue(Single value);   // as SetRed
  void SetAlpha(Single value);  // as SetRed
  // All four at once, announced once when any of them changed.
  void SetRGBA(Single red, Single green, Single blue, Single alpha = 1);
  // The four channels as GL's vector calls take them.
  const Single* GL() const { return rgba_; }
  // Copies another RGBA colour's channels (not its default) and announces;
  // a source of another class changes nothing.
  void Assign(TPersistent* source) override;

 private:
  void Store(int channel, Single value);
  bool RedStored() const { return Differs(0); }
  bool GreenStored() const { return Differs(1); }
  bool BlueStored() const { return Differs(2); }
  bool AlphaStored() const { return Differs(3); }
  bool Differs(int channel) const;

  Single rgba_[4];
  Single default_[4];
};
