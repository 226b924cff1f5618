#include "components/world/model_gltf.h"

#include <cmath>
#include <algorithm>
#include <compare>
#include <cstring>
#include <exception>
#include <iterator>
#include <limits>
#include <map>
#include <new>
#include <string>
#include <vector>

#define TINYGLTF_NO_FS
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include "components/world/model_geometry.h"
#include "components/world/model_loader.h"
#include "components/world/model_texture.h"

namespace {

using tinygltf::Accessor;

// The deepest nesting of JSON arrays and objects a model may have: glTF
// itself needs five; tinygltf reads extras recursively.
constexpr int kJsonDepthLimit = 64;

// ---- Files through the source ------------------------------------------------

// What tinygltf's callbacks reach: the source, and our errors for the files
// that could not be read, in order (tinygltf's own messages are vaguer). A
// buffer's fails the load; an image's only when the image is used.
struct TCallbackState {
  TModelSource* source;
  std::vector<std::string> errors;
};

bool FileExists(const std::string&, void*) {
  return true;  // ReadWholeFile says what is wrong with a file
}

std::string ExpandFilePath(const std::string& path, void*) { return path; }

bool ReadWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
  auto* state = static_cast<TCallbackState*>(user);
  try {
    *out = state->source->ReadFile(path);
    return true;
  } catch (const EModelError& e) {
    state->errors.push_back(e.what());
    if (err) *err = e.what();
    return false;
  }
}

bool WriteWholeFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err = "writing is not supported";
  return false;
}

// Keeps each image's encoded bytes as they are; the loader decodes those it
// uses. An image in a buffer view is left for the loader to find, since
// tinygltf hands it over without checking the view against its buffer.
bool KeepImageBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                    const unsigned char* bytes, int size, void*) {
  if (image->bufferView < 0 && bytes && size > 0) image->image.assign(bytes, bytes + size);
  image->as_is = true;
  return true;
}

// ---- The container and the JSON, before tinygltf reads them --------------------

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Checks a GLB's header and chunk table against the file's size, and
// returns its JSON chunk.
std::span<const uint8_t> CheckGlb(std::span<const uint8_t> data, const TModelSource& source) {
  if (data.size() < 12 || std::memcmp(data.data(), "glTF", 4) != 0)
    source.Fail("not a binary glTF file (no \"glTF\" header)");
  const uint32_t version = Le32(&data[4]), length = Le32(&data[8]);
  if (version != 2) source.Fail("binary glTF version " + std::to_string(version) + "; only version 2 is supported");
  if (length > data.size())
    source.Fail("truncated: the file is " + std::to_string(data.size()) + " bytes, its header says " +
                std::to_string(length));
  if (length < 20) source.Fail("no JSON chunk (the header says the file is " + std::to_string(length) + " bytes)");
  const uint32_t json_length = Le32(&data[12]), json_type = Le32(&data[16]);
  if (json_type != 0x4E4F534A) source.Fail("the first chunk is not JSON");
  if (json_length == 0 || json_length > length - 20)
    source.Fail("truncated: the JSON chunk says " + std::to_string(json_length) + " bytes, the file holds " +
                std::to_string(length - 20) + " after the header");
  const uint64_t bin_at = 20 + uint64_t{json_length};
  if (bin_at < length) {
    if (length - bin_at < 8) source.Fail("truncated: the second chunk's header is cut off");
    const uint32_t bin_length = Le32(&data[bin_at]);
    if (bin_length > length - bin_at - 8)
      source.Fail("truncated: the binary chunk says " + std::to_string(bin_length) + " bytes, the file holds " +
                  std::to_string(length - bin_at - 8));
  }
  return data.subspan(20, json_length);
}

// Refuses JSON nested deeper than kJsonDepthLimit (strings skipped).
void CheckJsonDepth(std::span<const uint8_t> json, const TModelSource& source) {
  int depth = 0;
  bool in_string = false, escaped = false;
  for (uint8_t c : json) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kJsonDepthLimit)
        source.Fail("JSON nested more than " + std::to_string(kJsonDepthLimit) + " levels deep");
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

// ---- Accessors -------------------------------------------------------------------

// An accessor's elements, checked to lie inside its buffer view and buffer,
// and the sparse values that replace some of them, checked likewise.
struct TElements {
  const uint8_t* data = nullptr;  // the first element; null: every element zero
  size_t stride = 0;              // bytes from one element to the next
  size_t count = 0;
  int components = 0;             // per element
  int component_type = 0;
  bool normalized = false;
  std::string where;              // "mesh 0 primitive 1 POSITION: accessor 3", for errors
  size_t sparse_count = 0;               // elements replaced
  const uint8_t* sparse_indices = nullptr;  // their indices, packed
  int sparse_index_type = 0;             // the indices' component type
  const uint8_t* sparse_values = nullptr;   // their values, packed elements
};

int ComponentSize(int type) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_INT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    default: return 0;
  }
}

const char* ComponentName(int type) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE: return "byte";
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return "unsigned byte";
    case TINYGLTF_COMPONENT_TYPE_SHORT: return "short";
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return "unsigned short";
    case TINYGLTF_COMPONENT_TYPE_INT: return "int";
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return "unsigned int";
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return "float";
    default: return "unknown";
  }
}

int TypeComponents(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR: return 1;
    case TINYGLTF_TYPE_VEC2: return 2;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4: return 4;
    case TINYGLTF_TYPE_MAT2: return 4;
    case TINYGLTF_TYPE_MAT3: return 9;
    case TINYGLTF_TYPE_MAT4: return 16;
    default: return 0;
  }
}

