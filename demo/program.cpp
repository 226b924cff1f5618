// cube-demo: starts the framework, masks the floating-point exceptions,
// creates the main form and runs the message loop until it closes.
#include <cstdio>
#include <exception>

#include "demo/main_form.h"
#include "framework/core/fpu.h"

int main() {
  try {
    TApplication application;
    Set8087CW(kDefault8087CW);
    application.Initialize();
    application.CreateForm(Form1);
    application.Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cube-demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
