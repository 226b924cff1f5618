// tinygltf's implementation, compiled once here. It reads files only through
// the callbacks the loader gives it (TINYGLTF_NO_FS) and decodes no image
// itself: the loader decodes the base-colour textures it uses
// (model_texture.cpp).
// Its writer uses std::ofstream even without file-system access.
#include <fstream>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_FS
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#include <tiny_gltf.h>
#pragma GCC diagnostic pop
