// The root of the component set's one exception family, declared at the
// lowest layer so that every layer raises a member of it.
//
// Exception carries a message that says what went wrong and where. The
// platform layer raises platform::Error (the framework calls it EOSError), a
// failure of the window system or GL context whose message starts with the
// subsystem ("X11: ...", "GLX: ..."); the framework's own errors
// (framework/core/exceptions.h) derive from Exception too. A program catches
// Exception to handle every error the set raises; what the C++ library raises
// (std::bad_alloc) and what a program's own handlers raise through a direct
// call (RenderScene runs OnPaint) pass through as they are.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/export.h"

/// Base of every error the component set raises.
class OGLVIEW_API Exception : public std::runtime_error {
 public:
  /// An error with the given message.
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  /// The message, as what() gives it.
  std::string Message() const { return what(); }
};

namespace platform {

/// A failure of the window system or the GL context; the message starts with
/// the subsystem ("X11: ...", "GLX: ...").
class OGLVIEW_API Error : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace platform