std::string TypeName(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR: return "SCALAR";
    case TINYGLTF_TYPE_VEC2: return "VEC2";
    case TINYGLTF_TYPE_VEC3: return "VEC3";
    case TINYGLTF_TYPE_VEC4: return "VEC4";
    case TINYGLTF_TYPE_MAT2: return "MAT2";
    case TINYGLTF_TYPE_MAT3: return "MAT3";
    case TINYGLTF_TYPE_MAT4: return "MAT4";
    default: return "type " + std::to_string(type);
  }
}

// Arrays are copied a block at a time into a vector reserved in full, each
// block examined while it is in the cache, so that the checks read none of
// the data again: 3072 values, whole VEC2 and VEC3 elements, 12 KiB.
constexpr size_t kBlockValues = 3072;

// What Floats examines each block for (model_geometry.h).
enum class TExamine { Nothing, Finite, FiniteUnitNormals };

class TGltfReader {
 public:
  // file_errors: why files the model names could not be read.
  TGltfReader(const tinygltf::Model& gltf, TModelSource& source, const std::vector<std::string>& file_errors)
      : gltf_(gltf), source_(source), file_errors_(file_errors) {
    for (const std::string& e : gltf.extensionsUsed)
      if (e == "KHR_mesh_quantization") quantized_ = true;
  }

  TModel Read();

 private:
  [[noreturn]] void Fail(const std::string& what) const { source_.Fail(what); }

  TElements Elements(int index, const std::string& what, int type, bool (*component_ok)(int, bool, bool)) const;
  const uint8_t* ViewBytes(int view, uint64_t offset, uint64_t bytes, const std::string& where) const;
  void Sparse(const Accessor& a, uint64_t element_size, TElements& e) const;
  size_t SparseIndex(const TElements& e, size_t k) const;
  // The elements as floats, copied a block at a time; with examine, each
  // block examined as it is copied, and when that covered every value (no
  // sparse values replaced some) examined set and finite said.
  std::vector<float> Floats(const TElements& e, TExamine examine = TExamine::Nothing, bool* examined = nullptr,
                            bool* finite = nullptr) const;
  // The elements as indices, likewise; examined set and in_range said
  // (each index below vertices) when the blocks covered every index.
  std::vector<uint32_t> Indices(const TElements& e, size_t vertices, bool* examined, bool* in_range) const;
  std::vector<int> ConvertMesh(int mesh);
  TModelPrimitive ConvertPrimitive(const tinygltf::Primitive& p, const std::string& what);
  int Texture(int texture_index, const std::string& what);
  void ConvertMaterials();
  std::array<float, 16> NodeMatrix(const tinygltf::Node& node, int index) const;

  const tinygltf::Model& gltf_;
  TModelSource& source_;
  const std::vector<std::string>& file_errors_;
  TModel model_;
  bool quantized_ = false;                 // KHR_mesh_quantization: integer positions and normals
  std::map<int, int> texture_of_image_;    // glTF image -> TModel texture
  std::vector<int> texcoord_set_;          // per glTF material: the TEXCOORD_n its base colour uses
  // Per glTF material: its base colour's KHR_texture_transform as the rows
  // of a 2 x 3 matrix on (u, v, 1); empty for none.
  std::vector<std::vector<double>> uv_transform_;
  std::vector<double> UvTransform(const tinygltf::TextureInfo& info, const std::string& what, int& set) const;
};

// Positions and normals: float, or integers with KHR_mesh_quantization.
bool FloatOrQuantized(int type, bool, bool quantized) {
  return type == TINYGLTF_COMPONENT_TYPE_FLOAT ||
         (quantized && type != TINYGLTF_COMPONENT_TYPE_INT && type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT &&
          ComponentSize(type) > 0);
}
// Texture coordinates: float or normalized unsigned byte and short (and
// any integer with KHR_mesh_quantization).
bool TexcoordType(int type, bool normalized, bool quantized) {
  if (type == TINYGLTF_COMPONENT_TYPE_FLOAT) return true;
  if (normalized && (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE || type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT))
    return true;
  return FloatOrQuantized(type, normalized, quantized);
}
bool IndexType(int type, bool, bool) {
  return type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE || type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
         type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
}

