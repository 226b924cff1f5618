#include "framework/windowing/register_classes.h"

#include "framework/windowing/forms.h"
#include "framework/windowing/timer.h"

void RegisterFrameworkClasses() { RegisterClasses<TForm, TTimer>(); }

// Referenced from the library's link options, so the linker keeps this file
// and its initializer even when the program names none of the classes.
extern "C" OGLVIEW_API const bool oglview_framework_registered = (RegisterFrameworkClasses(), true);
