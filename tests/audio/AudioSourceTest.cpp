// Audio sources on the silent back end: delayed starts on scaled time, one-shots ending, loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Plays sources on an engine that makes no sound and checks what they report as the engine is
// ticked by hand. Rig loads a scene with one speaker and a half-second clip; frames() then moves
// time on in steps of a sixtieth of a second, so 30 frames cover the clip. The engine pause test
// builds its own engine instead, with a back end that logs calls.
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

// A clip keeps 16-bit samples, written and read as floats in -1..1: a value keeps itself to
// within one step, and one outside the range is clamped to its end rather than wrapping round.
TEST(AudioClip, SamplesKeepTheirValueInSixteenBitsAndClampOutsideTheRange) {
  struct Case {
    float in;
    // The scale is 32767 on both sides, so -1 gives -32767 and not -32768. Halves round away from
    // zero: 0.5 times 32767 is 16383.5 and is stored as 16384.
    int16_t pcm;
  } cases[] = {{0, 0}, {0.5f, 16384}, {-0.5f, -16384}, {0.35f, 11468}, {1, 32767}, {-1, -32767}, {1.7f, 32767},
               {-3, -32767}};
  AudioClip clip;
  clip.samples.resize(std::size(cases));
  EXPECT_EQ(clip.samples[0].pcm, 0) << "a new sample is silence";
  for (size_t i = 0; i < std::size(cases); ++i) clip.samples[i] = cases[i].in;
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(clip.samples[i].pcm, cases[i].pcm) << cases[i].in;
    const float back = clip.samples[i];
    EXPECT_NEAR(back, std::clamp(cases[i].in, -1.0f, 1.0f), 1.0f / 32767) << cases[i].in;
  }
}

TEST(AudioSource, OneShotEndsAfterItsClipAndALoopKeepsPlaying) {
  for (bool loop : {false, true}) {
    Rig r(loop);
    r.source->play();
    r.frames(20);  // 0.33 s
    EXPECT_TRUE(r.source->isPlaying());
    r.frames(20);  // 0.67 s
    EXPECT_EQ(r.source->isPlaying(), loop) << "loop " << loop;
    // Wrapping round to the start of a loop is not counted as another play.
    EXPECT_EQ(r.source->playCount(), 1);
  }
}

TEST(AudioSource, DelayedStartRunsOnScaledTime) {
  Rig r(true);
  r.source->playDelayed(0.5f);
  r.engine.time().timeScale = 0;
  // Sixty frames are a full second of real time, twice the delay, so a start timed on real time
  // would show here.
  r.frames(60);
  EXPECT_FALSE(r.source->isPlaying()) << "game time stood still";
  r.engine.time().timeScale = 1;
  r.frames(25);  // 0.42 s
  EXPECT_FALSE(r.source->isPlaying());
  // 35 frames at normal speed make 0.58 s, past the 0.5 s delay.
  r.frames(10);
  EXPECT_TRUE(r.source->isPlaying());
  EXPECT_EQ(r.source->playCount(), 1);
}

TEST(AudioSource, StopAndDeactivationSilenceIt) {
  // A looping source plays on past its clip's end, so the silence below comes from the stop or the
  // deactivation.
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

// Records the pause and resume calls the system makes, by voice.
class PauseLog : public SilentAudioBackend {
 public:
  explicit PauseLog(std::vector<std::string>& log) : log_(log) {}
  void pause(Voice v) override { log_.push_back("pause " + std::to_string(v)); }
  void resume(Voice v) override { log_.push_back("resume " + std::to_string(v)); }

 private:
  std::vector<std::string>& log_;
};

TEST(AudioSource, EnginePauseHoldsOnlyThePlayingVoicesAndResumesThoseStillPlaying) {
  // Declared before the engine so that it outlives the back end, which keeps a reference to it.
  std::vector<std::string> calls;
  Engine engine;
  engine.addSystem(std::make_unique<AudioSystem>(std::make_unique<PauseLog>(calls)));
  AudioSource *music = nullptr, *beep = nullptr, *idle = nullptr;
  engine.registerScene(0, "t", [&](Scene& s) {
    auto clip = std::make_shared<AudioClip>();
    clip->length = 5;
    for (AudioSource** p : {&music, &beep, &idle}) {
      *p = &s.create("Speaker").add<AudioSource>();
      (*p)->clip = clip;
    }
  });
  engine.loadSceneNow(0);
  music->play();
  beep->play();
  engine.tick(16'666'667);
  engine.setPaused(true);
  engine.tick(16'666'667);
  // A second paused tick shows that the pause is sent on the change and not on each frame.
  engine.tick(16'666'667);
  EXPECT_EQ(calls, (std::vector<std::string>{"pause 1", "pause 2"})) << "once, and not the idle voice";
  const float held = music->playbackTime();
  // Stopped while held, so the resume below must leave voice 2 out.
  beep->stop();
  engine.setPaused(false);
  engine.tick(16'666'667);
  EXPECT_EQ(calls, (std::vector<std::string>{"pause 1", "pause 2", "resume 1"}));
  EXPECT_NEAR(music->playbackTime(), held + 1 / 60.0f, 1e-4f) << "the paused ticks did not count";
}

}  // namespace
