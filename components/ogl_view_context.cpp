// TOGLView's rendering options: the setters of its own (swap interval,
// sharing), the context made (or borrowed) for all of them, what the driver
// gave, and where its debug output goes.
//
// Contexts of views linked by ShareWith share their objects: a new context
// shares with any live context of its group, so the views may come up in any
// order and either may be re-created. With ShareContext a view draws with
// ShareWith's context itself when both windows have the same surface
// and ask for the same context; otherwise it shares objects only.
#include <algorithm>

#include "components/ogl_view.h"
#include "components/world/world_buffers.h"
#include "framework/core/exceptions.h"
#include "framework/core/exception_report.h"

// Its debug output goes to the view that bound it last.
struct TOGLView::SharedContext final : ogl_options::DebugReceiver {
  platform::ContextId rc = 0;
  platform::SurfaceRequest surface;  // the surface it was made for
  platform::ContextRequest request;  // as asked, without the context shared with
  TOGLView* drawing = nullptr;       // the view that bound it last
  // The model textures of its share group: its own, or those of the context
  // it was made to share with.
  std::shared_ptr<TWorldTextures> textures;
  SharedContext() = default;
  SharedContext(const SharedContext&) = delete;
  SharedContext& operator=(const SharedContext&) = delete;
  ~SharedContext() {
    if (rc) RunReporting(nullptr, [&] { platform::DeleteContext(rc); });
  }
  void DebugMessage(uint32_t source, uint32_t type, uint32_t id, uint32_t severity,
                    const std::string& message) override {
    if (drawing) drawing->DeliverDebugMessage(source, type, id, severity, message);
  }
};

// ---- Setters ----------------------------------------------------------------

template <class V>
void TOGLView::StoreOption(V& field, V value) {
  if (field == value) return;
  field = value;
  RenderingOptionChanged();
}

void TOGLView::RenderingOptionChanged() {
  if (HandleAllocated() && !ComponentState().Contains(csDestroying)) RecreateWnd();
}

void TOGLView::SetSwapInterval(int value) {
  if (value != kPlatformSwapInterval) ogl_options::CheckRange(NameForErrors(), "SwapInterval", value, -1, 16);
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
  RenderingOptionChanged();
}

// ---- The context -------------------------------------------------------------

bool TOGLView::NeedsContextSetup() const {
  return DebugContext() || swapInterval_ != kPlatformSwapInterval || ContextMajorVersion() != 0;
}

std::shared_ptr<TOGLView::SharedContext> TOGLView::GroupContext() const {
  const TOGLView* root = this;
  while (root->shareWith_) root = root->shareWith_;
  std::vector<const TOGLView*> todo{root};
  while (!todo.empty()) {
    const TOGLView* v = todo.back();
    todo.pop_back();
    if (v != this && v->context_) return v->context_;
    todo.insert(todo.end(), v->sharers_.begin(), v->sharers_.end());
  }
  return nullptr;
}

std::shared_ptr<TWorldTextures> TOGLView::ShareGroupTextures() const {
  return context_ ? context_->textures : TOGLScene::ShareGroupTextures();
}

void TOGLView::AcquireContext() {
  contextError_.clear();
  platform::ContextRequest request = MakeContextRequest();
  // The view shared with comes up first when it can, so that its context
  // exists to be shared (or borrowed).
  if (shareWith_ && !shareWith_->HandleAllocated() && shareWith_->CanHaveHandle()) shareWith_->Handle();
  // Windows of the same surface request have the same surface.
  const platform::SurfaceRequest surface = SurfaceRequestFor(platform::ScreenFormat().needsPalette);
  if (shareContext_ && shareWith_ && shareWith_->context_ && shareWith_->context_->surface == surface &&
      shareWith_->gotFormat_ == gotFormat_ && shareWith_->context_->request == request) {
    context_ = shareWith_->context_;
    rc_ = context_->rc;
    return;
  }
  const std::shared_ptr<SharedContext> group = GroupContext();
  request.shareWith = group ? group->rc : 0;
  auto made = std::make_shared<SharedContext>();
  made->rc = platform::CreateContext(surface_, request);
  if (!made->rc) {
    contextError_ = platform::LastContextError();
    return;
  }
  made->surface = surface;
  made->request = MakeContextRequest();
  made->textures = group ? group->textures : std::make_shared<TWorldTextures>();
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
    contextInfo_ = ogl_options::QueryCurrentContext();
    if (DebugContext() && !ActualShareContext()) ogl_options::EnableDebugOutput(*contextInfo_, context_.get());
    if (swapInterval_ != kPlatformSwapInterval) {
      platform::SetSwapInterval(surface_, swapInterval_);
      actualSwapInterval_ = platform::GetSwapInterval(surface_).value_or(kPlatformSwapInterval);
    }
  }
  MakeCurrent(false);
}

bool TOGLView::CoreProfileFrame() const {
  return CoreProfileAsked();
}

void TOGLView::BeginFrame() {
  EnableFormat(Samples() > 0 && ActualSamples() > 0, SRGB() && ActualSRGB());
}

void TOGLView::BeginRead() {
  if (ActualSamples() > 0) resolve_.Begin(TargetWidth(), TargetHeight(), ActualSRGB());
}

void TOGLView::EndRead() { resolve_.End(); }

// ---- What the view got --------------------------------------------------------

int TOGLView::ActualSamples() const { return IsContextValid() ? gotFormat_.samples : 0; }

bool TOGLView::ActualSRGB() const { return IsContextValid() && gotFormat_.srgb; }

int TOGLView::ActualStencilBits() const { return IsContextValid() ? gotFormat_.stencilBits : 0; }

int TOGLView::ActualAlphaBits() const { return IsContextValid() ? gotFormat_.alphaBits : 0; }

int TOGLView::ActualContextMajorVersion() {
  if (!contextInfo_ && IsContextValid()) {
    if (IsContextCurrent()) contextInfo_ = ogl_options::QueryCurrentContext();
    else if (!platform::GetCurrentContext()) {
      MakeCurrent(true);
      if (IsContextCurrent()) contextInfo_ = ogl_options::QueryCurrentContext();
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

TContextAPI TOGLView::ActualContextAPI() {
  ActualContextMajorVersion();
  return contextInfo_ ? contextInfo_->api : caOpenGL;
}
