// formview: shows a form in a window and follows its file.
//   formview FORM
// The form opens as a user would see it (its views drawing their settings;
// handlers belong to the program and stay empty). The file is looked at
// every 50 ms; once a change has held still for one look, the file is read
// again and the new form takes the old one's place in the same window: the
// window keeps its place and the size the user gave it (a save that changes
// the form's Width or Height sizes it anew), a camera whose stored settings
// the save left as they were keeps where the user turned it (as does a
// camera controller's target), and the control that had the keyboard focus
// keeps it. A save is seen by its content, whatever happens to the file's
// size and time stamp. A save with an error keeps the last good form on
// screen and shows the error (line and column, and what was expected) on
// stderr and in the window's title; the next good save recovers. Any content
// is handled: empty, cut off mid-write, binary, deleted and re-created
// (editors save by rename), too large (over 16 MiB is refused by its size,
// unread), or not a file at all (a FIFO or a directory in its place is an
// error in the title, looked at before any open, which never waits). The
// model files the form's meshes name, and the files they read (a glTF's
// buffers and images, an OBJ's MTL files and textures), are followed as the
// form is: a change of one reads the form again, and a model that cannot be
// loaded is such an error. A stored value a setter does not take is a
// warning on stderr, with its line and column and the values allowed.
// Closing the window ends the program with 0; bad arguments exit 2. --help
// prints the usage, --version the version.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "components/ogl_camera.h"
#include "components/ogl_camera_controller.h"
#include "framework/core/fpu.h"
#include "framework/core/program_usage.h"
#include "framework/windowing/forms.h"
#include "framework/windowing/message_loop.h"
#include "framework/streams/binary_writer.h"
#include "framework/streams/stream_values.h"
#include "framework/windowing/timer.h"
#include "tools/form_file.h"

namespace fs = std::filesystem;

