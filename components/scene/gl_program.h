// Building a GL program from the sources of a vertex and a fragment shader
// on the current context (GL 2.0+ or ES 2.0+), with the scene block
// (scene_block.h) bound to its binding point when the program declares it.
// A shader that does not compile or a program that does not link is no
// program: the result is 0 and the error one message naming the program,
// the stage and the driver's log. Needs a current context; includes no GL
// header.
#pragma once

#include <string>

#include "platform/export.h"

// The program built from vertex and fragment (see the file's description);
// 0 with error set to "program 'name': the vertex shader did not compile:
// <log>" (or the fragment shader, or "did not link") when it fails.
OGLVIEW_API unsigned BuildGLProgram(const std::string& name, const std::string& vertex, const std::string& fragment,
                        std::string& error);
