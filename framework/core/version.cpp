// The version string comes from the build (the project's version).
#include "framework/core/version.h"

#ifndef OGLVIEW_VERSION
#error "OGLVIEW_VERSION must be defined by the build"
#endif

const char* OglviewVersion() { return OGLVIEW_VERSION; }
