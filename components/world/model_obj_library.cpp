// tinyobjloader's implementation, compiled once here (the loader hands it
// the file's bytes and reads MTL files itself, model_obj.cpp).
#define TINYOBJLOADER_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#include <tiny_obj_loader.h>
#pragma GCC diagnostic pop
