// X11 builds: the demo form's definition compiled from main_form.txt at build
// time and embedded as an array, registered as the resource "TFORM1" (Windows
// builds carry it as an RCDATA resource instead, main_form.rc).
#include "framework/streams/resources.h"

extern const uint8_t kForm1Definition[];
extern const size_t kForm1Definition_size;

static const TResourceRegistration kForm1Resource("TFORM1", {kForm1Definition, kForm1Definition_size});
