// The settings screen in the whole game on a saved-data folder: the volumes reach the sound
// device's voices, full screen follows the platform's window, and "Reset progress" leaves the
// store a fresh install has and returns to the privacy notice.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/AppopenManager.h"
#include "content/Game.h"
#include "engine/adsdk/AdSdk.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "engine/platform/Platform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "frontend/SettingsMenu.h"
#include "level/FrontendLinks.h"
#include "level/PrefKeys.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int64_t kFrame = 16'666'667;

// The last gain given to each voice of the sound device.
class GainLog : public engine::SilentAudioBackend {
 public:
  explicit GainLog(std::map<Voice, float>& gains) : gains_(gains) {}
  Voice createVoice() override { return ++next_; }
  void setGain(Voice v, float g) override { gains_[v] = g; }

 private:
  std::map<Voice, float>& gains_;
  Voice next_ = 0;
};

// A window's full screen, as the desktop hands it to the platform.
struct FakeWindow : engine::Platform::Backend {
  bool on = false;
  bool refuses = false;  // a window manager that says no
  int switches = 0;
  bool hasFullscreen() override { return true; }
  bool fullscreen() override { return on; }
  bool setFullscreen(bool v) override {
    ++switches;
    if (refuses) return false;
    on = v;
    return true;
  }
};

class SettingsGame : public ::testing::Test {
 protected:
  // Folders of this test's own (mkdtemp): a fixed name under the temp folder was shared with the
  // same test run at the same time from another checkout, which then read the other's saved keys.
  testsupport::TempDir scratch{"carpark-settings"};
  std::filesystem::path dirA = scratch / "a", dirB = scratch / "b";
  std::map<engine::AudioBackend::Voice, float> gains;
  std::unique_ptr<engine::Engine> e;

  void TearDown() override {
    e.reset();
    ads::AdsManager::resetStaticsForTests();
    ads::AppopenManager::resetForTests();
    level::MenuOrbitFlag::Orbit = false;
    std::filesystem::remove_all(dirA);
    std::filesystem::remove_all(dirB);
  }

