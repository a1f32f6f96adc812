// The generator run for real: from its fixed seeds it writes exactly the shipped layout files, and
// its own read-back check (parse plus the geometric drive check) passes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "levels/LevelFormat.h"
#include "tests/support/WasmSkips.h"
#include "tests/support/TempDir.h"

namespace {

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(LevelGenerator, RegeneratesTheShippedLayoutsExactly) {
  CARPARK_SKIP_IN_WASM("child processes");
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the generator's search is run in the release build only";
#endif
  std::filesystem::path tool = std::filesystem::path(CARPARK_BINARY_DIR) / "tools" / "levelgen";
  ASSERT_TRUE(std::filesystem::exists(tool)) << tool << " is not built";
  const testsupport::TempDir tmp("carpark-levelgen");
  const std::filesystem::path& out = tmp.path();
  std::string cmd = tool.string() + " --out " + out.string() + " > " + (out / "log.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << readFile(out / "log.txt");
  std::filesystem::path src = std::filesystem::path(CARPARK_SOURCE_DIR) / "levels" / "layouts";
  for (auto& m : content::kModeFiles)
    EXPECT_TRUE(readFile(out / m.fileName) == readFile(src / m.fileName)) << m.fileName << " differs";
}
