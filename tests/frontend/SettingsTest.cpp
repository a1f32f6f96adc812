// The settings screen: each row steps its key within its range (choices go round), shows and acts
// on an out-of-range value as the default, puts the volumes into the audio layer at once, opens
// from the menu and from the pause panel and returns there, and what it set survives a restart.
#include <unistd.h>

#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/ui/Text.h"
#include "frontend/SettingsMenu.h"
#include "level/PrefKeys.h"
#include "tests/frontend/GameFixture.h"
#include "tests/support/TempDir.h"

namespace fetest {
namespace {

class SettingsTest : public Game {
 protected:
  std::string valueOf(const std::string& key) {
    return obj("SettingsPanel/" + key + "/Value").get<engine::Text>()->text;
  }
};

TEST_F(SettingsTest, RowsStepTheirKeysWithinRangeAndShowDefaultsForOddValues) {
  prefs().setInt("sfxVolume", 250);         // out of range: reads as 100
  prefs().setFloat("steerSensitivity", 7);  // out of range: reads as 1
  prefs().setInt("aidGuides", -1);          // out of range: reads as on
  bootToMenu();
  tap("OpenSettings");
  EXPECT_TRUE(active("SettingsPanel"));
  EXPECT_FALSE(active("Menupanel"));
  EXPECT_EQ(valueOf("musicVolume"), "100");
  EXPECT_EQ(valueOf("sfxVolume"), "100");
  EXPECT_EQ(valueOf("steerSensitivity"), "1.00x");
  EXPECT_EQ(valueOf("aidGuides"), "On");
  EXPECT_EQ(valueOf("showFps"), "Off");
  EXPECT_EQ(valueOf("cameraView"), "Chase");

  struct Step {
    const char* key;
    const char* button;
    int times;
    const char* shows;
  };
  const Step steps[] = {
      {"musicVolume", "Less", 3, "70"},         {"musicVolume", "More", 9, "100"},  // held at the top
      {"sfxVolume", "Less", 12, "0"},                                               // held at the bottom
      {"steerSensitivity", "More", 9, "2.00x"}, {"steerSensitivity", "Less", 1, "1.75x"},
      {"steerControl", "More", 1, "Buttons"},   {"steerControl", "More", 1, "Wheel"},  // round again
      {"cameraView", "Less", 1, "Near"},        {"topViewUp", "More", 1, "Lot up"},
      {"aidGuides", "More", 1, "Off"},          {"showFps", "Less", 1, "On"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.key) + " " + s.button);
    for (int i = 0; i < s.times; ++i) tap("SettingsPanel/" + std::string(s.key) + "/" + s.button);
    EXPECT_EQ(valueOf(s.key), s.shows);
  }
  EXPECT_EQ(prefs().getInt("musicVolume"), 100);
  EXPECT_EQ(prefs().getInt("sfxVolume"), 0);
  EXPECT_EQ(prefs().getFloat("steerSensitivity", 0), 1.75f);
  EXPECT_EQ(prefs().getInt("steerControl"), 0);
  EXPECT_EQ(prefs().getInt("cameraView"), 2);
  EXPECT_EQ(prefs().getInt("topViewUp"), 1);
  EXPECT_EQ(prefs().getInt("aidGuides"), 0);
  EXPECT_EQ(prefs().getInt("showFps"), 1);
  // Applied at once: the effects are silent, the music at full volume.
  auto* audio = E().system<engine::AudioSystem>();
  EXPECT_EQ(audio->groupVolume(engine::AudioGroup::Effects), 0.0f);
  EXPECT_EQ(audio->groupVolume(engine::AudioGroup::Music), 1.0f);
  tap("SettingsPanel/musicVolume/Less");
  EXPECT_FLOAT_EQ(audio->groupVolume(engine::AudioGroup::Music), 0.9f);

  tap("SettingsPanel/Card/Close");
  EXPECT_FALSE(active("SettingsPanel"));
  EXPECT_TRUE(active("Menupanel"));
}

TEST_F(SettingsTest, OpensFromThePausePanelAndReturnsToIt) {
  bootToMenu();
  menu().Play(1);
  run(3.2);
  menu().Play2();
  run(3.2);
  tap("levelBtnPanelday/1");
  for (int i = 0; i < 240; ++i) {
    frames(1);
    if (sdk().fullScreen().kind != engine::adsdk::FullScreenKind::None) sdk().closeFullScreen();
  }
  ASSERT_TRUE(active("panelGamePlay"));
  tap("ClickPause");
  ASSERT_TRUE(active("panelGamePaus"));
  sdk().closeFullScreen();
  frames(2);
  tap("panelGamePaus/Card/OpenSettings");
  EXPECT_TRUE(active("SettingsPanel"));
  EXPECT_FALSE(active("panelGamePaus"));
  tap("SettingsPanel/Card/Close");
  EXPECT_TRUE(active("panelGamePaus"));
  EXPECT_FALSE(active("Menupanel"));
}

TEST_F(SettingsTest, WhatTheScreenSetSurvivesARestartAndTheVolumesComeBackWithIt) {
  const testsupport::TempDir tmp("carpark-settings");
  const auto& dir = tmp.path();
  useDataDir(dir);
  restart();
  bootToMenu();
  tap("OpenSettings");
  for (int i = 0; i < 4; ++i) tap("SettingsPanel/musicVolume/Less");
  tap("SettingsPanel/aidArrow/More");
  tap("SettingsPanel/steerSensitivity/Less");
  restart();
  bootToMenu();
  EXPECT_FLOAT_EQ(E().system<engine::AudioSystem>()->groupVolume(engine::AudioGroup::Music), 0.6f);
  tap("OpenSettings");
  EXPECT_EQ(valueOf("musicVolume"), "60");
  EXPECT_EQ(valueOf("aidArrow"), "Off");
  EXPECT_EQ(valueOf("steerSensitivity"), "0.75x");
  restart();
}

}  // namespace
}  // namespace fetest