TElements TGltfReader::Elements(int index, const std::string& what, int type,
                                bool (*component_ok)(int, bool, bool)) const {
  const std::string where = what + ": accessor " + std::to_string(index);
  if (index < 0 || size_t(index) >= gltf_.accessors.size())
    Fail(what + ": accessor " + std::to_string(index) + " does not exist (" +
         std::to_string(gltf_.accessors.size()) + " accessors)");
  const Accessor& a = gltf_.accessors[size_t(index)];
  if (a.type != type) Fail(where + " is " + TypeName(a.type) + ", not " + TypeName(type));
  if (!component_ok(a.componentType, a.normalized, quantized_))
    Fail(where + " has " + ComponentName(a.componentType) + " components (" + std::to_string(a.componentType) +
         "), which it cannot have");
  TElements e;
  e.components = TypeComponents(type);
  e.component_type = a.componentType;
  e.normalized = a.normalized;
  e.count = a.count;
  e.where = where;
  if (a.count == 0) return e;
  const uint64_t element_size = uint64_t(e.components) * ComponentSize(a.componentType);
  if (a.sparse.isSparse) Sparse(a, element_size, e);
  // No buffer view: zeros, which the sparse values may replace; as many as
  // the memory budget could hold at most, since no bytes bound them.
  if (a.bufferView < 0) {
    if (uint64_t{a.count} > kModelMemoryLimit / element_size)
      Fail(where + ": " + std::to_string(a.count) + " elements of zeros, more than a model may decode to");
    return e;
  }
  if (size_t(a.bufferView) >= gltf_.bufferViews.size())
    Fail(where + ": buffer view " + std::to_string(a.bufferView) + " does not exist (" +
         std::to_string(gltf_.bufferViews.size()) + " buffer views)");
  const tinygltf::BufferView& view = gltf_.bufferViews[size_t(a.bufferView)];
  const std::string view_name = "buffer view " + std::to_string(a.bufferView);
  if (view.buffer < 0 || size_t(view.buffer) >= gltf_.buffers.size())
    Fail(view_name + ": buffer " + std::to_string(view.buffer) + " does not exist (" +
         std::to_string(gltf_.buffers.size()) + " buffers)");
  const tinygltf::Buffer& buffer = gltf_.buffers[size_t(view.buffer)];
  const uint64_t buffer_size = buffer.data.size();
  if (uint64_t{view.byteOffset} > buffer_size || uint64_t{view.byteLength} > buffer_size - view.byteOffset)
    Fail(view_name + ": bytes " + std::to_string(view.byteOffset) + " to " +
         std::to_string(uint64_t{view.byteOffset} + view.byteLength) + " lie outside buffer " +
         std::to_string(view.buffer) + " (" + std::to_string(buffer_size) + " bytes)");
  const uint64_t stride = view.byteStride ? view.byteStride : element_size;
  if (stride < element_size)
    Fail(view_name + ": stride " + std::to_string(stride) + " is less than the " + std::to_string(element_size) +
         "-byte elements of accessor " + std::to_string(index));
  // (tinygltf refuses strides past 252; this keeps the arithmetic below
  // safe whatever it lets through.)
  if (stride > view.byteLength && a.count > 1)
    Fail(view_name + ": stride " + std::to_string(stride) + " is longer than the view (" +
         std::to_string(view.byteLength) + " bytes)");
  // count * stride cannot overflow: both are checked against the view first.
  const uint64_t view_length = view.byteLength;
  if (uint64_t{a.byteOffset} > view_length || uint64_t{a.count} > view_length ||
      (uint64_t{a.count} - 1) * stride + element_size > view_length - a.byteOffset)
    Fail(where + ": " + std::to_string(a.count) + " elements from byte " + std::to_string(a.byteOffset) +
         " need more than the " + std::to_string(view_length) + " bytes of " + view_name);
  e.data = buffer.data.data() + view.byteOffset + a.byteOffset;
  e.stride = static_cast<size_t>(stride);
  return e;
}

// bytes packed bytes at offset in buffer view view, checked to lie inside
// the view and its buffer (sparse indices and values have no stride).
const uint8_t* TGltfReader::ViewBytes(int view_index, uint64_t offset, uint64_t bytes,
                                      const std::string& where) const {
  if (view_index < 0 || size_t(view_index) >= gltf_.bufferViews.size())
    Fail(where + ": buffer view " + std::to_string(view_index) + " does not exist (" +
         std::to_string(gltf_.bufferViews.size()) + " buffer views)");
  const tinygltf::BufferView& view = gltf_.bufferViews[size_t(view_index)];
  const std::string view_name = "buffer view " + std::to_string(view_index);
  if (view.buffer < 0 || size_t(view.buffer) >= gltf_.buffers.size())
    Fail(view_name + ": buffer " + std::to_string(view.buffer) + " does not exist (" +
         std::to_string(gltf_.buffers.size()) + " buffers)");
  const std::vector<unsigned char>& data = gltf_.buffers[size_t(view.buffer)].data;
  if (uint64_t{view.byteOffset} > data.size() || uint64_t{view.byteLength} > data.size() - view.byteOffset)
    Fail(view_name + ": bytes " + std::to_string(view.byteOffset) + " to " +
         std::to_string(uint64_t{view.byteOffset} + view.byteLength) + " lie outside buffer " +
         std::to_string(view.buffer) + " (" + std::to_string(data.size()) + " bytes)");
  if (offset > view.byteLength || bytes > view.byteLength - offset)
    Fail(where + ": " + std::to_string(bytes) + " bytes from byte " + std::to_string(offset) +
         " need more than the " + std::to_string(view.byteLength) + " bytes of " + view_name);
  return data.data() + view.byteOffset + offset;
}

// The accessor's sparse part: its count within the accessor's, its indices
// and values inside their views. Each index is checked when it is used.
void TGltfReader::Sparse(const Accessor& a, uint64_t element_size, TElements& e) const {
  const std::string where = e.where + " (sparse)";
  if (a.sparse.count < 1 || uint64_t(a.sparse.count) > uint64_t{a.count})
    Fail(where + ": " + std::to_string(a.sparse.count) + " values for " + std::to_string(a.count) + " elements");
  const int type = a.sparse.indices.componentType;
  if (!IndexType(type, false, false))
    Fail(where + ": indices of " + ComponentName(type) + " components (" + std::to_string(type) +
         "), which they cannot have");
  if (a.sparse.indices.byteOffset < 0 || a.sparse.values.byteOffset < 0)
    Fail(where + ": a negative byte offset");
  const uint64_t n = uint64_t(a.sparse.count);
  e.sparse_indices = ViewBytes(a.sparse.indices.bufferView, uint64_t(a.sparse.indices.byteOffset),
                               n * uint64_t(ComponentSize(type)), where + " indices");
  e.sparse_values = ViewBytes(a.sparse.values.bufferView, uint64_t(a.sparse.values.byteOffset), n * element_size,
                              where + " values");
  e.sparse_index_type = type;
  e.sparse_count = size_t(n);
}

template <typename T>
T Load(const uint8_t* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

float ComponentValue(const uint8_t* p, int type, bool normalized) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return Load<float>(p);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? p[0] / 255.0f : float(p[0]);
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      float v = float(Load<int8_t>(p));
      return normalized ? std::max(v / 127.0f, -1.0f) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      float v = float(Load<uint16_t>(p));
      return normalized ? v / 65535.0f : v;
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      float v = float(Load<int16_t>(p));
      return normalized ? std::max(v / 32767.0f, -1.0f) : v;
    }
    default: return 0.0f;
  }
}

