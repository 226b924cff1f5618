// The recording side of the GL call recorder: the test program defines each
// recorded GL, GLU and GLX entry point itself and exports it, so that the
// components' calls (from their shared libraries, or from the program when
// they are linked in statically) reach it before the driver's; each records
// its call and forwards to the driver's own entry point, the next definition
// of the name after the program's (dlsym with RTLD_NEXT). The list of recorded
// names in CMakeLists.txt and the wrappers here must match; a test there
// checks that the components reference no GL entry point left unwrapped.
#include "tests/gl_calls/gl_recorder.h"

#include <GL/glu.h>
#include <GL/glx.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace glrec {
namespace {
// Keeps an in-memory log of the wrapped GL, GLU and GLX calls while the driver still carries them
// out. A wrapper turns its parameters into typed Arg values with E, I, F, D or B, hands them to
// Record, and then forwards to its __real_ twin. Entries go into g_calls in call order, and
// glBegin also adds a snapshot of driver state to g_draws. Both vectors are shared by the whole
// process and grow until Clear empties them, so a reader clears first, runs the code to observe,
// then looks at Calls and Draws.
std::vector<Call> g_calls;
std::vector<DrawState> g_draws;

// Copies the bit pattern with memcpy, which avoids the undefined behaviour of reading a float
// through an integer pointer. The 32 bits are zero-extended, so the upper half is 0: 1.0f gives
// 0x3F800000. Signed zeros stay distinct, as 0.0f gives 0 and -0.0f gives 0x80000000.
uint64_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
// Fills the full 64 bits: 1.0 gives 0x3FF0000000000000.
uint64_t DoubleBits(double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}
// Inverse of FloatBits. The narrowing drops the upper half, which is zero for a kFloat argument;
// for another kind the result has no meaning, so callers test the kind first.
float BitsFloat(uint64_t bits) {
  uint32_t u = uint32_t(bits);
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}
// Inverse of DoubleBits, to be used on kDouble arguments.
double BitsDouble(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Takes the arguments by value and moves them in, so a wrapper that builds its own vector can pass
// it without a copy. The name is copied into a std::string and need not outlive the call.
void Record(const char* name, std::vector<Arg> args) { g_calls.push_back(Call{name, std::move(args)}); }

// Reads exactly count floats from values, so count must not exceed what the caller's array holds.
// The values are copied at once, because the caller may reuse its array after the GL call returns.
void Append(std::vector<Arg>& args, const GLfloat* values, int count) {
  for (int i = 0; i < count; ++i) args.push_back(F(values[i]));
}

// A vector call passes a bare pointer, so the length has to come from pname. Reading 4 values for
// a one-value parameter would run past the caller's array.
int LightModelCount(GLenum pname) { return pname == GL_LIGHT_MODEL_AMBIENT ? 4 : 1; }
// Density, start, end and mode are single values; the colour is RGBA.
int FogCount(GLenum pname) { return pname == GL_FOG_COLOR ? 4 : 1; }
// The ambient, diffuse, specular and emission colours take the final return of 4, as does the
// combined GL_AMBIENT_AND_DIFFUSE.
int MaterialCount(GLenum pname) {
  if (pname == GL_SHININESS) return 1;
  if (pname == GL_COLOR_INDEXES) return 3;
  return 4;
}
// The default covers the spot exponent, the spot cutoff and the three attenuation factors, which
// are one value apiece.
int LightCount(GLenum pname) {
  switch (pname) {
    case GL_AMBIENT:
    case GL_DIFFUSE:
    case GL_SPECULAR:
    case GL_POSITION:
      return 4;
    case GL_SPOT_DIRECTION:
      return 3;
    default:
      return 1;
  }
}
}  // namespace

// Kinds are compared first, so I(1) and B(true) differ although both store 1. Comparing bits
// instead of numbers makes 0 and -0 unequal, which lets a test notice a lost or added sign.
bool Arg::operator==(const Arg& other) const {
  if (kind != other.kind) return false;
  // NaNs can differ in sign and payload, for example one computed as 0/0 and one from quiet_NaN,
  // so a plain bit comparison could reject a match.
  if (kind == kFloat && std::isnan(BitsFloat(bits)) && std::isnan(BitsFloat(other.bits))) return true;
  if (kind == kDouble && std::isnan(BitsDouble(bits)) && std::isnan(BitsDouble(other.bits))) return true;
  return bits == other.bits;
}

// Gives the text used in failure listings. Nine significant digits tell two different floats apart
// and 17 do so for doubles: F(0.2f) prints 0.200000003f and D(0.1f) prints 0.10000000149011612, so
// a value widened from float can be recognised.
std::string Arg::ToString() const {
  char buf[64];
  switch (kind) {
    case kEnum:
      return EnumName(GLenum(bits));
    case kInt:
      // The cast back to signed undoes the conversion in I: -1 is stored as all one bits and
      // prints as -1.
      std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(int64_t(bits)));
      return buf;
    case kFloat:
      std::snprintf(buf, sizeof buf, "%.9gf", double(BitsFloat(bits)));
      return buf;
    case kDouble:
      std::snprintf(buf, sizeof buf, "%.17g", BitsDouble(bits));
      return buf;
    case kBool:
      return bits ? "true" : "false";
  }
  // Reached when kind holds a value that is not one of the enumerators.
  return "?";
}

