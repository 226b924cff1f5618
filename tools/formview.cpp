// formview: shows a form text in a window and follows its file.
//   formview FORM
// The form opens as a user would see it (its views drawing their settings;
// handlers belong to the program and stay empty). The file is looked at
// every 50 ms; once a change has held still for one look, the file is read
// again and the new form replaces the old one at the old one's place on the
// screen. A save with an error keeps the last good form on screen and shows
// the error (line and column, and what was expected) on stderr and in the
// window's title; the next good save recovers. Any content is handled:
// empty, cut off mid-write, binary, deleted and re-created (editors save by
// rename), too large (over 16 MiB is refused by its size, unread), or not a
// file at all (a FIFO or a directory in its place is an error in the title,
// looked at before any open, which never waits). The model files the form's
// meshes name, and the files they read (a glTF's buffers and images, an
// OBJ's MTL files and textures), are followed as the form is: a change of
// one reads the form again, and a model that cannot be loaded is such an
// error. Closing the window ends the program with 0; bad arguments exit 2.
// --help prints the usage, --version the version.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "framework/core/fpu.h"
#include "framework/core/version.h"
#include "framework/windowing/forms.h"
#include "framework/windowing/message_loop.h"
#include "framework/streams/stream_values.h"
#include "framework/windowing/timer.h"
#include "tools/form_file.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: formview FORM\n"
    "  shows the form (text or binary) in a window and follows its file and the\n"
    "  model files it names: every save is shown as it comes\n"
    "       formview --help | --version\n";
constexpr int kPollMs = 50;

// What the file looks like from outside; a change of any part is a save.
struct Stamp {
  fs::file_type type = fs::file_type::not_found;  // a FIFO in the file's place is a change too
  bool exists = false;
  fs::file_time_type time{};
  uintmax_t size = 0;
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
  return s;
}

class TViewer : public TObject {
 public:
  explicit TViewer(std::string path) : path_(std::move(path)) {}

  // The window was closed (or never shown): the program ends.
  bool Closed() const { return shown_ && (!current_ || !current_->Visible()); }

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
    auto* form = static_cast<TForm*>(next.root.release());
    std::unique_ptr<TForm> old = std::move(current_);
    current_.reset(form);
    if (old) form->SetBounds(old->Left(), old->Top(), form->Width(), form->Height());
    form->Show();
    shown_ = true;
    if (failed_) std::fprintf(stderr, "formview: %s: read again without errors\n", path_.c_str());
    failed_ = false;
    // The old form goes once the new one stands in its place.
    old.reset();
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

  void ShowError(const std::string& message) {
    failed_ = true;
    std::fprintf(stderr, "formview: %s: %s\n", path_.c_str(), message.c_str());
    std::string title = fs::path(path_).filename().string() + ": " + message;
    if (!current_) {
      // Nothing good yet: an empty window carries the error.
      current_ = std::make_unique<TForm>(nullptr);
      current_->SetBounds(100, 100, 400, 300);
    }
    current_->SetCaption(title);
    current_->Show();
    shown_ = true;
    platform::Flush();
  }

  std::string path_;
  std::unique_ptr<TForm> current_;
  std::vector<std::string> models_;  // the model files the last form read names
  std::vector<Stamp> stamp_, seen_;
  bool pending_ = false;
  bool failed_ = false;
  bool shown_ = false;
  std::set<std::string> warned_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string form;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("formview %s\n", OglviewVersion());
      return 0;
    }
    std::string problem = arg.size() > 1 && arg[0] == '-' ? "unknown option '" + arg + "'"
                          : !form.empty()                 ? "one FORM only ('" + form + "', then '" + arg + "')"
                                                          : "";
    if (!problem.empty()) {
      std::fprintf(stderr, "formview: %s\n%s", problem.c_str(), kUsage);
      return 2;
    }
    form = arg;
  }
  if (form.empty()) {
    std::fprintf(stderr, "formview: FORM is missing\n%s", kUsage);
    return 2;
  }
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
