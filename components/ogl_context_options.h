// The rendering options both GL views publish (TOGLView, TOGLOffscreenView):
// what they ask of the framebuffer (samples, sRGB, stencil and alpha bits)
// and of the context (API, version, profile, debug flag), the debug-message
// event, the checks of the setters, the context request, what a context
// really is and its debug output, and the rows of the views' property tables.
//
// A view derives from TOGLContextOptions beside TOGLScene and says what a
// change means for it (RenderingOptionChanged: re-create the window, drop
// the surface). The rows (ContextOptionProps, DebugMessageProps) are joined
// into each view's table, so both write, read and default them alike.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/core/component.h"
#include "framework/core/events.h"
#include "framework/core/object.h"
#include "framework/core/props.h"
#include "platform/export.h"

namespace platform {
struct ContextRequest;
}

// The profile a versioned context is asked for: with the legacy calls, or
// core only (no legacy scene pass).
enum TContextProfile : uint8_t { cpCompatibility, cpCore };
// TContextProfile's names, for the published ContextProfile.
extern OGLVIEW_API const TEnumInfo kContextProfileInfo;
// The API a context is asked for: desktop OpenGL, or OpenGL ES of the
// version asked for (0.0: ES 2.0; the profile is not used).
enum TContextAPI : uint8_t { caOpenGL, caOpenGLES };
// TContextAPI's names, for the published ContextAPI.
extern OGLVIEW_API const TEnumInfo kContextAPIInfo;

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
OGLVIEW_API int MaxMinorVersion(int major);
// Raises ERangeError "who.property: value is out of range (low..high)".
OGLVIEW_API void CheckRange(const std::string& who, const char* property, int value, int low, int high);

// What a context really is, as its driver says.
struct OGLVIEW_API ContextInfo {
  int major = 0, minor = 0;  // its version
  TContextProfile profile = cpCompatibility;  // core only from 3.2 on; compatibility for ES
  TContextAPI api = caOpenGL;  // caOpenGLES when the version string says OpenGL ES
  bool debug = false;  // true for a debug context
};
// Reads the version, profile and flags of the current context.
OGLVIEW_API ContextInfo QueryCurrentContext();

// Where a context's debug output goes; it must live as long as the context.
class OGLVIEW_API DebugReceiver {
 public:
  // One message of the driver's, as TDebugMessageEvent carries it.
  virtual void DebugMessage(uint32_t source, uint32_t type, uint32_t id, uint32_t severity,
                            const std::string& message) = 0;

 protected:
  ~DebugReceiver() = default;
};
// Sends the current context's debug output to receiver, each message during
// the call that causes it, when the driver has GL 4.3 or KHR_debug (info:
// the context, as QueryCurrentContext gives it); false, and nothing done,
// otherwise.
OGLVIEW_API bool EnableDebugOutput(const ContextInfo& info, DebugReceiver* receiver);

}  // namespace ogl_options

// The rendering options of a GL view (see the file's description).
class OGLVIEW_API TOGLContextOptions {
 public:
  TOGLContextOptions(const TOGLContextOptions&) = delete;
  TOGLContextOptions& operator=(const TOGLContextOptions&) = delete;

  // Samples per pixel asked for; 0: no multisampling.
  int Samples() const { return samples_; }
  bool SRGB() const { return srgb_; }  // true: an sRGB-capable framebuffer is asked for
  int StencilBits() const { return stencilBits_; }  // stencil bits asked for
  int AlphaBits() const { return alphaBits_; }  // alpha bits asked for
  // caOpenGL (the default) or caOpenGLES.
  TContextAPI ContextAPI() const { return contextAPI_; }
  // 0.0: the legacy context (with caOpenGLES: ES 2.0).
  int ContextMajorVersion() const { return contextMajor_; }
  int ContextMinorVersion() const { return contextMinor_; }  // the minor part of the version asked for
  // The profile asked for with a version from 3.2 on.
  TContextProfile ContextProfile() const { return contextProfile_; }
  bool DebugContext() const { return debugContext_; }  // true: a debug context is asked for
  // Fires for each message of a debug context's output, with the view as sender.
  TDebugMessageEvent OnDebugMessage() const { return onDebugMessage_; }

