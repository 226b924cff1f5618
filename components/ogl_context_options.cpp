// The rendering options both GL views share: their setters and checks, the
// context request, what the driver says a context is, and its debug output.
#include "components/ogl_context_options.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "framework/core/exceptions.h"
#include "framework/core/exception_report.h"
#include "platform/platform.h"

namespace {
const char* const kContextProfileNames[] = {"cpCompatibility", "cpCore"};
const char* const kContextAPINames[] = {"caOpenGL", "caOpenGLES"};

// Called by the driver, through its C frames: nothing may raise out of it.
void APIENTRY ForwardDebugMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                  const GLchar* message, const void* receiver) {
  RunReporting(nullptr, [&] {
    std::string text = length >= 0 ? std::string(message, size_t(length)) : std::string(message);
    static_cast<ogl_options::DebugReceiver*>(const_cast<void*>(receiver))->DebugMessage(source, type, id, severity,
                                                                                        text);
  });
}
}  // namespace

const TEnumInfo kContextProfileInfo{"TContextProfile", kContextProfileNames};
const TEnumInfo kContextAPIInfo{"TContextAPI", kContextAPINames};

namespace ogl_options {

int MaxMinorVersion(int major) {
  switch (major) {
    case 0: return 0;
    case 1: return 5;
    case 2: return 1;
    case 3: return 3;
    case 4: return 6;
  }
  // With -1 as the upper bound, CheckRange's range 0..-1 is empty and refuses every minor version.
  return -1;
}

void CheckRange(const std::string& who, const char* property, int value, int low, int high) {
  if (value >= low && value <= high) return;
  throw ERangeError(who + "." + property + ": " + std::to_string(value) + " is out of range (" +
                    std::to_string(low) + ".." + std::to_string(high) + ")");
}

ContextInfo QueryCurrentContext() {
  ContextInfo info;
  const GLubyte* version = glGetString(GL_VERSION);
  // "4.5 (Core Profile) Mesa ...", or "OpenGL ES 3.2 Mesa ..." ("OpenGL
  // ES-CM 1.1 ..." for ES 1).
  std::string_view text = version ? reinterpret_cast<const char*>(version) : "";
  if (text.starts_with("OpenGL ES")) {
    info.api = caOpenGLES;
    text.remove_prefix(std::min(text.size(), text.find(' ', 9)));
  }
  std::sscanf(std::string(text).c_str(), "%d.%d", &info.major, &info.minor);
  if (info.api == caOpenGLES) {
    // Context flags from ES 3.2 on; ES has no profiles.
    if (info.major * 10 + info.minor >= 32) {
      GLint flags = 0;
      glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
      info.debug = flags & GL_CONTEXT_FLAG_DEBUG_BIT;
    }
    return info;
  }
  if (info.major >= 3) {
    GLint flags = 0;
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    info.debug = flags & GL_CONTEXT_FLAG_DEBUG_BIT;
  }
  if (info.major * 10 + info.minor >= 32) {
    GLint mask = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    info.profile = (mask & GL_CONTEXT_CORE_PROFILE_BIT) ? cpCore : cpCompatibility;
  }
  return info;
}

bool EnableDebugOutput(const ContextInfo& info, DebugReceiver* receiver) {
  if (info.major * 10 + info.minor < 43 && !epoxy_has_gl_extension("GL_KHR_debug")) return false;
  glEnable(GL_DEBUG_OUTPUT);
  glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
  glDebugMessageCallback(&ForwardDebugMessage, receiver);
  return true;
}

}  // namespace ogl_options

// ---- The options ---------------------------------------------------------------

std::string TOGLContextOptions::NameForErrors() const {
  return self_.Name().empty() ? std::string(self_.ClassName()) : self_.Name();
}

// Setting the value already held reports no change, which spares a view the cost of rebuilding its
// context. The field is written first, so RenderingOptionChanged already sees the new value.
template <class T>
void TOGLContextOptions::StoreOption(T& field, T value) {
  if (field == value) return;
  field = value;
  RenderingOptionChanged();
}

void TOGLContextOptions::SetSamples(int value) {
  ogl_options::CheckRange(NameForErrors(), "Samples", value, 0, ogl_options::kMaxBits);
  StoreOption(samples_, value);
}
void TOGLContextOptions::SetSRGB(bool value) { StoreOption(srgb_, value); }
void TOGLContextOptions::SetStencilBits(int value) {
  ogl_options::CheckRange(NameForErrors(), "StencilBits", value, 0, ogl_options::kMaxBits);
  StoreOption(stencilBits_, value);
}
void TOGLContextOptions::SetAlphaBits(int value) {
  ogl_options::CheckRange(NameForErrors(), "AlphaBits", value, 0, ogl_options::kMaxBits);
  StoreOption(alphaBits_, value);
}
void TOGLContextOptions::SetContextAPI(TContextAPI value) {
  if (value != caOpenGL && value != caOpenGLES)
    throw ERangeError(NameForErrors() + ".ContextAPI: " + std::to_string(int(value)) + " is not a TContextAPI");
  StoreOption(contextAPI_, value);
}
void TOGLContextOptions::SetContextMajorVersion(int value) {
  ogl_options::CheckRange(NameForErrors(), "ContextMajorVersion", value, 0, 4);
  StoreOption(contextMajor_, value);
}
void TOGLContextOptions::SetContextMinorVersion(int value) {
  ogl_options::CheckRange(NameForErrors(), "ContextMinorVersion", value, 0,
                          ogl_options::MaxMinorVersion(contextMajor_));
  StoreOption(contextMinor_, value);
}
void TOGLContextOptions::SetContextVersion(int major, int minor) {
  ogl_options::CheckRange(NameForErrors(), "ContextMajorVersion", major, 0, 4);
  ogl_options::CheckRange(NameForErrors(), "ContextMinorVersion", minor, 0, ogl_options::MaxMinorVersion(major));
  if (major == contextMajor_ && minor == contextMinor_) return;
  contextMajor_ = major;
  contextMinor_ = minor;
  RenderingOptionChanged();
}
void TOGLContextOptions::SetContextProfile(TContextProfile value) {
  if (value != cpCompatibility && value != cpCore)
    throw ERangeError(NameForErrors() + ".ContextProfile: " + std::to_string(int(value)) +
                      " is not a TContextProfile");
  StoreOption(contextProfile_, value);
}
void TOGLContextOptions::SetDebugContext(bool value) { StoreOption(debugContext_, value); }

platform::ContextRequest TOGLContextOptions::MakeContextRequest() const {
  platform::ContextRequest r;
  r.major = contextMajor_;
  r.minor = contextMinor_;
  r.profile = contextProfile_ == cpCore ? platform::ContextProfile::core : platform::ContextProfile::compatibility;
  r.debug = debugContext_;
  if (contextAPI_ == caOpenGLES) {
    r.api = platform::ContextAPI::openGLES;
    if (r.major == 0 && r.minor == 0) r.major = 2;
  }
  return r;
}

bool TOGLContextOptions::CoreProfileAsked() const {
  return contextAPI_ == caOpenGLES || (contextProfile_ == cpCore && contextMajor_ * 10 + contextMinor_ >= 32);
}

// What the handler raises goes to the application's hook, as for any other
// handler: it must not unwind through the driver that called.
void TOGLContextOptions::DeliverDebugMessage(uint32_t source, uint32_t type, uint32_t id, uint32_t severity,
                                             const std::string& message) const {
  RunReporting(&self_, [&] { onDebugMessage_(&self_, source, type, id, severity, message); });
}
