// The reader under the model files, in every build of the game (the page, wasm, too): it reads
// the same files as the desktop and a broken file is refused there too, by an exception the
// caller catches, not an abort.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/assets/Model.h"
#include "engine/render/Material.h"

namespace content {
namespace {

TEST(ModelImport, ThePageReadsTheModelFilesAsTheDesktopDoes) {
#ifndef __EMSCRIPTEN__
  if (!modelsSupported()) GTEST_SKIP() << "this desktop build reads no model files";
#endif
  // On the page a missing importer would fall back to the stand-in meshes silently, and every
  // other model test skips without it: here it is a failure.
  ASSERT_TRUE(modelsSupported());
  ASSERT_FALSE(builtInModelFiles().empty());
  for (const ModelFile& f : builtInModelFiles()) {
    SCOPED_TRACE(f.name);
    const Model m = readModel(f.name, f.bytes, f.size);
    EXPECT_GT(m.triangleCount(), 0u);
    const engine::Bounds b = m.bounds();
    EXPECT_GT(b.max.y, b.min.y);
  }
}

// A .glb is a 12-byte header (magic, version, length) and chunks of 8-byte head and data; the
// first chunk is the JSON.
std::vector<unsigned char> damaged(const ModelFile& f, const std::string& how) {
  std::vector<unsigned char> bytes(f.bytes, f.bytes + f.size);
  uint32_t jsonLength = 0;
  std::memcpy(&jsonLength, bytes.data() + 12, 4);
  if (how == "header only") bytes.resize(12);
  if (how == "half the JSON") bytes.resize(20 + jsonLength / 2);
  if (how == "the last byte gone") bytes.pop_back();
  if (how == "JSON that does not parse") bytes[20] = '#';
  if (how == "a buffer past the end") {
    // The binary chunk claims far more bytes than the file has.
    const size_t bin = 20 + jsonLength;
    uint32_t huge = 0x7ffffff0u;
    std::memcpy(bytes.data() + bin, &huge, 4);
  }
  return bytes;
}

TEST(ModelImport, ADamagedFileIsRefusedWithItsNameNotACrash) {
  if (!modelsSupported()) GTEST_SKIP() << "this build reads no model files";
  ASSERT_FALSE(builtInModelFiles().empty());
  const ModelFile& f = builtInModelFiles().front();
  ASSERT_GT(f.size, 28u);
  for (const char* how :
       {"header only", "half the JSON", "the last byte gone", "JSON that does not parse", "a buffer past the end"}) {
    SCOPED_TRACE(how);
    const std::vector<unsigned char> bytes = damaged(f, how);
    try {
      readModel(f.name, bytes.data(), bytes.size());
      ADD_FAILURE() << "read a model from a damaged file";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(f.name), std::string::npos) << e.what();
    }
  }
}


// A .glb made here: the JSON, then the binary chunk, each padded to four bytes.
std::vector<unsigned char> glb(std::string json, std::vector<unsigned char> bin) {
  while (json.size() % 4) json += ' ';
  while (bin.size() % 4) bin.push_back(0);
  std::vector<unsigned char> out;
  auto word = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  word(0x46546C67u), word(2), word(static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
  word(static_cast<uint32_t>(json.size())), word(0x4E4F534Au);
  out.insert(out.end(), json.begin(), json.end());
  word(static_cast<uint32_t>(bin.size())), word(0x004E4942u);
  out.insert(out.end(), bin.begin(), bin.end());
  return out;
}

template <class T>
void put(std::vector<unsigned char>& bin, T v) {
  const auto* p = reinterpret_cast<const unsigned char*>(&v);
  bin.insert(bin.end(), p, p + sizeof v);
}

// Three vertices interleaved (position, normal, uv: 32 bytes each) at 0, their grey colours as
// normalised bytes at 96, three 16-bit indices at 108, and four positions of a strip at 116.
std::vector<unsigned char> handMadeBin() {
  std::vector<unsigned char> bin;
  const float vertices[3][8] = {{1, 0, 0, 1, 0, 0, 0.25f, 0.75f}, {0, 1, 0, 1, 0, 0, 0, 0}, {0, 0, 1, 1, 0, 0, 1, 1}};
  for (const auto& v : vertices)
    for (float f : v) put(bin, f);
  for (unsigned char c : {128, 128, 128, 255, 255, 255, 255, 255, 0, 0, 0, 255}) bin.push_back(c);
  for (uint16_t i : {0, 1, 2}) put(bin, i);
  bin.resize(116, 0);
  const float strip[4][3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}};
  for (const auto& v : strip)
    for (float f : v) put(bin, f);
  return bin;
}

// A root node moved 10 m along x and scaled twice, a child turned a quarter round y that holds
// the triangle, and a second root with the strip; `edit` replaces a piece of the text.
std::vector<unsigned char> handMade(const std::string& from = "", const std::string& to = "") {
  std::string json = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,2]}],
"nodes":[{"name":"root","translation":[10,0,0],"scale":[2,2,2],"children":[1]},
 {"name":"leaf","rotation":[0,0.70710678,0,0.70710678],"mesh":0},{"name":"strip","mesh":1}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1,"TEXCOORD_0":2,"COLOR_0":3},"indices":4,"material":0}]},
 {"primitives":[{"attributes":{"POSITION":5},"mode":5}]}],
