// RegisterComponents: makes every class of the component set readable from a
// form stream by name (TOGLView, TOGLCamera). It runs by itself when a program
// links the components library (the library's link interface keeps this
// object file in the program); a program that links it some other way calls
// it once before reading a form.
#pragma once

#include "platform/export.h"

// Registers the component set's classes with the class registry (see the file's description).
OGLVIEW_API void RegisterComponents();
