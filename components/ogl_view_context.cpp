// TOGLView's rendering options: their setters and checks, the context made
// (or borrowed) for them, what the driver gave, and its debug output.
//
// Contexts of views linked by ShareWith share their objects: a new context
// shares with any live context of its group, so the views may come up in any
// order and either may be re-created. With ShareContext a view draws with
// ShareWith's context itself when both windows have the same pixel format
// and ask for the same context; otherwise it shares objects only.
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>

#include "components/ogl_view.h"
#include "framework/core/exceptions.h"

namespace {
// GL entry points and callbacks use the GL calling convention (stdcall on
// 32-bit Windows).
using DebugProc = void(APIENTRY*)(GLenum, GLenum, GLuint, GLenum, GLsizei, const GLchar*, const void*);
using DebugMessageCallback = void(APIENTRY*)(DebugProc, const void*);
using GetStringi = const GLubyte*(APIENTRY*)(GLenum, GLuint);

bool HasGLExtension(int major, const char* name) {
  if (major >= 3) {
    auto getStringi = reinterpret_cast<GetStringi>(platform::GetGLProcAddress("glGetStringi"));
    if (!getStringi) return false;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
      if (const GLubyte* e = getStringi(GL_EXTENSIONS, GLuint(i)); e && std::string_view(reinterpret_cast<const char*>(e)) == name)
        return true;
    return false;
  }
  const GLubyte* all = glGetString(GL_EXTENSIONS);
  std::string_view list = all ? reinterpret_cast<const char*>(all) : "";
  for (size_t at = 0; at < list.size();) {
    size_t end = std::min(list.find(' ', at), list.size());
    if (list.substr(at, end - at) == name) return true;
    at = end + 1;
  }
  return false;
}
}  // namespace

struct TOGLView::SharedContext {
  platform::RCHandle rc = 0;
  int format = 0;
  platform::ContextRequest request;  // as asked, without the context shared with
  TOGLView* drawing = nullptr;       // the view that bound it last
  SharedContext() = default;
  SharedContext(const SharedContext&) = delete;
  SharedContext& operator=(const SharedContext&) = delete;
  ~SharedContext() {
    if (rc) platform::DeleteContext(rc);
  }
};

// ---- Setters ----------------------------------------------------------------

std::string TOGLView::NameForErrors() const { return Name().empty() ? std::string(ClassName()) : Name(); }

void TOGLView::CheckRange(const char* property, int value, int low, int high) const {
  ogl_options::CheckRange(NameForErrors(), property, value, low, high);
}

template <class V>
void TOGLView::StoreOption(V& field, V value) {
  if (field == value) return;
  field = value;
  if (HandleAllocated() && !ComponentState().Contains(csDestroying)) RecreateWnd();
}

void TOGLView::SetSamples(int value) {
  CheckRange("Samples", value, 0, ogl_options::kMaxBits);
  StoreOption(samples_, value);
}
void TOGLView::SetSRGB(bool value) { StoreOption(srgb_, value); }
void TOGLView::SetStencilBits(int value) {
  CheckRange("StencilBits", value, 0, ogl_options::kMaxBits);
  StoreOption(stencilBits_, value);
}
void TOGLView::SetAlphaBits(int value) {
  CheckRange("AlphaBits", value, 0, ogl_options::kMaxBits);
  StoreOption(alphaBits_, value);
}
void TOGLView::SetContextMajorVersion(int value) {
  CheckRange("ContextMajorVersion", value, 0, 4);
  StoreOption(contextMajor_, value);
}
void TOGLView::SetContextMinorVersion(int value) {
  CheckRange("ContextMinorVersion", value, 0, ogl_options::MaxMinorVersion(contextMajor_));
  StoreOption(contextMinor_, value);
}
void TOGLView::SetContextVersion(int major, int minor) {
  CheckRange("ContextMajorVersion", major, 0, 4);
  CheckRange("ContextMinorVersion", minor, 0, ogl_options::MaxMinorVersion(major));
  if (major == contextMajor_ && minor == contextMinor_) return;
  contextMajor_ = major;
  contextMinor_ = -1;  // one re-creation, by the store below
  StoreOption(contextMinor_, minor);
}
void TOGLView::SetContextProfile(TContextProfile value) {
  ogl_options::CheckProfile(NameForErrors(), value);
  StoreOption(contextProfile_, value);
}
void TOGLView::SetDebugContext(bool value) { StoreOption(debugContext_, value); }
void TOGLView::SetSwapInterval(int value) {
  if (value != kPlatformSwapInterval) CheckRange("SwapInterval", value, -1, 16);
  StoreOption(swapInterval_, value);
}
void TOGLView::SetShareContext(bool value) { StoreOption(shareContext_, value); }