// T values read from unaligned bytes, as an iterator: a vector extended by
// a range of them is written once (no zeroing first), straight from the
// buffer.
template <typename T>
struct TBytesAs {
  using iterator_category = std::random_access_iterator_tag;
  using value_type = T;
  using difference_type = std::ptrdiff_t;
  using pointer = const T*;
  using reference = T;
  const uint8_t* p;
  T operator*() const { return Load<T>(p); }
  T operator[](difference_type i) const { return Load<T>(p + i * difference_type(sizeof(T))); }
  TBytesAs& operator++() { return p += sizeof(T), *this; }
  TBytesAs operator++(int) { TBytesAs old = *this; p += sizeof(T); return old; }
  TBytesAs& operator--() { return p -= sizeof(T), *this; }
  TBytesAs operator--(int) { TBytesAs old = *this; p -= sizeof(T); return old; }
  TBytesAs& operator+=(difference_type n) { return p += n * difference_type(sizeof(T)), *this; }
  TBytesAs& operator-=(difference_type n) { return p -= n * difference_type(sizeof(T)), *this; }
  TBytesAs operator+(difference_type n) const { return {p + n * difference_type(sizeof(T))}; }
  TBytesAs operator-(difference_type n) const { return {p - n * difference_type(sizeof(T))}; }
  difference_type operator-(const TBytesAs& other) const { return (p - other.p) / difference_type(sizeof(T)); }
  auto operator<=>(const TBytesAs& other) const = default;
};

// Appends values T read from bytes to out, and returns where they start.
template <typename T>
T* AppendBytes(std::vector<T>& out, const uint8_t* bytes, size_t values) {
  const size_t at = out.size();
  out.insert(out.end(), TBytesAs<T>{bytes}, TBytesAs<T>{bytes + values * sizeof(T)});
  return out.data() + at;
}

uint32_t IndexValue(const uint8_t* p, int type) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return p[0];
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return Load<uint16_t>(p);
    default: return Load<uint32_t>(p);
  }
}

// The element the k-th sparse value replaces, checked against the count.
size_t TGltfReader::SparseIndex(const TElements& e, size_t k) const {
  const uint32_t i = IndexValue(e.sparse_indices + k * size_t(ComponentSize(e.sparse_index_type)), e.sparse_index_type);
  if (i >= e.count)
    Fail(e.where + " (sparse): index " + std::to_string(k) + " is " + std::to_string(i) + ", out of range (" +
         std::to_string(e.count) + " elements)");
  return i;
}

std::vector<float> TGltfReader::Floats(const TElements& e, TExamine examine, bool* examined, bool* finite) const {
  const size_t n = e.count * size_t(e.components);
  const size_t components = size_t(e.components);
  const int size = ComponentSize(e.component_type);
  std::vector<float> out;
  if (!e.data) {
    out.assign(n, 0.0f);
  } else {
    out.reserve(n);
    const bool floats = e.component_type == TINYGLTF_COMPONENT_TYPE_FLOAT;
    const bool packed = floats && e.stride == components * sizeof(float);
    const size_t per_block = kBlockValues / components;
    // Sparse values replace some of the elements: CheckPrimitive examines
    // the array they leave.
    if (e.sparse_count) examine = TExamine::Nothing;
    bool all_finite = true;
    float block[kBlockValues];
    for (size_t first = 0; first < e.count; first += per_block) {
      const size_t k = std::min(per_block, e.count - first), values = k * components;
      const uint8_t* p = e.data + first * e.stride;
      float* copied;
      if (packed) {
        copied = AppendBytes(out, p, values);
      } else {
        // Interleaved or converted: gathered into the block first.
        if (floats)
          for (size_t i = 0; i < k; ++i) std::memcpy(block + i * components, p + i * e.stride, components * sizeof(float));
        else
          for (size_t i = 0; i < k; ++i)
            for (size_t c = 0; c < components; ++c)
              block[i * components + c] = ComponentValue(p + i * e.stride + c * size_t(size), e.component_type, e.normalized);
        out.insert(out.end(), block, block + values);
        copied = out.data() + out.size() - values;
      }
      if (examine == TExamine::Finite) all_finite &= FiniteValues(copied, values);
      else if (examine == TExamine::FiniteUnitNormals) all_finite &= FiniteUnitNormals(copied, values);
    }
    if (examine != TExamine::Nothing) *examined = true, *finite = all_finite;
  }
  const size_t element = components * size_t(size);
  for (size_t k = 0; k < e.sparse_count; ++k) {
    float* o = out.data() + SparseIndex(e, k) * components;
    const uint8_t* p = e.sparse_values + k * element;
    for (size_t c = 0; c < components; ++c) o[c] = ComponentValue(p + c * size_t(size), e.component_type, e.normalized);
  }
  return out;
}

std::vector<uint32_t> TGltfReader::Indices(const TElements& e, size_t vertices, bool* examined, bool* in_range) const {
  std::vector<uint32_t> out;
  if (!e.data) {
    out.assign(e.count, 0);
  } else {
    out.reserve(e.count);
    const bool packed = e.component_type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT && e.stride == 4;
    bool below = true;
    uint32_t block[kBlockValues];
    for (size_t first = 0; first < e.count; first += kBlockValues) {
      const size_t k = std::min(kBlockValues, e.count - first);
      const uint8_t* p = e.data + first * e.stride;
      const uint32_t* copied;
      if (packed) {
        copied = AppendBytes(out, p, k);
      } else {
        for (size_t i = 0; i < k; ++i) block[i] = IndexValue(p + i * e.stride, e.component_type);
        out.insert(out.end(), block, block + k);
        copied = out.data() + out.size() - k;
      }
      below &= IndicesBelow(copied, k, vertices);
    }
    if (!e.sparse_count) *examined = true, *in_range = below;
  }
  const size_t element = size_t(ComponentSize(e.component_type));
  for (size_t k = 0; k < e.sparse_count; ++k)
    out[SparseIndex(e, k)] = IndexValue(e.sparse_values + k * element, e.component_type);
  return out;
}

