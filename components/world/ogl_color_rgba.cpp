#include "components/world/ogl_color_rgba.h"

#include "framework/core/props.h"

TPublished<TOGLColorRGBA> TOGLColorRGBA::Published() {
  using C = TOGLColorRGBA;
  static const TPropInfo props[] = {
      props::Float<C, &C::Red, &C::SetRed, &C::RedStored>("Red", kAnyNumber),
      props::Float<C, &C::Green, &C::SetGreen, &C::GreenStored>("Green", kAnyNumber),
      props::Float<C, &C::Blue, &C::SetBlue, &C::BlueStored>("Blue", kAnyNumber),
      props::Float<C, &C::Alpha, &C::SetAlpha, &C::AlphaStored>("Alpha", kAnyNumber),
  };
  return {{props}};
}

TOGLColorRGBA::TOGLColorRGBA(Single red, Single green, Single blue, Single alpha)
    : rgba_{red, green, blue, alpha}, default_{red, green, blue, alpha} {}

bool TOGLColorRGBA::Differs(int channel) const {
  return rgba_[channel] < default_[channel] || rgba_[channel] > default_[channel];
}

void TOGLColorRGBA::Store(int channel, Single value) {
  if (!(value < rgba_[channel] || value > rgba_[channel])) return;
  rgba_[channel] = value;
  Changed();
}

void TOGLColorRGBA::SetRed(Single value) { Store(0, value); }
void TOGLColorRGBA::SetGreen(Single value) { Store(1, value); }
void TOGLColorRGBA::SetBlue(Single value) { Store(2, value); }
void TOGLColorRGBA::SetAlpha(Single value) { Store(3, value); }

void TOGLColorRGBA::SetRGBA(Single red, Single green, Single blue, Single alpha) {
  const Single values[4] = {red, green, blue, alpha};
  bool changed = false;
  for (int i = 0; i < 4; ++i)
    if (values[i] < rgba_[i] || values[i] > rgba_[i]) rgba_[i] = values[i], changed = true;
  if (changed) Changed();
}

void TOGLColorRGBA::Assign(TPersistent* source) {
  auto* c = dynamic_cast<TOGLColorRGBA*>(source);
  if (!c) return;
  for (int i = 0; i < 4; ++i) rgba_[i] = c->rgba_[i];
  Changed();
}