namespace {

constexpr TProgramUsage kUsage{"formview",
    "usage: formview FORM\n"
    "  shows the form (text or binary) in a window and follows its file and the\n"
    "  model files it names: every save is shown as it comes\n"
    "       formview --help | --version\n"};
constexpr int kPollMs = 50;

// What the file looks like, outside and in; a change of any part is a save.
struct Stamp {
  fs::file_type type = fs::file_type::not_found;  // a FIFO in the file's place is a change too
  bool exists = false;
  fs::file_time_type time{};
  uintmax_t size = 0;
  // The content's hash: a save that keeps the size and the time stamp (a
  // tool that puts the time back, two saves within the clock's step) is
  // seen by it. 0 for a file that cannot be read or is over the size limit.
  size_t content = 0;
  bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const fs::path& path) {
  std::error_code ec;
  Stamp s;
  auto status = fs::status(path, ec);
  s.type = ec ? fs::file_type::not_found : status.type();
  if (ec || !fs::is_regular_file(status)) return s;
  s.time = fs::last_write_time(path, ec);
  if (ec) return {fs::file_type::not_found};
  s.size = fs::file_size(path, ec);
  if (ec) return {fs::file_type::not_found};
  s.exists = true;
  try {
    // Looked at and opened as a form is (never waiting on a FIFO), and
    // refused unread over the size limit.
    std::vector<uint8_t> bytes = ReadFormFileBytes(path.string());
    s.content = std::hash<std::string_view>{}({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  } catch (const Exception&) {
    s.content = 0;
  }
  return s;
}

// What a camera or a camera controller of the last form read held as the
// file stored it, by component name: a save that leaves it so keeps what
// the user made of it.
struct AsRead {
  std::vector<uint8_t> camera;      // the camera written on its own
  std::vector<Single> target;       // a controller's target, X Y Z
};

std::string Key(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

std::vector<Single> TargetOf(const TOGLCameraController& c) {
  return {c.Target()->X(), c.Target()->Y(), c.Target()->Z()};
}

class TViewer : public TObject {
 public:
  explicit TViewer(std::string path) : path_(std::move(path)) {}
  ~TViewer() override {
    // The read form's components go before the window their controls are on.
    current_.reset();
    window_.reset();
  }

  // The window was closed (or never shown): the program ends.
  bool Closed() const { return shown_ && (!window_ || !window_->Visible()); }

  void Load() {
    stamp_ = Stamps();
    TFormFile next;
    try {
      next = ReadForm(ReadFormFileBytes(path_), FolderOf(path_));
      if (!dynamic_cast<TForm*>(next.root.get())) throw TFormFileError("the root is not a form");
    } catch (const Exception& e) {
      ShowError(e.Message());
      return;
    }
    // The model files this version names are followed from now on, good or not.
    Stamp read = stamp_.front();  // the form as it was before the read
    models_ = ModelFilesOf(*next.root);
    stamp_ = Stamps();
    stamp_.front() = read;
    if (!next.problems.empty()) {
      ShowError(next.problems.front());
      return;
    }
    for (const std::string& name : next.missingHandlers)
      if (warned_.insert(name).second)
        std::fprintf(stderr, "formview: %s: warning: handler %s is not available here; its events stay empty\n",
                     path_.c_str(), EscapeForMessage(name).c_str());
    if (next.warnings != warnings_)
      for (const std::string& warning : next.warnings)
        std::fprintf(stderr, "formview: %s: %s\n", path_.c_str(), warning.c_str());
    warnings_ = next.warnings;
    Replace(std::move(next.root));
    if (failed_) std::fprintf(stderr, "formview: %s: read again without errors\n", path_.c_str());
    failed_ = false;
    platform::Flush();
  }

  // Timer: a change that has held still for one look is read.
  void Poll(TObject*) {
    std::vector<Stamp> now = Stamps();
    if (now == stamp_) {
      pending_ = false;
      return;
    }
    if (!pending_ || !(now == seen_)) {
      pending_ = true;
      seen_ = now;
      return;
    }
    pending_ = false;
    Load();
  }

 private:
  // The form file's stamp, then each model file's.
  std::vector<Stamp> Stamps() const {
    std::vector<Stamp> stamps{StampOf(path_)};
    for (const std::string& m : models_) stamps.push_back(StampOf(m));
    return stamps;
  }

  // The one window, made when first needed; formview's own form, which the
  // controls of each form read are placed on.
  TForm& Window() {
    if (!window_) {
      window_ = std::make_unique<TForm>(nullptr);
      window_->SetBounds(100, 100, 400, 300);
    }
    return *window_;
  }

  // The form read takes the last one's place in the window.
  void Replace(std::unique_ptr<TComponent> root) {
    auto* form = static_cast<TForm*>(root.get());
    TForm& window = Window();
    // What the user made of the last form: the focus, the cameras.
    std::string focused = window.ActiveControl() ? window.ActiveControl()->Name() : "";
    std::map<std::string, std::unique_ptr<TOGLCamera>> cameras;
    std::map<std::string, std::vector<Single>> targets;
    if (current_)
      for (int i = 0; i < current_->ComponentCount(); ++i) {
        TComponent* c = current_->Components(i);
        if (auto* camera = dynamic_cast<TOGLCamera*>(c)) {
          auto copy = std::make_unique<TOGLCamera>(nullptr);
          copy->Assign(camera);
          cameras[Key(c->Name())] = std::move(copy);
        } else if (auto* controller = dynamic_cast<TOGLCameraController*>(c)) {
          targets[Key(c->Name())] = TargetOf(*controller);
        }
      }
    TWinControl* active = form->ActiveControl();
    current_.reset();

    // The window: the form's caption and colours; its size when the save
    // changed the form's size (or at the first form), else the user's.
    bool first = !haveForm_;
    bool resized = first || form->Width() != formWidth_ || form->Height() != formHeight_;
    formWidth_ = form->Width();
    formHeight_ = form->Height();
    haveForm_ = true;
    if (first && !shown_) window.SetBounds(form->Left(), form->Top(), form->Width(), form->Height());
    else if (resized) window.SetBounds(window.Left(), window.Top(), form->Width(), form->Height());
    window.SetCaption(form->Caption());
    window.SetColor(form->Color());
    window.SetFont(form->Font());
    std::vector<TControl*> controls;
    for (int i = 0; i < form->ControlCount(); ++i) controls.push_back(form->Controls(i));
    // The form read never shows and has no window (reading makes none):
    // its controls' windows are made as the window's children.
    for (TControl* c : controls) c->SetParent(&window);

    // The cameras and targets the save left as they were keep the user's.
    std::map<std::string, AsRead> asRead;
    for (int i = 0; i < form->ComponentCount(); ++i) {
      TComponent* c = form->Components(i);
      std::string key = Key(c->Name());
      if (auto* camera = dynamic_cast<TOGLCamera*>(c)) {
        std::vector<uint8_t> stored;
        try {
          stored = WriteComponentStream(camera);
        } catch (const Exception&) {
          continue;  // nothing to compare: the file's camera it is
        }
        auto last = asRead_.find(key);
        auto user = cameras.find(key);
        if (last != asRead_.end() && last->second.camera == stored && user != cameras.end())
          camera->Assign(user->second.get());
        asRead[key].camera = std::move(stored);
      } else if (auto* controller = dynamic_cast<TOGLCameraController*>(c)) {
        std::vector<Single> stored = TargetOf(*controller);
        auto last = asRead_.find(key);
        auto user = targets.find(key);
        if (last != asRead_.end() && last->second.target == stored && user != targets.end()) {
          TOGLPosition target;
          target.SetX(user->second[0]);
          target.SetY(user->second[1]);
          target.SetZ(user->second[2]);
          controller->SetTarget(&target);
        }
        asRead[key].target = std::move(stored);
      }
    }
    asRead_ = std::move(asRead);
    current_ = std::move(root);

    // The focus: where the form puts it, else where the user had it.
    if (!active && !focused.empty())
      if (auto* c = dynamic_cast<TWinControl*>(current_->FindComponent(focused)); c && c->Parent()) active = c;
    if (active && active->TopLevelControl() == &window && active->CanFocus()) active->SetFocus();
    window.Show();
    shown_ = true;
  }

  void ShowError(const std::string& message) {
    failed_ = true;
    std::fprintf(stderr, "formview: %s: %s\n", path_.c_str(), message.c_str());
    TForm& window = Window();
    window.SetCaption(fs::path(path_).filename().string() + ": " + message);
    window.Show();
    shown_ = true;
    platform::Flush();
  }

  std::string path_;
  std::unique_ptr<TForm> window_;       // the one window
  std::unique_ptr<TComponent> current_;  // the last good form read, its controls on window_
  bool haveForm_ = false;
  int formWidth_ = 0, formHeight_ = 0;   // the size the last good form stored
  std::map<std::string, AsRead> asRead_;
  std::vector<std::string> models_;  // the model files the last form read names
  std::vector<Stamp> stamp_, seen_;
  bool pending_ = false;
  bool failed_ = false;
  bool shown_ = false;
  std::set<std::string> warned_;
  std::vector<std::string> warnings_;  // those of the last good read, said once
};

}  // namespace

int main(int argc, char** argv) {
  std::string form;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (kUsage.Answers(arg)) return 0;
    std::string problem = arg.size() > 1 && arg[0] == '-' ? "unknown option '" + arg + "'"
                          : !form.empty()                 ? "one FORM only ('" + form + "', then '" + arg + "')"
                                                          : "";
    if (!problem.empty()) return kUsage.Refuse(problem);
    form = arg;
  }
  if (form.empty()) return kUsage.Refuse("FORM is missing");
  try {
    TApplication application;
    Set8087CW(kDefault8087CW);
    application.Initialize();
    TViewer viewer(form);
    TTimer poll(nullptr);
    poll.SetInterval(kPollMs);
    poll.SetOnTimer(TNotifyEvent::Bind<&TViewer::Poll>(&viewer));
    viewer.Load();
    while (!viewer.Closed()) message_loop::Pass(true);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "formview: %s\n", e.what());
    return 1;
  }
  return 0;
}
