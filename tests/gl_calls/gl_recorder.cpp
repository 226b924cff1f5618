// The __wrap_ side of the GL call recorder: each wrapper records its call and
// forwards to __real_, the driver's own entry point. The list of wrapped
// names in CMakeLists.txt and the wrappers here must match; a test there
// checks that the components reference no GL entry point left unwrapped.
#include "tests/gl_calls/gl_recorder.h"

#include <GL/glu.h>
#include <GL/glx.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace glrec {
namespace {
std::vector<Call> g_calls;
std::vector<DrawState> g_draws;

uint64_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
uint64_t DoubleBits(double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}
float BitsFloat(uint64_t bits) {
  uint32_t u = uint32_t(bits);
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}
double BitsDouble(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

void Record(const char* name, std::vector<Arg> args) { g_calls.push_back(Call{name, std::move(args)}); }

void Append(std::vector<Arg>& args, const GLfloat* values, int count) {
  for (int i = 0; i < count; ++i) args.push_back(F(values[i]));
}

int LightModelCount(GLenum pname) { return pname == GL_LIGHT_MODEL_AMBIENT ? 4 : 1; }
int FogCount(GLenum pname) { return pname == GL_FOG_COLOR ? 4 : 1; }
int MaterialCount(GLenum pname) {
  if (pname == GL_SHININESS) return 1;
  if (pname == GL_COLOR_INDEXES) return 3;
  return 4;
}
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

bool Arg::operator==(const Arg& other) const {
  if (kind != other.kind) return false;
  if (kind == kFloat && std::isnan(BitsFloat(bits)) && std::isnan(BitsFloat(other.bits))) return true;
  if (kind == kDouble && std::isnan(BitsDouble(bits)) && std::isnan(BitsDouble(other.bits))) return true;
  return bits == other.bits;
}

std::string Arg::ToString() const {
  char buf[64];
  switch (kind) {
    case kEnum:
      return EnumName(GLenum(bits));
    case kInt:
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
  return "?";
}

std::string Call::ToString() const {
  std::string s = name + "(";
  for (size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + args[i].ToString();
  return s + ")";
}

Arg E(GLenum value) { return {Arg::kEnum, value}; }
Arg I(int64_t value) { return {Arg::kInt, uint64_t(value)}; }
Arg F(float value) { return {Arg::kFloat, FloatBits(value)}; }
Arg D(double value) { return {Arg::kDouble, DoubleBits(value)}; }
Arg B(bool value) { return {Arg::kBool, value ? 1u : 0u}; }

void Clear() {
  g_calls.clear();
  g_draws.clear();
}
const std::vector<Call>& Calls() { return g_calls; }
const std::vector<DrawState>& Draws() { return g_draws; }
void Mark(const char* name) { Record(name, {}); }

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

extern "C" {
void __real_glClear(GLbitfield);
const GLubyte* __real_glGetString(GLenum);
void __real_glGetIntegerv(GLenum, GLint*);
void __real_glClearColor(GLclampf, GLclampf, GLclampf, GLclampf);
void __real_glViewport(GLint, GLint, GLsizei, GLsizei);
void __real_glMatrixMode(GLenum);
void __real_glLoadIdentity();
void __real_gluPerspective(GLdouble, GLdouble, GLdouble, GLdouble);
void __real_glTranslatef(GLfloat, GLfloat, GLfloat);
void __real_glRotatef(GLfloat, GLfloat, GLfloat, GLfloat);
void __real_glEnable(GLenum);
void __real_glDisable(GLenum);
void __real_glCullFace(GLenum);
void __real_glHint(GLenum, GLenum);
void __real_glPolygonMode(GLenum, GLenum);
void __real_glShadeModel(GLenum);
void __real_glLightModelfv(GLenum, const GLfloat*);
void __real_glFogi(GLenum, GLint);
void __real_glFogf(GLenum, GLfloat);
void __real_glFogfv(GLenum, const GLfloat*);
void __real_glPushMatrix();
void __real_glPopMatrix();
void __real_glLineWidth(GLfloat);
void __real_glLineStipple(GLint, GLushort);
void __real_glBegin(GLenum);
void __real_glEnd();
void __real_glColor3f(GLfloat, GLfloat, GLfloat);
void __real_glColor4f(GLfloat, GLfloat, GLfloat, GLfloat);
void __real_glVertex3f(GLfloat, GLfloat, GLfloat);
void __real_glNormal3f(GLfloat, GLfloat, GLfloat);
void __real_glMaterialfv(GLenum, GLenum, const GLfloat*);
void __real_glMateriali(GLenum, GLenum, GLint);
void __real_glLightfv(GLenum, GLenum, const GLfloat*);
void __real_glPushClientAttrib(GLbitfield);
void __real_glPopClientAttrib();
void __real_glPixelStorei(GLenum, GLint);
void __real_glReadPixels(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
void __real_glPushAttrib(GLbitfield);
void __real_glPopAttrib();
void __real_glEnableClientState(GLenum);
void __real_glDisableClientState(GLenum);
void __real_glVertexPointer(GLint, GLenum, GLsizei, const void*);
void __real_glNormalPointer(GLenum, GLsizei, const void*);
void __real_glDrawElements(GLenum, GLsizei, GLenum, const void*);
void __real_glLightf(GLenum, GLenum, GLfloat);
void __real_glMaterialf(GLenum, GLenum, GLfloat);
void __real_glMultMatrixf(const GLfloat*);
void __real_glScalef(GLfloat, GLfloat, GLfloat);
void __real_glGenTextures(GLsizei, GLuint*);
void __real_glDeleteTextures(GLsizei, const GLuint*);
void __real_glBindTexture(GLenum, GLuint);
void __real_glTexParameteri(GLenum, GLenum, GLint);
void __real_glTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
void __real_glTexEnvi(GLenum, GLenum, GLint);
void __real_glTexCoordPointer(GLint, GLenum, GLsizei, const void*);
void __real_glBlendFunc(GLenum, GLenum);
void __real_glColorPointer(GLint, GLenum, GLsizei, const void*);
void __real_glDepthFunc(GLenum);
void __real_glDepthMask(GLboolean);
void __real_glDrawArrays(GLenum, GLint, GLsizei);
void __real_glOrtho(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble);
void __real_glTexSubImage2D(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*);
Bool __real_glXMakeCurrent(Display*, GLXDrawable, GLXContext);
void __real_glXSwapBuffers(Display*, GLXDrawable);

void __wrap_glClear(GLbitfield mask) {
  Record("glClear", {I(mask)});
  __real_glClear(mask);
}
void __wrap_glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
  Record("glClearColor", {F(r), F(g), F(b), F(a)});
  __real_glClearColor(r, g, b, a);
}
void __wrap_glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
  Record("glViewport", {I(x), I(y), I(w), I(h)});
  __real_glViewport(x, y, w, h);
}
void __wrap_glMatrixMode(GLenum mode) {
  Record("glMatrixMode", {E(mode)});
  __real_glMatrixMode(mode);
}
void __wrap_glLoadIdentity() {
  Record("glLoadIdentity", {});
  __real_glLoadIdentity();
}
void __wrap_gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  Record("gluPerspective", {D(fovy), D(aspect), D(zNear), D(zFar)});
  __real_gluPerspective(fovy, aspect, zNear, zFar);
}
void __wrap_glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  Record("glTranslatef", {F(x), F(y), F(z)});
  __real_glTranslatef(x, y, z);
}
void __wrap_glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  Record("glRotatef", {F(angle), F(x), F(y), F(z)});
  __real_glRotatef(angle, x, y, z);
}
void __wrap_glEnable(GLenum cap) {
  Record("glEnable", {E(cap)});
  __real_glEnable(cap);
}
void __wrap_glDisable(GLenum cap) {
  Record("glDisable", {E(cap)});
  __real_glDisable(cap);
}
void __wrap_glCullFace(GLenum mode) {
  Record("glCullFace", {E(mode)});
  __real_glCullFace(mode);
}
void __wrap_glHint(GLenum target, GLenum mode) {
  Record("glHint", {E(target), E(mode)});
  __real_glHint(target, mode);
}
void __wrap_glPolygonMode(GLenum face, GLenum mode) {
  Record("glPolygonMode", {E(face), E(mode)});
  __real_glPolygonMode(face, mode);
}
void __wrap_glShadeModel(GLenum mode) {
  Record("glShadeModel", {E(mode)});
  __real_glShadeModel(mode);
}
void __wrap_glLightModelfv(GLenum pname, const GLfloat* params) {
  std::vector<glrec::Arg> args{E(pname)};
  glrec::Append(args, params, glrec::LightModelCount(pname));
  Record("glLightModelfv", std::move(args));
  __real_glLightModelfv(pname, params);
}
void __wrap_glFogi(GLenum pname, GLint param) {
  // The fog mode is an enumeration passed as an integer.
  Record("glFogi", {E(pname), pname == GL_FOG_MODE ? E(GLenum(param)) : I(param)});
  __real_glFogi(pname, param);
}
void __wrap_glFogf(GLenum pname, GLfloat param) {
  Record("glFogf", {E(pname), F(param)});
  __real_glFogf(pname, param);
}
void __wrap_glFogfv(GLenum pname, const GLfloat* params) {
  std::vector<glrec::Arg> args{E(pname)};
  glrec::Append(args, params, glrec::FogCount(pname));
  Record("glFogfv", std::move(args));
  __real_glFogfv(pname, params);
}
void __wrap_glPushMatrix() {
  Record("glPushMatrix", {});
  __real_glPushMatrix();
}
void __wrap_glPopMatrix() {
  Record("glPopMatrix", {});
  __real_glPopMatrix();
}
void __wrap_glLineWidth(GLfloat width) {
  Record("glLineWidth", {F(width)});
  __real_glLineWidth(width);
}
void __wrap_glLineStipple(GLint factor, GLushort pattern) {
  Record("glLineStipple", {I(factor), I(pattern)});
  __real_glLineStipple(factor, pattern);
}
// Queries of the context's version and flags (not issued at defaults).
const GLubyte* __wrap_glGetString(GLenum name) {
  Record("glGetString", {E(name)});
  return __real_glGetString(name);
}
void __wrap_glGetIntegerv(GLenum name, GLint* out) {
  Record("glGetIntegerv", {E(name)});
  __real_glGetIntegerv(name, out);
}
void __wrap_glBegin(GLenum mode) {
  Record("glBegin", {E(mode)});
  // State queries are not allowed between glBegin and glEnd: take them first.
  glrec::DrawState s;
  s.mode = mode;
  s.lighting = glIsEnabled(GL_LIGHTING);
  s.depthTest = glIsEnabled(GL_DEPTH_TEST);
  s.lineStipple = glIsEnabled(GL_LINE_STIPPLE);
  __real_glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &s.stippleRepeat);
  __real_glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &s.stipplePattern);
  glGetFloatv(GL_LINE_WIDTH, &s.lineWidth);
  __real_glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
  glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
  glrec::g_draws.push_back(s);
  __real_glBegin(mode);
}
void __wrap_glEnd() {
  Record("glEnd", {});
  __real_glEnd();
}
void __wrap_glColor3f(GLfloat r, GLfloat g, GLfloat b) {
  Record("glColor3f", {F(r), F(g), F(b)});
  __real_glColor3f(r, g, b);
}
void __wrap_glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  Record("glColor4f", {F(r), F(g), F(b), F(a)});
  __real_glColor4f(r, g, b, a);
}
void __wrap_glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  Record("glVertex3f", {F(x), F(y), F(z)});
  __real_glVertex3f(x, y, z);
}
void __wrap_glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
  Record("glNormal3f", {F(x), F(y), F(z)});
  __real_glNormal3f(x, y, z);
}
void __wrap_glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
  std::vector<glrec::Arg> args{E(face), E(pname)};
  glrec::Append(args, params, glrec::MaterialCount(pname));
  Record("glMaterialfv", std::move(args));
  __real_glMaterialfv(face, pname, params);
}
void __wrap_glMateriali(GLenum face, GLenum pname, GLint param) {
  Record("glMateriali", {E(face), E(pname), I(param)});
  __real_glMateriali(face, pname, param);
}
void __wrap_glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
  std::vector<glrec::Arg> args{E(light), E(pname)};
  glrec::Append(args, params, glrec::LightCount(pname));
  Record("glLightfv", std::move(args));
  __real_glLightfv(light, pname, params);
}
// The platform's bind and swap, recorded with the window they address
// (0 when unbinding) so a frame's sequence shows its start and its end.
void __wrap_glPushClientAttrib(GLbitfield mask) {
  Record("glPushClientAttrib", {I(mask)});
  __real_glPushClientAttrib(mask);
}
void __wrap_glPopClientAttrib() {
  Record("glPopClientAttrib", {});
  __real_glPopClientAttrib();
}
// A world's drawing: attributes, vertex arrays (recorded without their
// addresses), lights, materials and transforms.
void __wrap_glPushAttrib(GLbitfield mask) {
  Record("glPushAttrib", {I(mask)});
  __real_glPushAttrib(mask);
}
void __wrap_glPopAttrib() {
  Record("glPopAttrib", {});
  __real_glPopAttrib();
}
void __wrap_glEnableClientState(GLenum array) {
  Record("glEnableClientState", {E(array)});
  __real_glEnableClientState(array);
}
void __wrap_glDisableClientState(GLenum array) {
  Record("glDisableClientState", {E(array)});
  __real_glDisableClientState(array);
}
void __wrap_glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  Record("glVertexPointer", {I(size), E(type), I(stride)});
  __real_glVertexPointer(size, type, stride, pointer);
}
void __wrap_glNormalPointer(GLenum type, GLsizei stride, const void* pointer) {
  Record("glNormalPointer", {E(type), I(stride)});
  __real_glNormalPointer(type, stride, pointer);
}
void __wrap_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  Record("glDrawElements", {E(mode), I(count), E(type)});
  __real_glDrawElements(mode, count, type, indices);
}
void __wrap_glLightf(GLenum light, GLenum pname, GLfloat param) {
  Record("glLightf", {E(light), E(pname), F(param)});
  __real_glLightf(light, pname, param);
}
void __wrap_glMaterialf(GLenum face, GLenum pname, GLfloat param) {
  Record("glMaterialf", {E(face), E(pname), F(param)});
  __real_glMaterialf(face, pname, param);
}
void __wrap_glMultMatrixf(const GLfloat* m) {
  std::vector<glrec::Arg> args;
  glrec::Append(args, m, 16);
  Record("glMultMatrixf", std::move(args));
  __real_glMultMatrixf(m);
}
void __wrap_glScalef(GLfloat x, GLfloat y, GLfloat z) {
  Record("glScalef", {F(x), F(y), F(z)});
  __real_glScalef(x, y, z);
}
void __wrap_glGenTextures(GLsizei n, GLuint* names) {
  Record("glGenTextures", {I(n)});
  __real_glGenTextures(n, names);
}
void __wrap_glDeleteTextures(GLsizei n, const GLuint* names) {
  Record("glDeleteTextures", {I(n)});
  __real_glDeleteTextures(n, names);
}
void __wrap_glBindTexture(GLenum target, GLuint name) {
  Record("glBindTexture", {E(target)});
  __real_glBindTexture(target, name);
}
void __wrap_glTexParameteri(GLenum target, GLenum pname, GLint param) {
  Record("glTexParameteri", {E(target), E(pname), I(param)});
  __real_glTexParameteri(target, pname, param);
}
void __wrap_glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
                         GLenum format, GLenum type, const void* pixels) {
  Record("glTexImage2D", {E(target), I(level), I(internal), I(w), I(h), I(border), E(format), E(type)});
  __real_glTexImage2D(target, level, internal, w, h, border, format, type, pixels);
}
void __wrap_glTexEnvi(GLenum target, GLenum pname, GLint param) {
  Record("glTexEnvi", {E(target), E(pname), I(param)});
  __real_glTexEnvi(target, pname, param);
}
void __wrap_glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  Record("glTexCoordPointer", {I(size), E(type), I(stride)});
  __real_glTexCoordPointer(size, type, stride, pointer);
}
// Labels: blending, depth, client arrays drawn, the pixel projection and
// texture updates.
void __wrap_glBlendFunc(GLenum src, GLenum dst) {
  Record("glBlendFunc", {E(src), E(dst)});
  __real_glBlendFunc(src, dst);
}
void __wrap_glColorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  Record("glColorPointer", {I(size), E(type), I(stride)});
  __real_glColorPointer(size, type, stride, pointer);
}
void __wrap_glDepthFunc(GLenum func) {
  Record("glDepthFunc", {E(func)});
  __real_glDepthFunc(func);
}
void __wrap_glDepthMask(GLboolean flag) {
  Record("glDepthMask", {B(flag != 0)});
  __real_glDepthMask(flag);
}
void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  Record("glDrawArrays", {E(mode), I(first), I(count)});
  __real_glDrawArrays(mode, first, count);
}
void __wrap_glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
  Record("glOrtho", {D(l), D(r), D(b), D(t), D(n), D(f)});
  __real_glOrtho(l, r, b, t, n, f);
}
void __wrap_glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                            GLenum type, const void* pixels) {
  Record("glTexSubImage2D", {E(target), I(level), I(x), I(y), I(w), I(h), E(format), E(type)});
  __real_glTexSubImage2D(target, level, x, y, w, h, format, type, pixels);
}
void __wrap_glPixelStorei(GLenum pname, GLint param) {
  Record("glPixelStorei", {E(pname), I(param)});
  __real_glPixelStorei(pname, param);
}
void __wrap_glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                         void* pixels) {
  Record("glReadPixels", {I(x), I(y), I(width), I(height), E(format), E(type)});
  __real_glReadPixels(x, y, width, height, format, type, pixels);
}
Bool __wrap_glXMakeCurrent(Display* display, GLXDrawable drawable, GLXContext context) {
  Record("glXMakeCurrent", {I(int64_t(drawable)), B(context != nullptr)});
  return __real_glXMakeCurrent(display, drawable, context);
}
void __wrap_glXSwapBuffers(Display* display, GLXDrawable drawable) {
  Record("glXSwapBuffers", {I(int64_t(drawable))});
  __real_glXSwapBuffers(display, drawable);
}
}  // extern "C"