// Joins the arguments with commas inside parentheses: C("glLineStipple", I(10), I(0x5555)) reads
// glLineStipple(10, 21845).
std::string Call::ToString() const {
  std::string s = name + "(";
  for (size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + args[i].ToString();
  return s + ")";
}

Arg E(GLenum value) { return {Arg::kEnum, value}; }
// Negative values wrap modulo 2^64, which keeps them distinct and reversible. Bit masks and window
// ids are also recorded with this kind.
Arg I(int64_t value) { return {Arg::kInt, uint64_t(value)}; }
Arg F(float value) { return {Arg::kFloat, FloatBits(value)}; }
// A float argument is widened exactly, so D(0.1f) is not equal to D(0.1).
Arg D(double value) { return {Arg::kDouble, DoubleBits(value)}; }
Arg B(bool value) { return {Arg::kBool, value ? 1u : 0u}; }

// Empties both logs together, so the first entry of Draws keeps matching the first glBegin in
// Calls.
void Clear() {
  g_calls.clear();
  g_draws.clear();
}
// Returns the live log, not a copy: later wrapped calls append to it and may move its elements, so
// copy what must survive them.
const std::vector<Call>& Calls() { return g_calls; }
const std::vector<DrawState>& Draws() { return g_draws; }
// Adds an entry without arguments and makes no GL call. It compares equal to C with the same name,
// so an expected list can hold it like a real call.
void Mark(const char* name) { Record(name, {}); }

// The table is built once, on the first call. GL gives several names to some numbers, and the one
// listed here wins: 0 prints as GL_POINTS even where a call meant GL_NONE.
std::string EnumName(GLenum value) {
  static const std::map<GLenum, const char*> names = {
#define N(e) {e, #e}
      N(GL_POINTS), N(GL_LINES), N(GL_LINE_STRIP), N(GL_TRIANGLES), N(GL_QUADS), N(GL_POLYGON),
      N(GL_FRONT), N(GL_BACK), N(GL_FRONT_AND_BACK), N(GL_POINT_SMOOTH), N(GL_LINE_SMOOTH),
      N(GL_LINE_STIPPLE), N(GL_POLYGON_SMOOTH), N(GL_CULL_FACE), N(GL_LIGHTING), N(GL_LIGHT_MODEL_AMBIENT),
      N(GL_COLOR_MATERIAL), N(GL_FOG), N(GL_FOG_DENSITY), N(GL_FOG_START), N(GL_FOG_END), N(GL_FOG_MODE),
      N(GL_FOG_COLOR), N(GL_DEPTH_TEST), N(GL_DITHER), N(GL_PERSPECTIVE_CORRECTION_HINT), N(GL_FOG_HINT),
      N(GL_DONT_CARE), N(GL_FASTEST), N(GL_NICEST), N(GL_AMBIENT), N(GL_DIFFUSE), N(GL_SPECULAR),
      N(GL_POSITION), N(GL_EMISSION), N(GL_SHININESS), N(GL_MODELVIEW), N(GL_PROJECTION), N(GL_POINT),
      N(GL_LINE), N(GL_FILL), N(GL_FLAT), N(GL_SMOOTH), N(GL_EXP), N(GL_EXP2), N(GL_LINEAR),
      N(GL_LIGHT0), N(GL_LIGHT1), N(GL_LIGHT2), N(GL_LIGHT3), N(GL_LIGHT4), N(GL_LIGHT5), N(GL_LIGHT6),
      N(GL_LIGHT7),
#undef N
  };
  auto it = names.find(value);
  if (it != names.end()) return it->second;
  char buf[16];
  // Values outside the table still print readably: GL_MULTISAMPLE appears as 0x809D. Eight hex
  // digits, the prefix and the terminator fit in the buffer.
  std::snprintf(buf, sizeof buf, "0x%04X", value);
  return buf;
}

}  // namespace glrec

