// read-form: builds a form from a stored definition holding a TOGLView and a
// TOGLCamera, and names neither class in its code: the classes come from the
// stream through the class registry, which the components library fills by
// itself once the program links it. Prints what it read and exits 0; any
// error (an unknown class among them) is one line on stderr and exit 1.
// --help prints the usage, --version the version.
//
// Needs: the installed oglview package and an X display with GLX.
#include <cstdio>
#include <string>
#include <string_view>

#include "framework/core/exceptions.h"
#include "framework/core/fpu.h"
#include "framework/core/program_usage.h"
#include "framework/streams/binary_reader.h"
#include "framework/streams/text_form.h"
#include "framework/windowing/forms.h"

namespace {

constexpr std::string_view kDefinition = R"(object Form1: TForm
  Caption = 'read-form'
  Width = 320
  Height = 240
  object GL1: TOGLView
    Align = alClient
    BackgroundColor = clNavy
    Camera = Camera1
  end
  object Camera1: TOGLCamera
    ViewAngle = 40.0
  end
end
)";

// The component a published component-reference property of object holds.
TComponent* ReferenceOf(TComponent* object, const char* property) {
  const TPropInfo* prop = object->ClassType().FindProp(property);
  if (!prop || prop->kind != TPropKind::Component)
    throw Exception(std::string(object->ClassName()) + " has no " + property);
  return prop->Component().get(object);
}

constexpr TProgramUsage kUsage{"read-form",
                                "usage: read-form [--help | --version]\n"
                                "  reads a stored form holding a view and its camera, and names them\n"};

}  // namespace

int main(int argc, char** argv) {
  if (auto status = kUsage.AnswerArguments(argc, argv)) return *status;
  try {
    TApplication application;
    Set8087CW(kDefault8087CW);
    application.Initialize();
    auto* form = new TForm(&application);
    ReadComponentStream(FormTextToBinary(kDefinition), form);
    TComponent* view = form->FindComponent("GL1");
    TComponent* camera = form->FindComponent("Camera1");
    if (!view || !camera || ReferenceOf(view, "Camera") != camera)
      throw Exception("the view and its camera were not read as stored");
    form->Show();
    application.ProcessMessages();
    std::printf("read-form: %s: %s, %s: %s\n", view->Name().c_str(), view->ClassName(), camera->Name().c_str(),
                camera->ClassName());
  } catch (const Exception& e) {
    std::fprintf(stderr, "read-form: %s\n", e.what());
    return 1;
  }
  return 0;
}
