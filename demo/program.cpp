// cube-demo: starts the framework, masks the floating-point exceptions,
// creates the main form and runs the message loop until it closes.
//
// cube-demo --frame ANGLE [--size WxH] -o FILE.png draws one frame of the
// form instead, the cube turned ANGLE degrees, offscreen (no display needed)
// at the view's size or the one given, and writes it as PNG. Exit 0 on
// success, 1 when the frame cannot be drawn or written, 2 on bad arguments.
//
// --profile legacy|core|es (default legacy), in the window and with --frame:
// the view's context is a legacy one, core 3.3, or OpenGL ES 3.0, and on the
// last two the cube is drawn through the shader prelude.
//
// --help prints the usage, --version the version (exit 0 both).
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "components/ogl_offscreen_view.h"
#include "demo/main_form.h"
#include "framework/core/fpu.h"
#include "framework/core/program_usage.h"

namespace {

constexpr TProgramUsage kUsage{"cube-demo",
    "usage: cube-demo [--profile legacy|core|es] [--frame ANGLE [--size WxH] -o FILE.png]\n"
    "  shows the turning cube in a window; --frame draws one frame, the cube\n"
    "  turned ANGLE degrees, into FILE.png with no display\n"
    "       cube-demo --help | --version\n"};

enum class Profile { legacy, core, es };

// The context the profile asks for, on either view.
void AskFor(TOGLContextOptions& view, Profile profile) {
  if (profile == Profile::core) {
    view.SetContextVersion(3, 3);
    view.SetContextProfile(cpCore);
  } else if (profile == Profile::es) {
    view.SetContextAPI(caOpenGLES);
    view.SetContextVersion(3, 0);
  }
}

struct FrameRequest {
  int angle = 0;
  Profile profile = Profile::legacy;
  std::optional<std::pair<int, int>> size;
  std::string output;
};

// Whole degrees, any sign; the turn is taken modulo 360 as the timer keeps it.
bool ParseAngle(const std::string& text, int& angle) {
  size_t start = text.size() > 1 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (text.size() == start || text.size() - start > 9 ||
      text.find_first_not_of("0123456789", start) != std::string::npos)
    return false;
  angle = ((std::stoi(text) % 360) + 360) % 360;
  return true;
}

int DrawFrame(const FrameRequest& request) {
  TApplication application;
  Set8087CW(kDefault8087CW);
  application.CreateForm(Form1);
  // Declared after the application, so it lets go of the camera first.
  TOGLOffscreenView view(nullptr);
  view.SetName("Frame");
  view.AssignScene(*Form1->GL1);
  AskFor(view, request.profile);
  if (request.size) view.SetSize(request.size->first, request.size->second);
  else view.SetSize(Form1->GL1->ClientWidth(), Form1->GL1->ClientHeight());
  Angle = request.angle;
  view.SaveFrame(request.output);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<FrameRequest> frame;
  Profile profile = Profile::legacy;
  if (argc > 1) {
    FrameRequest request;
    bool haveAngle = false, onlyProfile = true;
    for (int i = 1; i < argc; ++i) {
      std::string arg = argv[i];
      auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
      if (kUsage.Answers(arg)) return 0;
      if (arg == "--profile") {
        const char* v = value();
        std::string name = v ? v : "";
        if (name == "legacy") profile = Profile::legacy;
        else if (name == "core") profile = Profile::core;
        else if (name == "es") profile = Profile::es;
        else return kUsage.Refuse("--profile needs legacy, core or es");
        continue;
      }
      onlyProfile = false;
      if (arg == "--frame") {
        const char* v = value();
        if (!v || !ParseAngle(v, request.angle)) return kUsage.Refuse("--frame needs an angle in whole degrees");
        haveAngle = true;
      } else if (arg == "--size") {
        const char* v = value();
        int w = 0, h = 0;
        std::string why;
        if (!v) return kUsage.Refuse("--size needs WIDTHxHEIGHT");
        if (!TOGLOffscreenView::ParseSize(v, w, h, why)) return kUsage.Refuse(why);
        request.size = {w, h};
      } else if (arg == "-o") {
        const char* v = value();
        if (!v || !*v) return kUsage.Refuse("-o needs a file name");
        request.output = v;
      } else {
        return kUsage.Refuse((arg.size() > 1 && arg[0] == '-' ? "unknown option '" : "unexpected argument '") + arg + "'");
      }
    }
    if (!onlyProfile) {
      if (!haveAngle) return kUsage.Refuse("--frame ANGLE is missing");
      if (request.output.empty()) return kUsage.Refuse("-o FILE.png is missing");
      request.profile = profile;
      frame = request;
    }
  }
  try {
    if (frame) return DrawFrame(*frame);
    TApplication application;
    Set8087CW(kDefault8087CW);
    application.Initialize();
    application.CreateForm(Form1);
    AskFor(*Form1->GL1, profile);
    application.Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cube-demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
