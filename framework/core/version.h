// The component set's version, as the build names it ("1.0.0"): what the
// programs print for --version. Needs nothing; the string is fixed when the
// core library is built.
#pragma once

#include "platform/export.h"

// The version of the libraries this program runs with: major.minor.patch.
OGLVIEW_API const char* OglviewVersion();
