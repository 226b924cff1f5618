// orbit-viewer: the demo's golden cube with the coordinate axes, standing
// still; the user steers the camera with a TOGLCameraController. The form,
// with its view, camera and controller, is the stored text definition
// orbit_viewer.txt; the program's only code is the view's OnPaint.
// Runs with no arguments until its window is closed, then exits 0; an error
// (no display, a bad definition) is one line on stderr and exit 1.
//
// Needs: the oglview components and an X display with GLX.
#include <cstdio>
#include <string_view>

#include "components/ogl_camera_controller.h"
#include "cube_scene.h"
#include "framework/core/exceptions.h"
#include "framework/core/fpu.h"
#include "framework/core/props.h"
#include "framework/streams/resources.h"
#include "framework/windowing/forms.h"

extern const char kOrbitViewerForm[];  // orbit_viewer.txt, as the build embedded it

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
      props::FieldOf<TOrbitForm, &TOrbitForm::View1>("View1"),
      props::FieldOf<TOrbitForm, &TOrbitForm::Camera1>("Camera1"),
      props::FieldOf<TOrbitForm, &TOrbitForm::Controller1>("Controller1"),
  };
  static const TMethodInfo methods[] = {
      props::MethodOf<TNotifyEvent, TOrbitForm, &TOrbitForm::View1Paint>("View1Paint"),
  };
  return {{{}, fields, methods}};
}

int main() {
  try {
    TApplication application;
    Set8087CW(kDefault8087CW);
    application.Initialize();
    // CreateForm finds the definition, as text, under the class's name.
    const std::string_view text = kOrbitViewerForm;
    RegisterResource("TORBITFORM", {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    TOrbitForm* form = nullptr;
    application.CreateForm(form);
    application.Run();
    return 0;
  } catch (const Exception& e) {
    std::fprintf(stderr, "orbit-viewer: %s\n", e.what());
    return 1;
  }
}
