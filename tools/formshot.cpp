// formshot: renders a stored form's view, or a model file, to PNG, with no display.
//   formshot FORM [-o OUT.png] [--size WxH] [--view NAME]
//   formshot MODEL [-o OUT.png] [--size WxH] [--angle DEG]
// FORM is binary or text; its components are made through the class
// registry, and its first view (or the one named) is drawn offscreen with
// its settings and camera, at its own size unless --size says otherwise.
// Model files its meshes name are found from the form's folder.
// MODEL (.gltf, .glb, .obj) is drawn as a thumbnail: the model turned DEG
// degrees about its vertical axis (default 0), lit from the upper left
// front, seen from above right and framed, 400x300 unless --size says.
// OUT defaults to the input's name with ".png". Handlers the form names cannot
// be had here: each is reported once on stderr and left empty. A stored
// value a setter does not take (ViewAngle = 270) is a warning on stderr with
// its place and the values allowed; the form is drawn as a program reads it
// (the property keeps its value). The view is
// drawn with its rendering options (samples, sRGB, context version and
// profile, ...). Exit 0 on success, 1 on a form error (with its byte, or its
// line and column; also a view too large for a picture), a model file that
// cannot be loaded (the model itself, or one a form names), when the view's
// context is refused (the view's ContextError()) or the picture cannot be
// drawn ("FORM: Form1.GL1: ...") or written ("OUT.png: cannot write: ..."),
// 2 on bad arguments. --help prints the usage, --version the version.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "components/ogl_offscreen_view.h"
#include "components/ogl_view.h"
#include "components/world/model_view.h"
#include "framework/core/fpu.h"
#include "framework/core/program_usage.h"
#include "framework/streams/file_replace.h"
#include "framework/streams/png_image.h"
#include "framework/streams/stream_values.h"
#include "tools/form_file.h"

namespace {

constexpr TProgramUsage kUsage{"formshot",
    "usage: formshot FORM [-o OUT.png] [--size WxH] [--view NAME]\n"
    "       formshot MODEL.gltf|.glb|.obj [-o OUT.png] [--size WxH] [--angle DEG]\n"
    "  draws a form's view (or a model) offscreen into OUT.png (default: the\n"
    "  input's name with .png)\n"
    "       formshot --help | --version\n"};

int Failure(const std::string& file, const std::string& what) {
  std::fprintf(stderr, "formshot: %s: %s\n", file.c_str(), what.c_str());
  return 1;
}

// Writes the picture; an error names the output.
int WriteOutput(const TBitmapData& picture, const std::string& output) {
  try {
    WritePng(picture, output);
  } catch (const EFileWriteError& e) {
    return Failure(output, "cannot write: " + e.Reason());
  } catch (const Exception& e) {
    return Failure(output, e.Message());
  }
  return 0;
}

// A model file's thumbnail.
int ShootModel(const std::string& input, const std::string& output, std::optional<std::pair<int, int>> size,
               float angle) {
  TBitmapData picture;
  try {
    TComponent owner(nullptr);
    auto* world = new TOGLWorld(&owner);
    TModelScene scene = ShowModelFile(&owner, *world, input);
    scene.mesh->Rotation()->SetY(angle);
    auto* camera = new TOGLCamera(&owner);
    camera->Rotation()->SetX(20);
    camera->Rotation()->SetY(-30);
    auto* view = new TOGLOffscreenView(&owner);
    view->SetName("Model");
    view->SetSize(size ? size->first : 400, size ? size->second : 300);
    view->SetBackgroundColor(0x404040);
    view->SetCamera(camera);
    view->SetWorld(world);
    if (!camera->Frame(*world, Single(view->Width()) / Single(view->Height())))
      return Failure(input, "the model has no geometry to draw");
    picture = view->CaptureFrame();
  } catch (const EModelError& e) {
    return Failure(input, e.Message());
  } catch (const Exception& e) {
    // Drawing failed (no EGL, a refused context): the input's picture.
    return Failure(input, "cannot draw: " + e.Message());
  }
  return WriteOutput(picture, output);
}

}  // namespace

