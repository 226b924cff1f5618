// GL for the tests: libepoxy's header, which declares every entry point and
// resolves each at its first call. A test whose GL 1.1 calls must reach
// libGL's own symbols (the gl_calls recorder defines them in its program)
// includes <GL/gl.h> before any test header, and then gets that instead:
// the two cannot share a translation unit.
#pragma once

#if !defined(__gl_h_)
#include <epoxy/gl.h>
#endif