// Strips and fans as lists of triangles; other modes give none.
std::vector<uint32_t> TrianglesOf(std::vector<uint32_t> in, int mode) {
  if (mode == TINYGLTF_MODE_TRIANGLES) return in;
  std::vector<uint32_t> out;
  if (in.size() < 3) return out;
  out.reserve((in.size() - 2) * 3);
  for (size_t i = 2; i < in.size(); ++i) {
    if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
      // Every other triangle of a strip turns the other way.
      if (i % 2 == 0) out.insert(out.end(), {in[i - 2], in[i - 1], in[i]});
      else out.insert(out.end(), {in[i - 1], in[i - 2], in[i]});
    } else {
      out.insert(out.end(), {in[0], in[i - 1], in[i]});
    }
  }
  return out;
}

// The last part of a URI or path.
std::string GetFileName(const std::string& uri) {
  size_t slash = uri.find_last_of("/\\");
  return slash == std::string::npos ? uri : uri.substr(slash + 1);
}

bool IsTriangles(int mode) {
  return mode == TINYGLTF_MODE_TRIANGLES || mode == TINYGLTF_MODE_TRIANGLE_STRIP || mode == TINYGLTF_MODE_TRIANGLE_FAN;
}

// Triangles a primitive will draw, from its counts alone.
uint64_t TriangleCount(const tinygltf::Model& gltf, const tinygltf::Primitive& p) {
  if (!IsTriangles(p.mode)) return 0;
  uint64_t n = 0;
  if (p.indices >= 0 && size_t(p.indices) < gltf.accessors.size()) {
    n = gltf.accessors[size_t(p.indices)].count;
  } else {
    auto it = p.attributes.find("POSITION");
    if (it != p.attributes.end() && it->second >= 0 && size_t(it->second) < gltf.accessors.size())
      n = gltf.accessors[size_t(it->second)].count;
  }
  if (p.mode == TINYGLTF_MODE_TRIANGLES) return n / 3;
  return n >= 3 ? n - 2 : 0;
}

TModelPrimitive TGltfReader::ConvertPrimitive(const tinygltf::Primitive& p, const std::string& what) {
  TModelPrimitive out;
  auto position = p.attributes.find("POSITION");
  if (position == p.attributes.end()) Fail(what + " has no POSITION attribute");
  TElements positions = Elements(position->second, what + " POSITION", TINYGLTF_TYPE_VEC3, FloatOrQuantized);
  const size_t vertices = positions.count;

  TElements normals, texcoords;
  auto normal = p.attributes.find("NORMAL");
  if (normal != p.attributes.end()) {
    normals = Elements(normal->second, what + " NORMAL", TINYGLTF_TYPE_VEC3, FloatOrQuantized);
    if (normals.count != vertices)
      Fail(what + ": " + std::to_string(normals.count) + " normals for " + std::to_string(vertices) + " positions");
  }
  int set = 0;
  if (p.material >= 0 && size_t(p.material) < texcoord_set_.size()) set = texcoord_set_[size_t(p.material)];
  const bool textured = p.material >= 0 && size_t(p.material) < model_.materials.size() &&
                        model_.materials[size_t(p.material)].texture >= 0;
  auto texcoord = p.attributes.find("TEXCOORD_" + std::to_string(set));
  if (textured && texcoord != p.attributes.end()) {
    texcoords = Elements(texcoord->second, what + " TEXCOORD_" + std::to_string(set), TINYGLTF_TYPE_VEC2, TexcoordType);
    if (texcoords.count != vertices)
      Fail(what + ": " + std::to_string(texcoords.count) + " texture coordinates for " + std::to_string(vertices) +
           " positions");
  }
  TElements indices;
  if (p.indices >= 0) indices = Elements(p.indices, what + " indices", TINYGLTF_TYPE_SCALAR, IndexType);
  else if (p.indices < -1) Fail(what + ": accessor " + std::to_string(p.indices) + " does not exist");

  const uint64_t index_count = p.indices >= 0 ? indices.count : vertices;
  source_.Reserve(uint64_t{vertices} * (3 + 3 + (texcoords.count ? 2 : 0)) * sizeof(float) +
                      index_count * 2 * sizeof(uint32_t),
                  what);
  TExaminedArrays examined;
  out.positions = Floats(positions, TExamine::Finite, &examined.positions, &examined.positions_finite);
  if (normals.count)
    out.normals = Floats(normals, TExamine::FiniteUnitNormals, &examined.normals, &examined.normals_finite);
  if (texcoords.count)
    out.texcoords = Floats(texcoords, TExamine::Finite, &examined.texcoords, &examined.texcoords_finite);
  if (texcoords.count && size_t(p.material) < uv_transform_.size() && !uv_transform_[size_t(p.material)].empty()) {
    examined.texcoords = false;  // CheckPrimitive examines the values transformed
    const std::vector<double>& m = uv_transform_[size_t(p.material)];
    // Beyond float's range is infinite (refused below), never a cast out of range.
    auto to_float = [](double d) {
      return std::fabs(d) <= double(std::numeric_limits<float>::max()) ? float(d)
                                                                         : std::numeric_limits<float>::infinity();
    };
    for (size_t i = 0; i + 1 < out.texcoords.size(); i += 2) {
      const double u = out.texcoords[i], v = out.texcoords[i + 1];
      out.texcoords[i] = to_float(m[0] * u + m[1] * v + m[2]);
      out.texcoords[i + 1] = to_float(m[3] * u + m[4] * v + m[5]);
    }
  }
  std::vector<uint32_t> list;
  if (p.indices >= 0) {
    list = Indices(indices, vertices, &examined.indices, &examined.indices_in_range);
  } else {
    list.resize(vertices);
    for (size_t i = 0; i < vertices; ++i) list[i] = static_cast<uint32_t>(i);
  }
  if (p.mode == TINYGLTF_MODE_TRIANGLES && list.size() % 3 != 0)
    Fail(what + ": " + std::to_string(list.size()) + (p.indices >= 0 ? " indices" : " vertices") +
         ", not a multiple of 3");
  if (p.mode != TINYGLTF_MODE_TRIANGLES) examined.indices = false;  // the list is rebuilt
  out.indices = TrianglesOf(std::move(list), p.mode);
  out.material = p.material;
  CheckPrimitive(out, source_, what, examined);
  if (out.normals.empty()) MakeFlatNormals(out, source_, what);
  return out;
}

