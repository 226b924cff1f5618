// OGLVIEW_API marks what the component set's libraries export: every class
// and function of a public header, one macro each, in front of the name:
//   class OGLVIEW_API TOGLView : public TCustomControl { ... };
//   OGLVIEW_API void RegisterComponents();
//   extern OGLVIEW_API const char kName[];
// The shared libraries are built with hidden visibility, so an unmarked
// declaration stays inside its library and a program that calls it fails to
// link. The Windows builds are static libraries, where the macro is empty.
#pragma once

#if defined(_WIN32)
#define OGLVIEW_API
#else
#define OGLVIEW_API __attribute__((visibility("default")))
#endif
