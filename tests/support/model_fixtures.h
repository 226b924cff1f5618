// Small model files for the loader's tests: a quad (two triangles) under a
// translated parent node with a coloured material, as glTF JSON with its
// buffer, as a GLB, and as OBJ with MTL. Tests break them by replacing a
// unique piece of the JSON or by writing into the buffer.
// Header-only.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace model_fixtures {

// The quad's buffer: 4 positions (float VEC3, bytes 0..47), then 6
// unsigned short indices (bytes 48..59).
inline std::vector<uint8_t> QuadBin() {
  const float positions[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
  std::vector<uint8_t> bin(60);
  std::memcpy(bin.data(), positions, 48);
  std::memcpy(bin.data() + 48, indices, 12);
  return bin;
}

// Byte offset of position component i (vertex i / 3) and of index i in QuadBin.
inline size_t PositionAt(size_t i) { return 4 * i; }
inline size_t IndexAt(size_t i) { return 48 + 2 * i; }

// The quad's JSON; buffer_uri "" for a GLB's own binary chunk.
inline std::string QuadJson(const std::string& buffer_uri = "quad.bin") {
  const std::string uri = buffer_uri.empty() ? std::string() : ",\"uri\":\"" + buffer_uri + "\"";
  return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
"nodes":[{"name":"root","translation":[1,2,3],"children":[1]},{"name":"quad","mesh":0,"scale":[2,2,2]}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1,"material":0}]}],
"materials":[{"pbrMetallicRoughness":{"baseColorFactor":[0.8,0.6,0.1,1]},"emissiveFactor":[0.1,0,0]}],
"accessors":[{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
{"bufferView":1,"componentType":5123,"count":6,"type":"SCALAR"}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":48},{"buffer":0,"byteOffset":48,"byteLength":12}],
"buffers":[{"byteLength":60)" + uri + "}]}";
}

// A GLB container of json and bin (each chunk padded to four bytes).
inline std::vector<uint8_t> Glb(std::string json, std::vector<uint8_t> bin) {
  while (json.size() % 4) json += ' ';
  while (bin.size() % 4) bin.push_back(0);
  std::vector<uint8_t> out;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  const uint32_t length = uint32_t(12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size()));
  out.insert(out.end(), {'g', 'l', 'T', 'F'});
  u32(2);
  u32(length);
  u32(uint32_t(json.size()));
  u32(0x4E4F534A);
  out.insert(out.end(), json.begin(), json.end());
  if (!bin.empty()) {
    u32(uint32_t(bin.size()));
    u32(0x004E4942);
    out.insert(out.end(), bin.begin(), bin.end());
  }
  return out;
}

// The quad as OBJ (one face of four corners, a normal-less vertex list) and
// its MTL.
inline std::string QuadObj(const std::string& mtl = "quad.mtl") {
  return "# a quad\nmtllib " + mtl +
         "\no quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
         "usemtl gold\nf 1/1 2/2 3/3 4/4\n";
}
inline std::string QuadMtl(const std::string& texture = "") {
  return "newmtl gold\nKa 0.2 0.1 0\nKd 0.8 0.6 0.1\nKs 1 1 1\nNs 20\nKe 0 0 0.5\n" +
         (texture.empty() ? std::string() : "map_Kd " + texture + "\n");
}

// Replaces the one place what occurs in text (the fixture must hold it).
inline std::string Replace(std::string text, const std::string& what, const std::string& with) {
  size_t at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

inline void WriteFile(const std::filesystem::path& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(data), std::streamsize(size));
}
inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  WriteFile(path, text.data(), text.size());
}
inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  WriteFile(path, bytes.data(), bytes.size());
}

}  // namespace model_fixtures