std::vector<int> TGltfReader::ConvertMesh(int mesh) {
  std::vector<int> result;
  const tinygltf::Mesh& m = gltf_.meshes[size_t(mesh)];
  for (size_t i = 0; i < m.primitives.size(); ++i) {
    const tinygltf::Primitive& p = m.primitives[i];
    if (!IsTriangles(p.mode)) continue;  // points and lines: nothing a mesh draws
    const std::string what = "mesh " + std::to_string(mesh) + " primitive " + std::to_string(i);
    if (p.material < -1 || p.material >= int(model_.materials.size()))
      Fail(what + ": material " + std::to_string(p.material) + " does not exist (" +
           std::to_string(model_.materials.size()) + " materials)");
    result.push_back(int(model_.primitives.size()));
    model_.primitives.push_back(ConvertPrimitive(p, what));
  }
  return result;
}

int TGltfReader::Texture(int texture_index, const std::string& what) {
  if (texture_index < 0) return -1;
  if (size_t(texture_index) >= gltf_.textures.size())
    Fail(what + ": texture " + std::to_string(texture_index) + " does not exist (" +
         std::to_string(gltf_.textures.size()) + " textures)");
  const int image = gltf_.textures[size_t(texture_index)].source;
  if (image < 0) return -1;  // only an extension's image (WebP, KTX2): drawn untextured
  if (size_t(image) >= gltf_.images.size())
    Fail("texture " + std::to_string(texture_index) + ": image " + std::to_string(image) + " does not exist (" +
         std::to_string(gltf_.images.size()) + " images)");
  auto known = texture_of_image_.find(image);
  if (known != texture_of_image_.end()) return known->second;

  const tinygltf::Image& img = gltf_.images[size_t(image)];
  const std::string name = "image " + std::to_string(image);
  std::span<const uint8_t> bytes(img.image.data(), img.image.size());
  if (img.bufferView >= 0) {
    if (size_t(img.bufferView) >= gltf_.bufferViews.size())
      Fail(name + ": buffer view " + std::to_string(img.bufferView) + " does not exist");
    const tinygltf::BufferView& view = gltf_.bufferViews[size_t(img.bufferView)];
    if (view.buffer < 0 || size_t(view.buffer) >= gltf_.buffers.size())
      Fail(name + ": buffer " + std::to_string(view.buffer) + " does not exist");
    const std::vector<unsigned char>& data = gltf_.buffers[size_t(view.buffer)].data;
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
      Fail(name + ": buffer view " + std::to_string(img.bufferView) + " lies outside its buffer");
    bytes = std::span<const uint8_t>(data.data() + view.byteOffset, view.byteLength);
  } else if (bytes.empty()) {
    // Its file could not be read: say why, when the file system did.
    for (const std::string& e : file_errors_)
      if (!img.uri.empty() && e.find(GetFileName(img.uri)) != std::string::npos) throw EModelError(e);
    Fail(name + (img.uri.empty() ? std::string(": no data") : ": " + img.uri + ": could not be read"));
  }
  const int index = int(model_.textures.size());
  model_.textures.push_back(DecodeModelTexture(bytes, source_, name));
  texture_of_image_[image] = index;
  return index;
}

float Channel(const std::vector<double>& v, size_t i, float fallback) {
  if (i >= v.size() || !std::isfinite(v[i])) return fallback;
  return static_cast<float>(std::min(std::max(v[i], 0.0), 1.0));
}

// KHR_texture_transform on a texture: offset, rotation (radians) and
// scale, as T * R * S on (u, v, 1); the set it names, if any, replaces
// set. Its numbers must be finite and not huge.
std::vector<double> TGltfReader::UvTransform(const tinygltf::TextureInfo& info, const std::string& what,
                                             int& set) const {
  auto it = info.extensions.find("KHR_texture_transform");
  if (it == info.extensions.end() || !it->second.IsObject()) return {};
  const tinygltf::Value& t = it->second;
  const std::string where = what + ": KHR_texture_transform";
  auto number = [&](const tinygltf::Value& v, const char* name) {
    if (!v.IsNumber()) Fail(where + ": " + name + " is not a number");
    const double d = v.GetNumberAsDouble();
    if (!std::isfinite(d) || std::fabs(d) > 1e6) Fail(where + ": " + name + " is infinite, NaN or huge");
    return d;
  };
  auto pair = [&](const char* name, double fallback, double out[2]) {
    out[0] = out[1] = fallback;
    if (!t.Has(name)) return;
    const tinygltf::Value& v = t.Get(name);
    if (!v.IsArray() || v.ArrayLen() != 2) Fail(where + ": " + name + " is not two numbers");
    out[0] = number(v.Get(0), name);
    out[1] = number(v.Get(1), name);
  };
  double offset[2], scale[2];
  pair("offset", 0, offset);
  pair("scale", 1, scale);
  const double rotation = t.Has("rotation") ? number(t.Get("rotation"), "rotation") : 0;
  if (t.Has("texCoord")) {
    const double n = number(t.Get("texCoord"), "texCoord");
    if (n < 0 || n > 7 || n != std::floor(n)) Fail(where + ": texCoord " + std::to_string(n) + " is no set 0 to 7");
    set = int(n);
  }
  const double c = std::cos(rotation), r = std::sin(rotation);
  // R is the extension's column-major rotation: u' = cos u - sin v, v' = sin u + cos v.
  return {c * scale[0], -r * scale[1], offset[0], r * scale[0], c * scale[1], offset[1]};
}

