#include "components/register_components.h"

#include "components/ogl_camera.h"
#include "components/ogl_camera_controller.h"
#include "components/ogl_offscreen_view.h"
#include "components/ogl_view.h"
#include "components/world/ogl_light.h"
#include "components/ogl_text.h"
#include "components/world/ogl_mesh.h"
#include "components/world/ogl_world.h"

void RegisterComponents() { RegisterClasses<TOGLView, TOGLCamera, TOGLOffscreenView, TOGLCameraController, TOGLWorld, TOGLMesh, TOGLText,
                  TOGLLight>(); }

// Referenced from the library's link options, so the linker keeps this file
// and its initializer even when the program names none of the classes.
extern "C" OGLVIEW_API const bool oglview_components_registered = (RegisterComponents(), true);