  // Each setter refuses a value out of range with ERangeError naming the
  // view and the property (the old value stays); a new value is a change
  // of the view's (RenderingOptionChanged).
  void SetSamples(int value);                // 0..32
  void SetSRGB(bool value);                  // any value
  void SetStencilBits(int value);            // 0..32
  void SetAlphaBits(int value);              // 0..32
  void SetContextAPI(TContextAPI value);     // caOpenGL or caOpenGLES
  void SetContextMajorVersion(int value);    // 0 (legacy), 1..4
  void SetContextMinorVersion(int value);    // a minor version of the major one
  // Both at once, checked as a pair, with one change.
  void SetContextVersion(int major, int minor);
  void SetContextProfile(TContextProfile value);  // cpCompatibility or cpCore
  void SetDebugContext(bool value);          // any value
  // Takes effect at once, without a change of the view's.
  void SetOnDebugMessage(TDebugMessageEvent value) { onDebugMessage_ = value; }

 protected:
  // self: the view, named in errors and the sender of OnDebugMessage.
  explicit TOGLContextOptions(TComponent& self) : self_(self) {}
  ~TOGLContextOptions() = default;

  // An option took a new value: what the view does about it.
  virtual void RenderingOptionChanged() = 0;
  // The view's name, or its class name while it has none.
  std::string NameForErrors() const;
  // The context the options ask for.
  platform::ContextRequest MakeContextRequest() const;
  // True when a core-profile or an ES context is asked for, either of
  // which cannot run the legacy scene pass.
  bool CoreProfileAsked() const;
  // Fires OnDebugMessage with the view as sender.
  void DeliverDebugMessage(uint32_t source, uint32_t type, uint32_t id, uint32_t severity,
                           const std::string& message) const;

  // The published entries of the options, in their stored order, for the
  // table of view class V; OnDebugMessage's apart, as the views place it.
  template <class V>
  static auto ContextOptionProps();
  template <class V>
  static auto DebugMessageProps();  // The OnDebugMessage entry for the table of view class V.

 private:
  template <class T>
  void StoreOption(T& field, T value);

  TComponent& self_;
  int samples_ = 0;
  bool srgb_ = false;
  int stencilBits_ = 0;
  int alphaBits_ = 0;
  TContextAPI contextAPI_ = caOpenGL;
  int contextMajor_ = 0, contextMinor_ = 0;
  TContextProfile contextProfile_ = cpCompatibility;
  bool debugContext_ = false;
  TDebugMessageEvent onDebugMessage_;
};

template <class V>
auto TOGLContextOptions::ContextOptionProps() {
  // At their defaults the view is as without them, and nothing is written.
  // Values out of range are refused with an error.
  constexpr TValueRange kBitsRange{.low = 0, .high = ogl_options::kMaxBits, .refused = true};
  return std::array{
      props::Int<V, &V::Samples, &V::SetSamples>("Samples", 0, kBitsRange),
      props::Bool<V, &V::SRGB, &V::SetSRGB>("SRGB", false),
      props::Int<V, &V::StencilBits, &V::SetStencilBits>("StencilBits", 0, kBitsRange),
      props::Int<V, &V::AlphaBits, &V::SetAlphaBits>("AlphaBits", 0, kBitsRange),
      props::Enum<V, &V::ContextAPI, &V::SetContextAPI>("ContextAPI", kContextAPIInfo, caOpenGL),
      props::Int<V, &V::ContextMajorVersion, &V::SetContextMajorVersion>(
          "ContextMajorVersion", 0, TValueRange{.low = 0, .high = 4, .refused = true}),
      // The highest minor version of any major one: which minor versions a
      // major one has is the setter's to check.
      props::Int<V, &V::ContextMinorVersion, &V::SetContextMinorVersion>(
          "ContextMinorVersion", 0, TValueRange{.low = 0, .high = 6, .refused = true}),
      props::Enum<V, &V::ContextProfile, &V::SetContextProfile>("ContextProfile", kContextProfileInfo,
                                                                 cpCompatibility),
      props::Bool<V, &V::DebugContext, &V::SetDebugContext>("DebugContext", false),
  };
}

template <class V>
auto TOGLContextOptions::DebugMessageProps() {
  return std::array{props::Event<V, &V::OnDebugMessage, &V::SetOnDebugMessage>("OnDebugMessage")};
}
