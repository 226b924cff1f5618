// The context options' checks and request, shared by both GL views.
#include "components/ogl_context_options.h"

#include "framework/core/exceptions.h"
#include "platform/platform.h"

namespace {
const char* const kContextProfileNames[] = {"cpCompatibility", "cpCore"};
}  // namespace

const TEnumInfo kContextProfileInfo{"TContextProfile", kContextProfileNames};

namespace ogl_options {

int MaxMinorVersion(int major) {
  switch (major) {
    case 0: return 0;
    case 1: return 5;
    case 2: return 1;
    case 3: return 3;
    case 4: return 6;
  }
  return -1;
}

void CheckRange(const std::string& who, const char* property, int value, int low, int high) {
  if (value >= low && value <= high) return;
  throw ERangeError(who + "." + property + ": " + std::to_string(value) + " is out of range (" +
                    std::to_string(low) + ".." + std::to_string(high) + ")");
}

void CheckProfile(const std::string& who, TContextProfile value) {
  if (value != cpCompatibility && value != cpCore)
    throw ERangeError(who + ".ContextProfile: " + std::to_string(int(value)) + " is not a TContextProfile");
}

platform::ContextRequest ContextRequest(int major, int minor, TContextProfile profile, bool debug) {
  platform::ContextRequest r;
  r.major = major;
  r.minor = minor;
  r.profile = profile == cpCore ? platform::ContextProfile::core : platform::ContextProfile::compatibility;
  r.debug = debug;
  return r;
}

}  // namespace ogl_options
