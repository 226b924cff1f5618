// The context options both GL views publish (TOGLView, TOGLOffscreenView):
// the profile type, the debug-message event, and the checks and request
// that the views' setters and context creation share.
#pragma once

#include <cstdint>
#include <string>

#include "framework/core/events.h"
#include "framework/core/object.h"

namespace platform {
struct ContextRequest;
}

// The profile a versioned context is asked for: with the legacy calls, or
// core only (no legacy scene pass).
enum TContextProfile : uint8_t { cpCompatibility, cpCore };
// TContextProfile's names, for the published ContextProfile.
extern const TEnumInfo kContextProfileInfo;

// The driver's debug output: source, type, id and severity as GL gives them
// (GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_ERROR, ..., GL_DEBUG_SEVERITY_HIGH),
// then the message.
using TDebugMessageEvent = TEvent<TObject*, uint32_t, uint32_t, uint32_t, uint32_t, const std::string&>;
// The event type's name in the text form.
template <> struct TEventTypeName<TDebugMessageEvent> {
  // The name written for the type.
  static constexpr const char* value = "TDebugMessageEvent";
};

namespace ogl_options {

// Samples, StencilBits and AlphaBits: 0..kMaxBits.
constexpr int kMaxBits = 32;
// The highest minor version of each major OpenGL version (0: legacy, 1..4),
// -1 for a major version that does not exist.
int MaxMinorVersion(int major);
// Raises ERangeError "who.property: value is out of range (low..high)".
void CheckRange(const std::string& who, const char* property, int value, int low, int high);
// Raises ERangeError "who.ContextProfile: N is not a TContextProfile" for a
// value outside the enumeration (a stream may hold any byte).
void CheckProfile(const std::string& who, TContextProfile value);
// The platform's request for a view's context options (no sharing).
platform::ContextRequest ContextRequest(int major, int minor, TContextProfile profile, bool debug);
// A core-profile context, which cannot run the legacy scene pass.
inline bool IsCoreProfile(int major, int minor, TContextProfile profile) {
  return profile == cpCore && major * 10 + minor >= 32;
}

}  // namespace ogl_options
