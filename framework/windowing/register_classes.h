// RegisterFrameworkClasses: makes the framework's own component classes
// readable from a form stream by name (TForm, TTimer). It runs by itself when
// a program links the framework (its link interface keeps this object file);
// calling it again does nothing new.
#pragma once

#include "platform/export.h"

// Registers TForm and TTimer with the class registry (see the file's description).
OGLVIEW_API void RegisterFrameworkClasses();