void TOGLView::SetShareWith(TOGLView* value) {
  if (value == shareWith_) return;
  std::string me = NameForErrors();
  if (value == this) throw EInvalidOperation(me + ".ShareWith: a view cannot share with itself");
  for (TOGLView* v = value; v; v = v->shareWith_)
    if (v == this)
      throw EInvalidOperation(me + ".ShareWith: " + (value->Name().empty() ? "the view" : value->Name()) +
                              " already shares with " + me + " (a cycle)");
  if (shareWith_) {
    auto& list = shareWith_->sharers_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    RemoveFreeNotification(shareWith_);
  }
  if (value) {
    value->sharers_.push_back(this);
    FreeNotification(value);
  }
  shareWith_ = value;
  if (HandleAllocated() && !ComponentState().Contains(csDestroying)) RecreateWnd();
}

// ---- The context -------------------------------------------------------------

platform::ContextRequest TOGLView::MakeContextRequest() const {
  return ogl_options::ContextRequest(contextMajor_, contextMinor_, contextProfile_, debugContext_);
}

bool TOGLView::NeedsContextSetup() const {
  return debugContext_ || swapInterval_ != kPlatformSwapInterval || contextMajor_ != 0;
}

platform::RCHandle TOGLView::GroupContext() const {
  const TOGLView* root = this;
  while (root->shareWith_) root = root->shareWith_;
  std::vector<const TOGLView*> todo{root};
  while (!todo.empty()) {
    const TOGLView* v = todo.back();
    todo.pop_back();
    if (v != this && v->context_) return v->context_->rc;
    todo.insert(todo.end(), v->sharers_.begin(), v->sharers_.end());
  }
  return 0;
}

void TOGLView::AcquireContext() {
  contextError_.clear();
  platform::ContextRequest request = MakeContextRequest();
  // The view shared with comes up first when it can, so that its context
  // exists to be shared (or borrowed).
  if (shareWith_ && !shareWith_->HandleAllocated() && shareWith_->CanHaveHandle()) shareWith_->Handle();
  if (shareContext_ && shareWith_ && shareWith_->context_ && shareWith_->context_->format == format_ &&
      shareWith_->context_->request == request) {
    context_ = shareWith_->context_;
    rc_ = context_->rc;
    gotOptions_ = platform::DescribePixelFormatOptions(dc_, format_);
    return;
  }
  request.shareWith = GroupContext();
  auto made = std::make_shared<SharedContext>();
  made->rc = platform::CreateContext(dc_, request);
  if (!made->rc) {
    contextError_ = platform::LastContextError();
    return;
  }
  gotOptions_ = platform::DescribePixelFormatOptions(dc_, format_);
  made->format = format_;
  made->request = MakeContextRequest();
  context_ = std::move(made);
  rc_ = context_->rc;
}

void TOGLView::ReleaseContext() {
  if (context_ && context_->drawing == this) context_->drawing = nullptr;
  context_.reset();
}

void TOGLView::BindingContext() {
  if (context_) context_->drawing = this;
}