"materials":[{"name":"Shiny \u00e9","pbrMetallicRoughness":{"baseColorFactor":[0.5,0.25,1,1],"roughnessFactor":2.5E-1,"metallicFactor":1e-400},"emissiveFactor":[1,0.5,0]}],
"buffers":[{"byteLength":164}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":96,"byteStride":32},{"buffer":0,"byteOffset":96,"byteLength":12},
 {"buffer":0,"byteOffset":108,"byteLength":6},{"buffer":0,"byteOffset":116,"byteLength":48}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},
 {"bufferView":0,"byteOffset":12,"componentType":5126,"count":3,"type":"VEC3"},
 {"bufferView":0,"byteOffset":24,"componentType":5126,"count":3,"type":"VEC2"},
 {"bufferView":1,"componentType":5121,"normalized":true,"count":3,"type":"VEC4"},
 {"bufferView":2,"componentType":5123,"count":3,"type":"SCALAR"},
 {"bufferView":3,"componentType":5126,"count":4,"type":"VEC3"}]})";
  if (!from.empty()) {
    const size_t at = json.find(from);
    if (at == std::string::npos) ADD_FAILURE() << "no '" << from << "' in the hand-made file";
    else json.replace(at, from.size(), to);
  }
  return glb(json, handMadeBin());
}

void expectNear(engine::Vec3 got, engine::Vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST(ModelImport, AFileIsReadWithItsNodesInterleavedArraysAndComponentTypes) {
  const std::vector<unsigned char> bytes = handMade();
  const Model m = readModel("hand", bytes.data(), bytes.size());
  ASSERT_EQ(m.parts.size(), 2u);
  const Model::Part& tri = m.parts[0];
  EXPECT_EQ(tri.node, "leaf");
  // Turned a quarter round y (x to -z), scaled twice, moved 10 m along x.
  ASSERT_EQ(tri.mesh->positions.size(), 3u);
  expectNear(tri.mesh->positions[0], {10, 0, -2});
  expectNear(tri.mesh->positions[1], {10, 2, 0});
  expectNear(tri.mesh->positions[2], {12, 0, 0});
  // The normals turn with it and stay unit long whatever the scale.
  for (const engine::Vec3& n : tri.mesh->normals) expectNear(n, {0, 0, -1});
  // Rows bottom up: v is turned over.
  EXPECT_FLOAT_EQ(tri.mesh->uvs[0].x, 0.25f);
  EXPECT_FLOAT_EQ(tri.mesh->uvs[0].y, 0.25f);
  EXPECT_FLOAT_EQ(tri.mesh->uvs[2].y, 0.0f);
  ASSERT_EQ(tri.mesh->occlusion.size(), 3u);
  EXPECT_FLOAT_EQ(tri.mesh->occlusion[0], 128 / 255.0f);
  EXPECT_FLOAT_EQ(tri.mesh->occlusion[1], 1.0f);
  EXPECT_FLOAT_EQ(tri.mesh->occlusion[2], 0.0f);
  EXPECT_EQ(tri.mesh->indices, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(tri.material->name, "Shiny \xc3\xa9");
  EXPECT_FLOAT_EQ(tri.material->color.g, 0.25f);
  // Numbers with exponents, one below a double's smallest (read as 0).
  EXPECT_FLOAT_EQ(tri.material->smoothness, 0.75f);
  EXPECT_FLOAT_EQ(tri.material->metallic, 0.0f);
  EXPECT_FLOAT_EQ(tri.material->emission.g, 0.5f);
  // The strip's two triangles, both facing up, given no normals: each vertex's from its faces.
  const Model::Part& strip = m.parts[1];
  EXPECT_EQ(strip.node, "strip");
  EXPECT_EQ(strip.mesh->indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
  for (const engine::Vec3& n : strip.mesh->normals) expectNear(n, {0, 1, 0});
  EXPECT_TRUE(strip.mesh->valid());
}

// Whatever a file's description claims, the reader reads nothing outside the file and refuses it
// with its name and a reason.
TEST(ModelImport, AFileWhoseDescriptionReachesOutsideItIsRefused) {
  struct Case {
    const char* what;
    const char* from;
    const char* to;
  } cases[] = {
      {"an accessor longer than its view", R"("bufferView":3,"componentType":5126,"count":4)",
       R"("bufferView":3,"componentType":5126,"count":5)"},
      {"an accessor offset past its view", R"("bufferView":0,"byteOffset":24)", R"("bufferView":0,"byteOffset":90)"},
      {"a view past the binary chunk", R"("byteOffset":116,"byteLength":48)", R"("byteOffset":116,"byteLength":4800)"},
      {"a stride shorter than the element", R"("byteStride":32)", R"("byteStride":4)"},
      {"an accessor that is not there", R"("POSITION":5)", R"("POSITION":9)"},
      {"an unknown component type", R"("componentType":5123)", R"("componentType":5124)"},
      {"indices that are not integers", R"("indices":4)", R"("indices":5)"},
      {"a node that holds itself", R"("children":[1])", R"("children":[0])"},
      {"a mesh that is not there", R"("mesh":1})", R"("mesh":7})"},
      {"JSON cut short", R"("buffers")", R"(})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<unsigned char> bytes = handMade(c.from, c.to);
    try {
      readModel("hand", bytes.data(), bytes.size());
      ADD_FAILURE() << "read a model from a file with " << c.what;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("hand"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace content
