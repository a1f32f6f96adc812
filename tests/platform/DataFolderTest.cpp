/*
 * Checks how the data folder is chosen from an explicit override, XDG_DATA_HOME and HOME, in that
 * order, and that it is created when needed. The environment belongs to the whole process, so the
 * tests change it through a scoped guard that puts the old values back. Paths are placed under a
 * scratch folder, which keeps the player's real data out of reach.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "engine/platform/DataFolder.h"
#include "tests/prefs/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    // The old value is copied, since the pointer from getenv may become invalid once the variable
    // is changed. An empty optional means the variable was not set, which differs from set to an
    // empty string.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Not a copy: the name must outlive the guard, as a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

struct FolderCase {
  const char* name;
  std::string overrideDir;          // relative to the scratch folder; empty for none
  std::optional<std::string> xdg;   // absolute when it starts with '/', else taken as written
  std::optional<std::string> home;  // relative to the scratch folder
  std::string expected;             // relative to the scratch folder
};

TEST(DataFolder, ChoosesAndCreatesTheFolder) {
  const std::vector<FolderCase> cases = {
      {"override wins", "given/deep/dir", "/xdg", "home", "given/deep/dir"},
      {"xdg data home", "", "/xdg", "home", "xdg/carpark"},
      {"empty xdg is unset", "", "", "home", "home/.local/share/carpark"},
      {"relative xdg is ignored", "", "relative/xdg", "home", "home/.local/share/carpark"},
      {"no xdg", "", std::nullopt, "home", "home/.local/share/carpark"},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.name);
    prefs_test::ScratchDir dir;
    auto inDir = [&](const std::string& rel) { return (dir.path() / rel).string(); };
    std::optional<std::string> xdg = c.xdg;
    // Joined as strings because the path operator drops its left side when the right one is
    // absolute: "/xdg" would stay "/xdg" at the root of the disk instead of landing in the scratch
    // folder.
    if (xdg && xdg->starts_with("/")) xdg = dir.path().string() + *xdg;
    ScopedEnv xdgEnv("XDG_DATA_HOME", xdg);
    ScopedEnv homeEnv("HOME", c.home ? std::optional(inDir(*c.home)) : std::nullopt);

    // An empty override is passed on as it is, since inDir would turn it into the scratch folder
    // and no case would reach the environment variables.
    fs::path got = engine::resolveDataFolder(c.overrideDir.empty() ? "" : inDir(c.overrideDir));
    EXPECT_EQ(got, fs::path(inDir(c.expected)));
    EXPECT_TRUE(fs::is_directory(got));
    // Calling again on an existing folder is fine.
    EXPECT_EQ(engine::resolveDataFolder(c.overrideDir.empty() ? "" : inDir(c.overrideDir)), got);
  }
}

TEST(DataFolder, AFolderThatCannotBeMadeThrowsNamingIt) {
  prefs_test::ScratchDir dir;
  prefs_test::writeFile(dir / "file", "x");
  // A plain file blocks the path both as the folder itself and as its parent.
  for (const fs::path& bad : {dir / "file", dir / "file" / "sub"}) {
    SCOPED_TRACE(bad.string());
    try {
      engine::resolveDataFolder(bad.string());
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
    }
  }

  // Without an override and with both variables unset there is nothing left to build a path from.
  ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
  ScopedEnv home("HOME", std::nullopt);
  EXPECT_THROW(engine::resolveDataFolder(""), std::runtime_error);
}

}  // namespace