void TGltfReader::ConvertMaterials() {
  for (size_t i = 0; i < gltf_.materials.size(); ++i) {
    const tinygltf::Material& m = gltf_.materials[i];
    TModelMaterial out;
    const std::vector<double>& base = m.pbrMetallicRoughness.baseColorFactor;
    out.diffuse = {Channel(base, 0, 1), Channel(base, 1, 1), Channel(base, 2, 1), Channel(base, 3, 1)};
    out.ambient = out.diffuse;
    out.emission = {Channel(m.emissiveFactor, 0, 0), Channel(m.emissiveFactor, 1, 0),
                    Channel(m.emissiveFactor, 2, 0), 1.0f};
    const tinygltf::TextureInfo& info = m.pbrMetallicRoughness.baseColorTexture;
    out.texture = Texture(info.index, "material " + std::to_string(i));
    int set = info.texCoord >= 0 && info.texCoord < 8 ? info.texCoord : 0;
    uv_transform_.push_back(out.texture >= 0 ? UvTransform(info, "material " + std::to_string(i), set)
                                             : std::vector<double>());
    texcoord_set_.push_back(set);
    model_.materials.push_back(out);
  }
}

std::array<float, 16> TGltfReader::NodeMatrix(const tinygltf::Node& node, int index) const {
  const std::string what = "node " + std::to_string(index);
  auto finite = [&](const std::vector<double>& v, size_t size, const char* name) {
    if (v.empty()) return false;
    if (v.size() != size) Fail(what + ": " + name + " has " + std::to_string(v.size()) + " numbers, not " + std::to_string(size));
    for (double d : v)
      if (!std::isfinite(d) || std::fabs(d) > 1e30) Fail(what + ": " + name + " holds an infinite or NaN number");
    return true;
  };
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  if (finite(node.matrix, 16, "matrix")) {
    for (int i = 0; i < 16; ++i) m[size_t(i)] = static_cast<float>(node.matrix[size_t(i)]);
    return m;
  }
  double t[3] = {0, 0, 0}, q[4] = {0, 0, 0, 1}, s[3] = {1, 1, 1};
  if (finite(node.translation, 3, "translation")) std::copy(node.translation.begin(), node.translation.end(), t);
  if (finite(node.rotation, 4, "rotation")) {
    double len = std::sqrt(node.rotation[0] * node.rotation[0] + node.rotation[1] * node.rotation[1] +
                           node.rotation[2] * node.rotation[2] + node.rotation[3] * node.rotation[3]);
    if (!(len > 1e-12)) Fail(what + ": rotation is not a quaternion (zero length)");
    for (int i = 0; i < 4; ++i) q[i] = node.rotation[size_t(i)] / len;
  }
  if (finite(node.scale, 3, "scale")) std::copy(node.scale.begin(), node.scale.end(), s);
  const double x = q[0], y = q[1], z = q[2], w = q[3];
  const double r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
                       2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
                       2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y)};
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) m[size_t(col * 4 + row)] = static_cast<float>(r[col * 3 + row] * s[col]);
  m[12] = float(t[0]), m[13] = float(t[1]), m[14] = float(t[2]);
  return m;
}

