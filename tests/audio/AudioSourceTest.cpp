// Audio sources on the silent back end: delayed starts on scaled time, one-shots ending, loops.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {

struct Rig {
  Engine engine;
  AudioSource* source = nullptr;
  explicit Rig(bool loop) {
    engine.addSystem(std::make_unique<AudioSystem>());
    engine.registerScene(0, "t", [&](Scene& s) {
      auto clip = std::make_shared<AudioClip>();
      clip->name = "beep";
      clip->length = 0.5f;
      source = &s.create("Speaker").add<AudioSource>();
      source->clip = clip;
      source->loop = loop;
    });
    engine.loadSceneNow(0);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.tick(16'666'667);
  }
};

TEST(AudioSource, OneShotEndsAfterItsClipAndALoopKeepsPlaying) {
  for (bool loop : {false, true}) {
    Rig r(loop);
    r.source->play();
    r.frames(20);  // 0.33 s
    EXPECT_TRUE(r.source->isPlaying());
    r.frames(20);  // 0.67 s
    EXPECT_EQ(r.source->isPlaying(), loop) << "loop " << loop;
    EXPECT_EQ(r.source->playCount(), 1);
  }
}

TEST(AudioSource, DelayedStartRunsOnScaledTime) {
  Rig r(true);
  r.source->playDelayed(0.5f);
  r.engine.time().timeScale = 0;
  r.frames(60);
  EXPECT_FALSE(r.source->isPlaying()) << "game time stood still";
  r.engine.time().timeScale = 1;
  r.frames(25);  // 0.42 s
  EXPECT_FALSE(r.source->isPlaying());
  r.frames(10);
  EXPECT_TRUE(r.source->isPlaying());
  EXPECT_EQ(r.source->playCount(), 1);
}

TEST(AudioSource, StopAndDeactivationSilenceIt) {
  Rig r(true);
  r.source->play();
  r.source->stop();
  EXPECT_FALSE(r.source->isPlaying());
  r.source->playDelayed(0.1f);
  r.source->stop();  // also cancels the delayed start
  r.frames(20);
  EXPECT_FALSE(r.source->isPlaying());
  r.source->play();
  r.source->gameObject().setActive(false);
  EXPECT_FALSE(r.source->isPlaying());
}

}  // namespace
