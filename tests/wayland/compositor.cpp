// Compositor (compositor.h): scripts/with-wayland runs a shell that writes
// the clients' environment to a file and then waits; the fixture reads the
// file, and ends the script (which stops the compositor) when it goes.
#include "tests/wayland/compositor.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "framework/streams/png_image.h"

namespace {
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

Compositor::Compositor(Options options) : dir_("wayland_compositor"), weston_(options.weston), kwin_(options.kwin) {
  std::string envFile = (dir_ / "env").string();
  std::vector<std::string> argv = {WITH_WAYLAND_PATH};
  if (options.weston) argv.push_back("--weston");
  if (options.kwin) argv.push_back("--kwin");
  char scale[32];
  std::snprintf(scale, sizeof scale, "%g", options.scale);
  argv.insert(argv.end(), {"--scale", scale, "/bin/sh", "-c",
                           "env > \"$0.tmp\" && mv \"$0.tmp\" \"$0\" && exec sleep 600", envFile});
  script_ = std::make_unique<ChildProcess>(argv);
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(envFile)) {
    if (!script_->Running() || std::chrono::steady_clock::now() > limit) {
      error_ = "with-wayland did not start the compositor: " + Describe(script_->Wait(1000));
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::istringstream lines(ReadAll(envFile));
  for (std::string line; std::getline(lines, line);)
    if (size_t eq = line.find('='); eq != std::string::npos) {
      std::string key = line.substr(0, eq);
      if (key == "WAYLAND_DISPLAY" || key == "XDG_RUNTIME_DIR" || key == "SWAYSOCK" || key == "WITH_WAYLAND_PID")
        env_[key] = line.substr(eq + 1);
    }
  pid_ = env_.count("WITH_WAYLAND_PID") ? std::stoi(env_["WITH_WAYLAND_PID"]) : 0;
  env_.erase("WITH_WAYLAND_PID");
  ok_ = env_.count("WAYLAND_DISPLAY") && pid_ > 0;
  if (!ok_) error_ = "with-wayland gave no WAYLAND_DISPLAY: " + ReadAll(envFile);
}

Compositor::~Compositor() {
  if (script_ && script_->Running()) {
    script_->Signal(SIGTERM);
    script_->Wait(10000);
  }
}

std::map<std::string, std::optional<std::string>> Compositor::ClientEnv() const {
  std::map<std::string, std::optional<std::string>> env = {{"DISPLAY", std::nullopt}};
  for (auto& [key, value] : env_) env[key] = value;
  return env;
}

bool Compositor::Run(const std::vector<std::string>& argv, std::string* out) {
  std::vector<std::string> full = {"/bin/sh", "-c", "cd \"$0\" && out=\"$1\" && shift && exec \"$@\" > \"$out\"",
                                   dir_.Path().string(), (dir_ / "out").string()};
  full.insert(full.end(), argv.begin(), argv.end());
  ChildProcess tool(full, ClientEnv());
  ProcessResult r = tool.Wait(20000);
  if (out) *out = ReadAll(dir_ / "out");
  return r.exited && r.exitCode == 0;
}

std::optional<TBitmapData> Compositor::Screenshot() {
  if (kwin_) return std::nullopt;
  std::filesystem::path shot = dir_ / "shot.png";
  std::filesystem::remove(shot);
  if (weston_) {
    // weston-screenshooter names its file by the time, in the directory it runs in.
    for (auto& entry : std::filesystem::directory_iterator(dir_.Path()))
      if (entry.path().filename().string().starts_with("wayland-screenshot")) std::filesystem::remove(entry.path());
    if (!Run({"weston-screenshooter"})) return std::nullopt;
    for (auto& entry : std::filesystem::directory_iterator(dir_.Path()))
      if (entry.path().filename().string().starts_with("wayland-screenshot")) shot = entry.path();
  } else if (!Run({"grim", shot.string()})) {
    return std::nullopt;
  }
  if (!std::filesystem::exists(shot)) return std::nullopt;
  return ReadPng(shot.string());
}
