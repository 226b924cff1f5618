// orbit-viewer: the demo's golden cube with the coordinate axes, standing
// still; the user steers the camera with a TOGLCameraController. The form,
// with its view, camera and controller, is the stored text definition
// orbit_viewer.txt; the program's only code is the view's OnPaint.
//   orbit-viewer [MODEL]
// Given a model file (.gltf, .glb, .obj), it shows that instead, in a world
// with one directional light from the upper left front, the camera framed
// on it and orbiting its centre; Home frames it again.
// Runs until its window is closed, then exits 0; an error (no display, a
// bad definition, a model that cannot be loaded) is one line on stderr and
// exit 1, bad arguments exit 2. --help prints the usage, --version the
// version.
//
// Needs: the oglview components and an X display with GLX.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "components/ogl_camera_controller.h"
#include "components/world/model_view.h"
#include "cube_scene.h"
#include "framework/core/exceptions.h"
#include "framework/core/fpu.h"
#include "framework/core/props.h"
#include "framework/core/program_usage.h"
#include "framework/windowing/forms.h"

class TOrbitForm : public TForm {
  FW_CLASS(TOrbitForm, TForm)
  static TPublished<TOrbitForm> Published();
 public:
  explicit TOrbitForm(TComponent* owner) : TForm(owner) {}

  TOGLView* View1 = nullptr;
  TOGLCamera* Camera1 = nullptr;
  TOGLCameraController* Controller1 = nullptr;

  void View1Paint(TObject*) {
    SetupLighting();
    DrawCube();
  }
};

TPublished<TOrbitForm> TOrbitForm::Published() {
  static const TFieldInfo fields[] = {
      FW_FIELD(TOrbitForm, View1),
      FW_FIELD(TOrbitForm, Camera1),
      FW_FIELD(TOrbitForm, Controller1),
  };
  static const TMethodInfo methods[] = {FW_METHOD(TOrbitForm, View1Paint)};
  return {{{}, fields, methods}};
}

namespace {

// Shows the model in a world of its own on the form's view, framed, with
// the controller orbiting its centre and Home framing it again.
void ShowModel(TOrbitForm& form, const std::string& path) {
  auto* world = new TOGLWorld(&form);
  ShowModelFile(&form, *world, path);
  TOGLView* view = form.View1;
  view->SetOnPaint({});
  view->Coordinates()->SetVisible(false);
  view->SetWorld(world);
  TWorldVector center;
  double radius = 0;
  if (!world->BoundingSphere(center, radius)) throw EModelError(path + ": the model has no geometry to draw");
  TOGLCamera* camera = form.Camera1;
  int w = std::max(1, view->ClientWidth()), h = std::max(1, view->ClientHeight());
  camera->Frame(*world, Single(w) / Single(h));
  TOGLCameraController* controller = form.Controller1;
  controller->Target()->SetX(Single(center.x));
  controller->Target()->SetY(Single(center.y));
  controller->Target()->SetZ(Single(center.z));
  double distance = Length(Subtract(center, {camera->Position()->X(), camera->Position()->Y(),
                                             camera->Position()->Z()}));
  controller->SetMinDistance(Single(std::max(distance * 0.01, 1e-6)));
  controller->SetMaxDistance(Single(distance * 100));
  controller->StoreHome();
}

constexpr TProgramUsage kUsage{"orbit-viewer",
    "usage: orbit-viewer [MODEL.gltf|.glb|.obj]\n"
    "  the golden cube, or the model given, steered with the mouse and the keys\n"
    "       orbit-viewer --help | --version\n"};

}  // namespace

int main(int argc, char** argv) {
  const std::string_view arg = argc == 2 ? argv[1] : "";
  if (kUsage.Answers(arg)) return 0;
  if (argc > 2) return kUsage.Refuse("one MODEL only");
  if (arg.size() > 1 && arg[0] == '-') return kUsage.Refuse("unknown option '" + std::string(arg) + "'");
  try {
    TApplication application;
    Set8087CW(kDefault8087CW);
    application.Initialize();
    // CreateForm finds the definition under the class's name, TORBITFORM,
    // where oglview_add_form put orbit_viewer.txt.
    TOrbitForm* form = nullptr;
    application.CreateForm(form);
    if (argc == 2) ShowModel(*form, argv[1]);
    application.Run();
    return 0;
  } catch (const Exception& e) {
    std::fprintf(stderr, "orbit-viewer: %s\n", e.what());
    return 1;
  }
}
