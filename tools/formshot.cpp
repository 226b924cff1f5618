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
// be had here: each is reported once on stderr and left empty. Exit 0 on
// success, 1 on a form error (with its byte, or its line and column), a
// model file that cannot be loaded (the model itself, or one a form names),
// or when the picture cannot be drawn or written, 2 on bad arguments.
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
#include "tools/form_file.h"

namespace {

constexpr const char* kUsage =
    "usage: formshot FORM [-o OUT.png] [--size WxH] [--view NAME]\n"
    "       formshot MODEL.gltf|.glb|.obj [-o OUT.png] [--size WxH] [--angle DEG]\n";

int Usage(const std::string& problem) {
  std::fprintf(stderr, "formshot: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

int Failure(const std::string& file, const std::string& what) {
  std::fprintf(stderr, "formshot: %s: %s\n", file.c_str(), what.c_str());
  return 1;
}

// A model file's thumbnail.
int ShootModel(const std::string& input, const std::string& output, std::optional<std::pair<int, int>> size,
               float angle) {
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
    view->SaveFrame(output);
  } catch (const EModelError& e) {
    return Failure(input, e.Message());
  } catch (const Exception& e) {
    return Failure(output, e.Message());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string input, output, viewName;
  std::optional<std::pair<int, int>> size;
  std::optional<float> angle;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "-o") {
      const char* v = value();
      if (!v || !*v) return Usage("-o needs a file name");
      output = v;
    } else if (arg == "--size") {
      const char* v = value();
      if (!v) return Usage("--size needs WIDTHxHEIGHT");
      int w = 0, h = 0;
      std::string why;
      if (!TOGLOffscreenView::ParseSize(v, w, h, why)) return Usage(why);
      size = {w, h};
    } else if (arg == "--view") {
      const char* v = value();
      if (!v || !*v) return Usage("--view needs a component name");
      viewName = v;
    } else if (arg == "--angle") {
      const char* v = value();
      char* end = nullptr;
      double degrees = v ? std::strtod(v, &end) : 0;
      if (!v || !*v || *end || !std::isfinite(degrees)) return Usage("--angle needs a number of degrees");
      angle = float(degrees);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage("unknown option '" + arg + "'");
    } else if (input.empty()) {
      input = arg;
    } else {
      return Usage("one FORM only ('" + input + "', then '" + arg + "')");
    }
  }
  if (input.empty()) return Usage("FORM is missing");
  if (output.empty()) output = std::filesystem::path(input).replace_extension(".png").string();

  Set8087CW(kDefault8087CW);
  if (IsModelFileName(input)) {
    if (!viewName.empty()) return Usage("--view names a form's view, not a model's");
    return ShootModel(input, output, size, angle.value_or(0));
  }
  if (angle) return Usage("--angle turns a model file (.gltf, .glb, .obj), not a form");
  TFormFile form;
  try {
    form = ReadForm(ReadFormFileBytes(input), FolderOf(input));
  } catch (const Exception& e) {
    return Failure(input, e.Message());
  }
  for (const std::string& name : form.missingHandlers)
    std::fprintf(stderr, "formshot: %s: warning: handler %s is not available here; its events stay empty\n",
                 input.c_str(), name.c_str());
  if (!form.problems.empty()) {
    for (const std::string& problem : form.problems) std::fprintf(stderr, "formshot: %s: %s\n", input.c_str(), problem.c_str());
    return 1;
  }

  TComponent* found = form.FindView(viewName);
  if (!found)
    return Failure(input, viewName.empty() ? "the form holds no view" : "the form holds no view named " + viewName);
  try {
    TOGLScene* scene = SceneOf(found);
    TOGLOffscreenView view(nullptr);
    view.SetName(found->Name());
    view.AssignScene(*scene);
    if (size) view.SetSize(size->first, size->second);
    else view.SetSize(std::max(1, scene->FrameWidth()), std::max(1, scene->FrameHeight()));
    view.SaveFrame(output);
  } catch (const Exception& e) {
    return Failure(output, e.Message());
  }
  return 0;
}