bool TOGLView::ActualShareContext() const {
  return context_ && shareWith_ && shareWith_->context_ == context_;
}

void TOGLView::SetupContext() {
  MakeCurrent(true);
  if (IsContextCurrent()) {
    QueryContext();
    bool own = !ActualShareContext();
    if (own && debugContext_) {
      auto callback = reinterpret_cast<DebugMessageCallback>(platform::GetGLProcAddress("glDebugMessageCallback"));
      if (callback && (contextInfo_->major * 10 + contextInfo_->minor >= 43 ||
                       HasGLExtension(contextInfo_->major, "GL_KHR_debug"))) {
        glEnable(GL_DEBUG_OUTPUT);
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        struct Forward {
          static void APIENTRY Call(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                    const GLchar* message, const void* context) {
            DebugOutput(source, type, id, severity, length, message, context);
          }
        };
        callback(&Forward::Call, context_.get());
      }
    }
    if (swapInterval_ != kPlatformSwapInterval) {
      platform::SetSwapInterval(dc_, swapInterval_);
      actualSwapInterval_ = platform::GetSwapInterval(dc_).value_or(kPlatformSwapInterval);
    }
  }
  MakeCurrent(false);
}

void TOGLView::DebugOutput(uint32_t source, uint32_t type, uint32_t id, uint32_t severity, int length,
                           const char* message, const void* context) {
  auto* shared = static_cast<const SharedContext*>(context);
  if (!shared || !shared->drawing) return;
  std::string text = length >= 0 ? std::string(message, size_t(length)) : std::string(message);
  shared->drawing->onDebugMessage_(shared->drawing, source, type, id, severity, text);
}

void TOGLView::QueryContext() {
  ContextInfo info;
  const GLubyte* version = glGetString(GL_VERSION);
  // "4.5 (Core Profile) Mesa ...", or "OpenGL ES ..." on no desktop driver.
  if (version) std::sscanf(reinterpret_cast<const char*>(version), "%d.%d", &info.major, &info.minor);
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
  contextInfo_ = info;
}

bool TOGLView::CoreProfileFrame() const {
  return ogl_options::IsCoreProfile(contextMajor_, contextMinor_, contextProfile_);
}

void TOGLView::BeginFrame() {
  EnableFormat(samples_ > 0 && ActualSamples() > 0, srgb_ && ActualSRGB());
}

// ---- What the view got --------------------------------------------------------

int TOGLView::ActualSamples() const { return IsContextValid() ? gotOptions_.samples : 0; }

bool TOGLView::ActualSRGB() const { return IsContextValid() && gotOptions_.srgb; }

int TOGLView::ActualStencilBits() const {
  platform::PixelFormatDescriptor pfd;
  return IsContextValid() && platform::DescribePixelFormat(dc_, format_, &pfd) ? pfd.stencilBits : 0;
}

int TOGLView::ActualAlphaBits() const {
  platform::PixelFormatDescriptor pfd;
  return IsContextValid() && platform::DescribePixelFormat(dc_, format_, &pfd) ? pfd.alphaBits : 0;
}

int TOGLView::ActualContextMajorVersion() {
  if (!contextInfo_ && IsContextValid()) {
    if (IsContextCurrent()) QueryContext();
    else if (!platform::GetCurrentContext()) {
      MakeCurrent(true);
      if (IsContextCurrent()) QueryContext();
      MakeCurrent(false);
    }
  }
  return contextInfo_ ? contextInfo_->major : 0;
}

int TOGLView::ActualContextMinorVersion() {
  ActualContextMajorVersion();
  return contextInfo_ ? contextInfo_->minor : 0;
}

TContextProfile TOGLView::ActualContextProfile() {
  ActualContextMajorVersion();
  return contextInfo_ ? contextInfo_->profile : cpCompatibility;
}

bool TOGLView::ActualDebugContext() {
  ActualContextMajorVersion();
  return contextInfo_ && contextInfo_->debug;
}