using glrec::B;
using glrec::D;
using glrec::E;
using glrec::F;
using glrec::I;
using glrec::Record;

// The driver's definition of fn, looked up once.
#define REAL(fn)                                                                              \
  ([] {                                                                                       \
    static const auto real = reinterpret_cast<decltype(&::fn)>(glrec::NextDefinition(#fn)); \
    return real;                                                                              \
  }())

namespace glrec {
namespace {
void* NextDefinition(const char* name) {
  void* real = dlsym(RTLD_NEXT, name);
  if (!real) {
    std::fprintf(stderr, "gl_recorder: no %s after the program's (%s)\n", name, dlerror());
    std::abort();
  }
  return real;
}
}  // namespace
}  // namespace glrec

// Exported from the program (ENABLE_EXPORTS), whatever the visibility preset.
#pragma GCC visibility push(default)
extern "C" {

void glClear(GLbitfield mask) {
  Record("glClear", {I(mask)});
  REAL(glClear)(mask);
}
void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
  Record("glClearColor", {F(r), F(g), F(b), F(a)});
  REAL(glClearColor)(r, g, b, a);
}
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
  Record("glViewport", {I(x), I(y), I(w), I(h)});
  REAL(glViewport)(x, y, w, h);
}
void glMatrixMode(GLenum mode) {
  Record("glMatrixMode", {E(mode)});
  REAL(glMatrixMode)(mode);
}
void glLoadIdentity() {
  Record("glLoadIdentity", {});
  REAL(glLoadIdentity)();
}
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  Record("gluPerspective", {D(fovy), D(aspect), D(zNear), D(zFar)});
  REAL(gluPerspective)(fovy, aspect, zNear, zFar);
}
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  Record("glTranslatef", {F(x), F(y), F(z)});
  REAL(glTranslatef)(x, y, z);
}
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  Record("glRotatef", {F(angle), F(x), F(y), F(z)});
  REAL(glRotatef)(angle, x, y, z);
}
void glEnable(GLenum cap) {
  Record("glEnable", {E(cap)});
  REAL(glEnable)(cap);
}
void glDisable(GLenum cap) {
  Record("glDisable", {E(cap)});
  REAL(glDisable)(cap);
}
void glCullFace(GLenum mode) {
  Record("glCullFace", {E(mode)});
  REAL(glCullFace)(mode);
}
void glHint(GLenum target, GLenum mode) {
  Record("glHint", {E(target), E(mode)});
  REAL(glHint)(target, mode);
}
void glPolygonMode(GLenum face, GLenum mode) {
  Record("glPolygonMode", {E(face), E(mode)});
  REAL(glPolygonMode)(face, mode);
}
void glShadeModel(GLenum mode) {
  Record("glShadeModel", {E(mode)});
  REAL(glShadeModel)(mode);
}
void glLightModelfv(GLenum pname, const GLfloat* params) {
  std::vector<glrec::Arg> args{E(pname)};
  glrec::Append(args, params, glrec::LightModelCount(pname));
  Record("glLightModelfv", std::move(args));
  REAL(glLightModelfv)(pname, params);
}
void glFogi(GLenum pname, GLint param) {
  // The fog mode is an enumeration passed as an integer.
  Record("glFogi", {E(pname), pname == GL_FOG_MODE ? E(GLenum(param)) : I(param)});
  REAL(glFogi)(pname, param);
}
void glFogf(GLenum pname, GLfloat param) {
  Record("glFogf", {E(pname), F(param)});
  REAL(glFogf)(pname, param);
}
void glFogfv(GLenum pname, const GLfloat* params) {
  std::vector<glrec::Arg> args{E(pname)};
  glrec::Append(args, params, glrec::FogCount(pname));
  Record("glFogfv", std::move(args));
  REAL(glFogfv)(pname, params);
}
void glPushMatrix() {
  Record("glPushMatrix", {});
  REAL(glPushMatrix)();
}
void glPopMatrix() {
  Record("glPopMatrix", {});
  REAL(glPopMatrix)();
}
void glLineWidth(GLfloat width) {
  Record("glLineWidth", {F(width)});
  REAL(glLineWidth)(width);
}
void glLineStipple(GLint factor, GLushort pattern) {
  Record("glLineStipple", {I(factor), I(pattern)});
  REAL(glLineStipple)(factor, pattern);
}
// Queries of the context's version and flags (not issued at defaults).
const GLubyte* glGetString(GLenum name) {
  Record("glGetString", {E(name)});
  return REAL(glGetString)(name);
}
void glGetIntegerv(GLenum name, GLint* out) {
  Record("glGetIntegerv", {E(name)});
  REAL(glGetIntegerv)(name, out);
}
void glBegin(GLenum mode) {
  Record("glBegin", {E(mode)});
  // State queries are not allowed between glBegin and glEnd: take them first.
  glrec::DrawState s;
  s.mode = mode;
  s.lighting = glIsEnabled(GL_LIGHTING);
  s.depthTest = glIsEnabled(GL_DEPTH_TEST);
  s.lineStipple = glIsEnabled(GL_LINE_STIPPLE);
  REAL(glGetIntegerv)(GL_LINE_STIPPLE_REPEAT, &s.stippleRepeat);
  REAL(glGetIntegerv)(GL_LINE_STIPPLE_PATTERN, &s.stipplePattern);
  glGetFloatv(GL_LINE_WIDTH, &s.lineWidth);
  REAL(glGetIntegerv)(GL_MATRIX_MODE, &s.matrixMode);
  glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
  glrec::g_draws.push_back(s);
  REAL(glBegin)(mode);
}
void glEnd() {
  Record("glEnd", {});
  REAL(glEnd)();
}
void glColor3f(GLfloat r, GLfloat g, GLfloat b) {
  Record("glColor3f", {F(r), F(g), F(b)});
  REAL(glColor3f)(r, g, b);
}
void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  Record("glColor4f", {F(r), F(g), F(b), F(a)});
  REAL(glColor4f)(r, g, b, a);
}
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  Record("glVertex3f", {F(x), F(y), F(z)});
  REAL(glVertex3f)(x, y, z);
}
void glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
  Record("glNormal3f", {F(x), F(y), F(z)});
  REAL(glNormal3f)(x, y, z);
}
void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
  std::vector<glrec::Arg> args{E(face), E(pname)};
  glrec::Append(args, params, glrec::MaterialCount(pname));
  Record("glMaterialfv", std::move(args));
  REAL(glMaterialfv)(face, pname, params);
}
void glMateriali(GLenum face, GLenum pname, GLint param) {
  Record("glMateriali", {E(face), E(pname), I(param)});
  REAL(glMateriali)(face, pname, param);
}
void glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
  std::vector<glrec::Arg> args{E(light), E(pname)};
  glrec::Append(args, params, glrec::LightCount(pname));
  Record("glLightfv", std::move(args));
  REAL(glLightfv)(light, pname, params);
}
// The platform's bind and swap, recorded with the window they address
// (0 when unbinding) so a frame's sequence shows its start and its end.
void glPushClientAttrib(GLbitfield mask) {
  Record("glPushClientAttrib", {I(mask)});
  REAL(glPushClientAttrib)(mask);
}
void glPopClientAttrib() {
  Record("glPopClientAttrib", {});
  REAL(glPopClientAttrib)();
}
// A world's drawing: attributes, vertex arrays (recorded without their
// addresses), lights, materials and transforms.
void glPushAttrib(GLbitfield mask) {
  Record("glPushAttrib", {I(mask)});
  REAL(glPushAttrib)(mask);
}
void glPopAttrib() {
  Record("glPopAttrib", {});
  REAL(glPopAttrib)();
}
void glEnableClientState(GLenum array) {
  Record("glEnableClientState", {E(array)});
  REAL(glEnableClientState)(array);
}
void glDisableClientState(GLenum array) {
  Record("glDisableClientState", {E(array)});
  REAL(glDisableClientState)(array);
}
void glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  Record("glVertexPointer", {I(size), E(type), I(stride)});
  REAL(glVertexPointer)(size, type, stride, pointer);
}
void glNormalPointer(GLenum type, GLsizei stride, const void* pointer) {
  Record("glNormalPointer", {E(type), I(stride)});
  REAL(glNormalPointer)(type, stride, pointer);
}
void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  Record("glDrawElements", {E(mode), I(count), E(type)});
  REAL(glDrawElements)(mode, count, type, indices);
}
void glLightf(GLenum light, GLenum pname, GLfloat param) {
  Record("glLightf", {E(light), E(pname), F(param)});
  REAL(glLightf)(light, pname, param);
}
void glMaterialf(GLenum face, GLenum pname, GLfloat param) {
  Record("glMaterialf", {E(face), E(pname), F(param)});
  REAL(glMaterialf)(face, pname, param);
}
void glMultMatrixf(const GLfloat* m) {
  std::vector<glrec::Arg> args;
  glrec::Append(args, m, 16);
  Record("glMultMatrixf", std::move(args));
  REAL(glMultMatrixf)(m);
}
void glScalef(GLfloat x, GLfloat y, GLfloat z) {
  Record("glScalef", {F(x), F(y), F(z)});
  REAL(glScalef)(x, y, z);
}
void glGenTextures(GLsizei n, GLuint* names) {
  Record("glGenTextures", {I(n)});
  REAL(glGenTextures)(n, names);
}
void glDeleteTextures(GLsizei n, const GLuint* names) {
  Record("glDeleteTextures", {I(n)});
  REAL(glDeleteTextures)(n, names);
}
void glBindTexture(GLenum target, GLuint name) {
  Record("glBindTexture", {E(target)});
  REAL(glBindTexture)(target, name);
}
void glTexParameteri(GLenum target, GLenum pname, GLint param) {
  Record("glTexParameteri", {E(target), E(pname), I(param)});
  REAL(glTexParameteri)(target, pname, param);
}
void glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
                         GLenum format, GLenum type, const void* pixels) {
  Record("glTexImage2D", {E(target), I(level), I(internal), I(w), I(h), I(border), E(format), E(type)});
  REAL(glTexImage2D)(target, level, internal, w, h, border, format, type, pixels);
}
void glTexEnvi(GLenum target, GLenum pname, GLint param) {
  Record("glTexEnvi", {E(target), E(pname), I(param)});
  REAL(glTexEnvi)(target, pname, param);
}
void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  Record("glTexCoordPointer", {I(size), E(type), I(stride)});
  REAL(glTexCoordPointer)(size, type, stride, pointer);
}
// Labels: blending, depth, client arrays drawn, the pixel projection and
// texture updates.
void glBlendFunc(GLenum src, GLenum dst) {
  Record("glBlendFunc", {E(src), E(dst)});
  REAL(glBlendFunc)(src, dst);
}
void glColorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  Record("glColorPointer", {I(size), E(type), I(stride)});
  REAL(glColorPointer)(size, type, stride, pointer);
}
void glDepthFunc(GLenum func) {
  Record("glDepthFunc", {E(func)});
  REAL(glDepthFunc)(func);
}
void glDepthMask(GLboolean flag) {
  Record("glDepthMask", {B(flag != 0)});
  REAL(glDepthMask)(flag);
}
void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  Record("glDrawArrays", {E(mode), I(first), I(count)});
  REAL(glDrawArrays)(mode, first, count);
}
void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
  Record("glOrtho", {D(l), D(r), D(b), D(t), D(n), D(f)});
  REAL(glOrtho)(l, r, b, t, n, f);
}
void glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                            GLenum type, const void* pixels) {
  Record("glTexSubImage2D", {E(target), I(level), I(x), I(y), I(w), I(h), E(format), E(type)});
  REAL(glTexSubImage2D)(target, level, x, y, w, h, format, type, pixels);
}
void glPixelStorei(GLenum pname, GLint param) {
  Record("glPixelStorei", {E(pname), I(param)});
  REAL(glPixelStorei)(pname, param);
}
void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                         void* pixels) {
  Record("glReadPixels", {I(x), I(y), I(width), I(height), E(format), E(type)});
  REAL(glReadPixels)(x, y, width, height, format, type, pixels);
}
Bool glXMakeCurrent(Display* display, GLXDrawable drawable, GLXContext context) {
  Record("glXMakeCurrent", {I(int64_t(drawable)), B(context != nullptr)});
  return REAL(glXMakeCurrent)(display, drawable, context);
}
void glXSwapBuffers(Display* display, GLXDrawable drawable) {
  Record("glXSwapBuffers", {I(int64_t(drawable))});
  REAL(glXSwapBuffers)(display, drawable);
}
}  // extern "C"
#pragma GCC visibility pop