TModel TGltfReader::Read() {
  const size_t n = gltf_.nodes.size();
  // The tree: each node at most one parent, no cycles.
  std::vector<int> parent(n, -1);
  for (size_t i = 0; i < n; ++i) {
    for (int c : gltf_.nodes[i].children) {
      if (c < 0 || size_t(c) >= n)
        Fail("node " + std::to_string(i) + ": child " + std::to_string(c) + " does not exist (" + std::to_string(n) +
             " nodes)");
      if (parent[size_t(c)] >= 0)
        Fail("node " + std::to_string(c) + " is a child of both node " + std::to_string(parent[size_t(c)]) +
             " and node " + std::to_string(i) + " (a node tree has one parent a node)");
      parent[size_t(c)] = int(i);
    }
  }
  // With one parent each, a cycle is a chain of parents that never ends at a
  // root: walk up from each node, marking the chain, until a node already
  // known to end at one.
  {
    std::vector<uint8_t> state(n, 0);  // 0 unknown, 1 on the current chain, 2 ends at a root
    std::vector<size_t> chain;
    for (size_t i = 0; i < n; ++i) {
      size_t at = i;
      chain.clear();
      for (;;) {
        if (state[at] == 2) break;
        if (state[at] == 1) Fail("node " + std::to_string(at) + " is its own ancestor (the node tree loops)");
        state[at] = 1;
        chain.push_back(at);
        if (parent[at] < 0) break;
        at = size_t(parent[at]);
      }
      for (size_t c : chain) state[c] = 2;
    }
  }

  // The roots drawn: the scene's, or every parentless node.
  std::vector<int> roots;
  if (!gltf_.scenes.empty()) {
    int scene = gltf_.defaultScene;
    if (scene >= int(gltf_.scenes.size()))
      Fail("scene " + std::to_string(scene) + " does not exist (" + std::to_string(gltf_.scenes.size()) + " scenes)");
    if (scene < 0) scene = 0;
    for (int r : gltf_.scenes[size_t(scene)].nodes) {
      if (r < 0 || size_t(r) >= n)
        Fail("scene " + std::to_string(scene) + ": node " + std::to_string(r) + " does not exist (" +
             std::to_string(n) + " nodes)");
      if (parent[size_t(r)] >= 0)
        Fail("scene " + std::to_string(scene) + " lists node " + std::to_string(r) + ", a child of node " +
             std::to_string(parent[size_t(r)]));
      if (std::find(roots.begin(), roots.end(), r) != roots.end())
        Fail("scene " + std::to_string(scene) + " lists node " + std::to_string(r) + " twice");
      roots.push_back(r);
    }
  } else {
    for (size_t i = 0; i < n; ++i)
      if (parent[i] < 0) roots.push_back(int(i));
  }

  // How often each mesh is drawn, and so how many triangles the model draws,
  // before any of them is converted.
  std::vector<uint64_t> uses(gltf_.meshes.size(), 0);
  std::vector<int> stack(roots.begin(), roots.end());
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    const tinygltf::Node& node = gltf_.nodes[size_t(i)];
    if (node.mesh >= 0 || node.mesh < -1) {
      if (size_t(node.mesh) >= gltf_.meshes.size())
        Fail("node " + std::to_string(i) + ": mesh " + std::to_string(node.mesh) + " does not exist (" +
             std::to_string(gltf_.meshes.size()) + " meshes)");
      ++uses[size_t(node.mesh)];
    }
    stack.insert(stack.end(), node.children.begin(), node.children.end());
  }
  uint64_t triangles = 0;
  for (size_t m = 0; m < uses.size(); ++m) {
    if (!uses[m]) continue;
    uint64_t per_mesh = 0;
    for (const tinygltf::Primitive& p : gltf_.meshes[m].primitives) {
      per_mesh += std::min(TriangleCount(gltf_, p), kModelTriangleLimit + 1);  // no overflow
      if (per_mesh > kModelTriangleLimit) break;
    }
    if (per_mesh > kModelTriangleLimit || per_mesh * uses[m] > kModelTriangleLimit - triangles)
      Fail("draws more than the " + std::to_string(kModelTriangleLimit) + " triangles a model may have");
    triangles += per_mesh * uses[m];
  }

  ConvertMaterials();
  model_.nodes.resize(n);
  std::vector<std::vector<int>> mesh_primitives(gltf_.meshes.size());
  std::vector<bool> converted(gltf_.meshes.size(), false);
  for (size_t i = 0; i < n; ++i) {
    const tinygltf::Node& node = gltf_.nodes[i];
    TModelNode& out = model_.nodes[i];
    out.name = node.name;
    out.matrix = NodeMatrix(node, int(i));
    out.children = node.children;
    if (node.mesh >= 0 && size_t(node.mesh) < uses.size() && uses[size_t(node.mesh)]) {
      if (!converted[size_t(node.mesh)]) {
        mesh_primitives[size_t(node.mesh)] = ConvertMesh(node.mesh);
        converted[size_t(node.mesh)] = true;
      }
      out.primitives = mesh_primitives[size_t(node.mesh)];
    }
  }
  model_.roots = std::move(roots);
  return std::move(model_);
}

// Extensions a file may require that the loader handles.
bool Supported(const std::string& extension) { return extension == "KHR_mesh_quantization"; }

// The first extension the JSON requires that the loader lacks, or "". Asked
// when tinygltf refuses a file: such an extension (compression that leaves
// a buffer empty, for one) explains the refusal better than tinygltf can.
std::string LackedExtension(std::span<const uint8_t> json) {
  nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (!doc.is_object()) return "";
  auto required = doc.find("extensionsRequired");
  if (required == doc.end() || !required->is_array()) return "";
  for (const nlohmann::json& e : *required)
    if (e.is_string() && !Supported(e.get<std::string>())) return e.get<std::string>();
  return "";
}

}  // namespace

TModel LoadGltf(std::span<const uint8_t> data, bool binary, TModelSource& source, std::vector<uint8_t>* owned) {
  std::span<const uint8_t> json = binary ? CheckGlb(data, source) : data;
  CheckJsonDepth(json, source);

  tinygltf::TinyGLTF parser;
  TCallbackState state{&source, {}};
  parser.SetFsCallbacks({&FileExists, &ExpandFilePath, &ReadWholeFile, &WriteWholeFile, &state});
  parser.SetImageLoader(&KeepImageBytes, nullptr);
  tinygltf::Model gltf;
  std::string err, warn;
  bool ok = false;
  try {
    const std::string& dir = source.Directory();
    if (binary)
      ok = parser.LoadBinaryFromMemory(&gltf, &err, &warn, data.data(), static_cast<unsigned>(data.size()), dir);
    else
      ok = parser.LoadASCIIFromString(&gltf, &err, &warn, reinterpret_cast<const char*>(data.data()),
                                      static_cast<unsigned>(data.size()), dir);
  } catch (const std::bad_alloc&) {
    source.Fail("out of memory while reading the file");
  } catch (const std::exception& e) {
    source.Fail(std::string("cannot read the file: ") + e.what());
  }
  if (!ok) {
    const std::string lacked = LackedExtension(json);
    if (!lacked.empty()) source.Fail("requires the extension " + lacked + ", which this loader does not support");
  }
  if (owned) std::vector<uint8_t>().swap(*owned);  // data and json end here
  if (!ok && !state.errors.empty()) throw EModelError(state.errors.front());
  if (!ok) {
    // tinygltf's message: one or more lines; the first says most.
    std::string first = err.substr(0, err.find('\n'));
    while (!first.empty() && (first.back() == '\r' || first.back() == ' ')) first.pop_back();
    source.Fail(first.empty() ? std::string("not a glTF file tinygltf can read") : first);
  }
  for (const std::string& e : gltf.extensionsRequired)
    if (!Supported(e)) source.Fail("requires the extension " + e + ", which this loader does not support");
  return TGltfReader(gltf, source, state.errors).Read();
}