int main(int argc, char** argv) {
  std::string input, output, viewName;
  std::optional<std::pair<int, int>> size;
  std::optional<float> angle;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (kUsage.Answers(arg)) {
      return 0;
    } else if (arg == "-o") {
      const char* v = value();
      if (!v || !*v) return kUsage.Refuse("-o needs a file name");
      output = v;
    } else if (arg == "--size") {
      const char* v = value();
      if (!v) return kUsage.Refuse("--size needs WIDTHxHEIGHT");
      int w = 0, h = 0;
      std::string why;
      if (!TOGLOffscreenView::ParseSize(v, w, h, why)) return kUsage.Refuse(why);
      size = {w, h};
    } else if (arg == "--view") {
      const char* v = value();
      if (!v || !*v) return kUsage.Refuse("--view needs a component name");
      viewName = v;
    } else if (arg == "--angle") {
      const char* v = value();
      char* end = nullptr;
      double degrees = v ? std::strtod(v, &end) : 0;
      if (!v || !*v || *end || !std::isfinite(degrees)) return kUsage.Refuse("--angle needs a number of degrees");
      angle = float(degrees);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return kUsage.Refuse("unknown option '" + arg + "'");
    } else if (input.empty()) {
      input = arg;
    } else {
      return kUsage.Refuse("one FORM only ('" + input + "', then '" + arg + "')");
    }
  }
  if (input.empty()) return kUsage.Refuse("FORM is missing");
  if (output.empty()) output = std::filesystem::path(input).replace_extension(".png").string();

  Set8087CW(kDefault8087CW);
  if (IsModelFileName(input)) {
    if (!viewName.empty()) return kUsage.Refuse("--view names a form's view, not a model's");
    return ShootModel(input, output, size, angle.value_or(0));
  }
  if (angle) return kUsage.Refuse("--angle turns a model file (.gltf, .glb, .obj), not a form");
  TFormFile form;
  try {
    form = ReadForm(ReadFormFileBytes(input), FolderOf(input));
  } catch (const Exception& e) {
    return Failure(input, e.Message());
  }
  for (const std::string& name : form.missingHandlers)
    std::fprintf(stderr, "formshot: %s: warning: handler %s is not available here; its events stay empty\n",
                 input.c_str(), EscapeForMessage(name).c_str());
  for (const std::string& warning : form.warnings) std::fprintf(stderr, "formshot: %s: %s\n", input.c_str(), warning.c_str());
  if (!form.problems.empty()) {
    for (const std::string& problem : form.problems) std::fprintf(stderr, "formshot: %s: %s\n", input.c_str(), problem.c_str());
    return 1;
  }

  TComponent* found = form.FindView(viewName);
  if (!found)
    return Failure(input, viewName.empty() ? "the form holds no view"
                                           : "the form holds no view named " + QuoteForMessage(viewName));
  TOGLScene* scene = SceneOf(found);
  std::string where = form.PathOf(found);
  // The view's own size, unless --size gives one: a size no picture can
  // have is the form's fault, reported where the form sets it.
  int frame[2] = {size ? size->first : std::max(1, scene->FrameWidth()),
                  size ? size->second : std::max(1, scene->FrameHeight())};
  const char* entries[2] = {"Width", "Height"};
  for (int i = 0; i < 2; ++i)
    if (frame[i] > TOGLOffscreenView::kMaxSize) {
      std::string place = form.PlaceOf(found, entries[i]);
      return Failure(input, (place.empty() ? "" : place + ": ") + where + "." + entries[i] + ": " +
                                std::to_string(frame[i]) + " is larger than a picture can be (1.." +
                                std::to_string(TOGLOffscreenView::kMaxSize) + "; --size draws another size)");
    }

  TBitmapData picture;
  try {
    TOGLOffscreenView view(nullptr);
    view.SetName(found->Name());
    view.AssignScene(*scene);
    // The view's rendering options too: samples, sRGB, the context's
    // version and profile and every other option both views publish.
    view.AssignContextOptions(*found);
    view.SetSize(frame[0], frame[1]);
    try {
      picture = view.CaptureFrame();
    } catch (const Exception&) {
      // A context the driver refused: the view says why.
      if (!view.ContextError().empty()) return Failure(input, where + ": " + view.ContextError());
      throw;
    }
  } catch (const Exception& e) {
    return Failure(input, where + ": cannot draw: " + WithoutPlace(where, e.Message()));
  }
  return WriteOutput(picture, output);
}
