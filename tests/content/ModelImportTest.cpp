// The importer under the model files, in every build of the game: the page (wasm) links the
// copy of assimp web.sh builds from Debian's source, so it reads the same files as the desktop and
// a broken file is refused there too (assimp reports one by throwing inside itself, which the
// wasm build must carry: a copy built without exceptions would abort the page instead).
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/assets/Model.h"

namespace content {
namespace {

TEST(ModelImport, ThePageReadsTheModelFilesAsTheDesktopDoes) {
#ifndef __EMSCRIPTEN__
  if (!modelsSupported()) GTEST_SKIP() << "this desktop build has no libassimp";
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

}  // namespace
}  // namespace content