  // A launch of the game on dir (the engine before it, if any, is gone first: a restart).
  void launch(const std::filesystem::path& dir) {
    e.reset();
    ads::AdsManager::resetStaticsForTests();
    ads::AppopenManager::resetForTests();
    level::MenuOrbitFlag::Orbit = false;
    gains.clear();
    e = std::make_unique<engine::Engine>();
    e->log().setEcho(false);
    content::setupEngine(*e, {dir, [this] { return std::make_unique<GainLog>(gains); }});
  }
  // To the main menu with consent given, closing the adverts on the way.
  void bootToMenu() {
    e->prefs().setInt("pricacy", 1);
    content::startGame(*e);
    for (int i = 0; i < 60 * 30 && e->activeSceneIndex() != 1; ++i) {
      e->system<engine::adsdk::AdSdk>()->closeFullScreen();
      frames(1);
    }
    ASSERT_EQ(e->activeSceneIndex(), 1);
    frames(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e->tick(kFrame);
  }
  engine::GameObject& obj(const std::string& path) {
    engine::GameObject* cur = nullptr;
    size_t start = 0;
    for (;;) {
      size_t slash = path.find('/', start);
      std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      cur = cur ? cur->findDescendant(name) : e->findAny(name);
      if (!cur) throw std::runtime_error("no object " + path);
      if (slash == std::string::npos) return *cur;
      start = slash + 1;
    }
  }
  bool active(const std::string& path) { return obj(path).activeInHierarchy(); }
  void tap(const std::string& path) {
    engine::GameObject& o = obj(path);
    ASSERT_TRUE(o.activeInHierarchy()) << path << " is not active";
    engine::Vec2 at = o.get<engine::RectTransform>()->screenCenter();
    ASSERT_EQ(e->system<engine::UiSystem>()->handlerAt(at), &o) << path << " is covered";
    e->input().push(engine::PointerEvent::Type::Down, 1, at);
    frames(1);
    e->input().push(engine::PointerEvent::Type::Up, 1, at);
    frames(1);
  }
  void tapRow(const std::string& key, const char* button, int times = 1) {
    for (int i = 0; i < times; ++i) tap("SettingsPanel/" + key + "/" + button);
  }
  std::string shown(const std::string& key) { return obj("SettingsPanel/" + key + "/Value").get<engine::Text>()->text; }
  engine::AudioSystem& audio() { return *e->system<engine::AudioSystem>(); }

  // Every key of the table as the store holds it.
  static std::vector<std::string> dump(const engine::Prefs& p) {
    std::vector<std::string> out;
    for (const level::PrefKey& k : level::prefKeyTable())
      if (p.hasKey(k.name))
        out.push_back(std::string(k.name) + "=" + std::to_string(p.getInt(k.name)) + "/" +
                      std::to_string(p.getFloat(k.name, -1)));
    return out;
  }
};

TEST_F(SettingsGame, TheMusicVolumeReachesTheMusicVoiceAndTheEffectsVolumeTheOthers) {
  launch(dirA);
  bootToMenu();
  const auto before = gains;
  tap("Menupanel/OpenSettings");
  tapRow("sfxVolume", "Less", 6);  // 40
  // Every voice there is so far is an effect: each is now at 0.4 of what it was.
  ASSERT_FALSE(before.empty());
  for (const auto& [voice, g] : before) EXPECT_FLOAT_EQ(gains.at(voice), g * 0.4f) << "voice " << voice;
  tapRow("musicVolume", "Less", 5);  // 50
  for (const auto& [voice, g] : before) EXPECT_FLOAT_EQ(gains.at(voice), g * 0.4f) << "voice " << voice;
  // The level's music starts at its own volume (0.45) times the player's.
  engine::GameObject& music = obj("music");
  const float own = music.get<engine::AudioSource>()->volume;
  music.setActive(true);
  ASSERT_EQ(gains.size(), before.size() + 1);
  EXPECT_FLOAT_EQ(gains.rbegin()->second, own * 0.5f);
  tapRow("musicVolume", "More");
  EXPECT_FLOAT_EQ(gains.rbegin()->second, own * 0.6f);
  // The mute switch underneath still silences it.
  music.get<engine::AudioSource>()->mute = true;
  frames(1);
  EXPECT_FLOAT_EQ(gains.rbegin()->second, 0.0f);
}

TEST_F(SettingsGame, FullScreenIsOfferedOnlyWithAWindowAndSwitchesIt) {
  launch(dirA);
  bootToMenu();
  tap("Menupanel/OpenSettings");
  EXPECT_FALSE(active("SettingsPanel/fullScreen"));
  tap("SettingsPanel/Card/Close");
  FakeWindow window;
  e->system<engine::Platform>()->setBackend(&window);
  tap("Menupanel/OpenSettings");
  ASSERT_TRUE(active("SettingsPanel/fullScreen"));
  EXPECT_EQ(shown("fullScreen"), "Off");
  tap("SettingsPanel/fullScreen/Switch");
  EXPECT_TRUE(window.on);
  EXPECT_EQ(shown("fullScreen"), "On");
  EXPECT_EQ(e->prefs().getInt("fullScreen"), 1);
  tap("SettingsPanel/fullScreen/Switch");
  EXPECT_FALSE(window.on);
  EXPECT_EQ(e->prefs().getInt("fullScreen"), 0);
  // A window that refuses keeps the key as it was: the next launch must not try what failed.
  window.refuses = true;
  tap("SettingsPanel/fullScreen/Switch");
  EXPECT_FALSE(window.on);
  EXPECT_EQ(shown("fullScreen"), "Off");
  EXPECT_EQ(e->prefs().getInt("fullScreen"), 0);
  e->system<engine::Platform>()->setBackend(nullptr);
}

// The window's full screen holds across launches: the switch (the settings row or F11, which
// both go through switchFullScreen) keeps it, and the window start puts it back.
TEST_F(SettingsGame, FullScreenIsRememberedAcrossLaunches) {
  launch(dirA);
  {
    FakeWindow window;
    e->system<engine::Platform>()->setBackend(&window);
    frontend::applySavedFullScreen(*e);
    EXPECT_EQ(window.switches, 0) << "a fresh install opens in a window";
    bootToMenu();
    tap("Menupanel/OpenSettings");
    tap("SettingsPanel/fullScreen/Switch");
    ASSERT_TRUE(window.on);
    e->system<engine::Platform>()->setBackend(nullptr);
  }
  launch(dirA);
  {
    FakeWindow window;
    e->system<engine::Platform>()->setBackend(&window);
    frontend::applySavedFullScreen(*e);
    EXPECT_TRUE(window.on);
    // F11 in the window: back to a window, and so it stays at the next launch.
    EXPECT_TRUE(frontend::switchFullScreen(*e, !window.on));
    EXPECT_FALSE(window.on);
    e->system<engine::Platform>()->setBackend(nullptr);
  }
  launch(dirA);
  {
    FakeWindow window;
    e->system<engine::Platform>()->setBackend(&window);
    frontend::applySavedFullScreen(*e);
    EXPECT_FALSE(window.on);
    EXPECT_EQ(window.switches, 0);
    e->system<engine::Platform>()->setBackend(nullptr);
  }
  // Without a window (headless, a phone) there is nothing to switch and nothing is written.
  EXPECT_FALSE(frontend::switchFullScreen(*e, true));
  EXPECT_EQ(e->prefs().getInt("fullScreen"), 0);
}

TEST_F(SettingsGame, ResetProgressAsksFirstThenLeavesTheStoreOfAFreshInstall) {
  // A fresh install on its first frame: the privacy notice.
  launch(dirA);
  content::startGame(*e);
  frames(1);
  ASSERT_TRUE(active("StartPrivacy"));
  const std::vector<std::string> fresh = dump(e->prefs());

  launch(dirB);
  bootToMenu();
  engine::Prefs& p = e->prefs();
  for (const char* k : {"Cash", "UnlockedLevel", "C3", "T2", "NightModeOn", "Tutorial", "rate", "stars4"})
    p.setInt(k, 3);
  p.setFloat("best4", 31.5f);
  p.setInt("musicVolume", 40);
  tap("Menupanel/OpenSettings");
  tap("SettingsPanel/ResetProgress");
  ASSERT_TRUE(active("ResetConfirm"));
  tap("ResetConfirm/Cancel");
  EXPECT_FALSE(active("ResetConfirm"));
  EXPECT_EQ(p.getInt("Cash"), 3);
  tap("SettingsPanel/ResetProgress");
  tap("ResetConfirm/Erase");
  ASSERT_EQ(e->activeSceneIndex(), 0);
  frames(1);
  EXPECT_TRUE(active("StartPrivacy"));
  EXPECT_EQ(dump(e->prefs()), fresh);
  EXPECT_FLOAT_EQ(audio().groupVolume(engine::AudioGroup::Music), 1.0f);

  // What the file keeps is what the next launch finds: the same as a fresh install's.
  launch(dirB);
  EXPECT_EQ(dump(e->prefs()), fresh);
}

}  // namespace
