#pragma once
// A fresh game for the content tests: the advertising singletons reset, the systems set up, and
// (for FreshGameScene) the game scene loaded and one frame run.
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "ads/AppopenManager.h"
#include "content/Game.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Engine.h"

class FreshGame : public ::testing::Test {
 protected:
  void SetUp() override {
    ads::AdsManager::resetStaticsForTests();
    ads::AppopenManager::resetForTests();
    e.log().setEcho(false);
    content::setupEngine(e, {});
  }
  void TearDown() override {
    ads::AdsManager::resetStaticsForTests();
    ads::AppopenManager::resetForTests();
  }
  engine::Engine e;
};

class FreshGameScene : public FreshGame {
 protected:
  void SetUp() override {
    FreshGame::SetUp();
    e.loadSceneNow(content::kGameScene);
    e.tick(16'666'667);
  }
};
