// GL call recorder for the gl_calls test binary. The binary defines and
// exports each GL, GLU and GLX entry point a frame uses; every call from the
// components, the platform layer and the tests, whether their libraries are
// shared or linked in, reaches that definition, which records the name and arguments
// (floats and doubles bit-exact, enums by value) and forwards to the real
// driver, so the frame still draws on the real Mesa context.
//
// Also kept: the GL state at each glBegin, queried from the driver before the
// primitive starts, so tests can see how a primitive was drawn.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace glrec {

struct Arg {
  enum Kind : uint8_t { kEnum, kInt, kFloat, kDouble, kBool };
  Kind kind = kInt;
  uint64_t bits = 0;  // float/double: their bit pattern; others: the value

  // Equal kinds and bits; two NaNs of one kind count as equal.
  bool operator==(const Arg& other) const;
  std::string ToString() const;
};

Arg E(GLenum value);
Arg I(int64_t value);
Arg F(float value);
Arg D(double value);
Arg B(bool value);

struct Call {
  std::string name;
  std::vector<Arg> args;
  bool operator==(const Call&) const = default;
  std::string ToString() const;
};

// A call as the tests write it: C("glFogf", E(GL_FOG_DENSITY), F(0.5f)).
template <class... A>
Call C(const char* name, A... args) {
  return Call{name, {args...}};
}

// The driver's state when a glBegin was issued.
struct DrawState {
  GLenum mode = 0;
  bool lighting = false;
  bool depthTest = false;
  bool lineStipple = false;
  GLint stippleRepeat = 0;
  GLint stipplePattern = 0;
  GLfloat lineWidth = 0;
  GLint matrixMode = 0;
  GLfloat modelview[16] = {};
};

// Forgets everything recorded so far.
void Clear();
const std::vector<Call>& Calls();
const std::vector<DrawState>& Draws();
// Puts a marker of the test's own (for example "OnPaint") into the sequence.
void Mark(const char* name);

// The name of a GL enumeration value used by a frame, or its value in hex.
std::string EnumName(GLenum value);

}  // namespace glrec
