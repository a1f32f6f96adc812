// The player's music and sound-effects volumes: each scales only its own group's voices, on top of
// the source's own volume, the master volume and the mute switch, and reaches the back end at once.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {

// The last gain the system gave each voice.
class GainLog : public SilentAudioBackend {
 public:
  explicit GainLog(std::map<Voice, float>& gains) : gains_(gains) {}
  Voice createVoice() override { return ++next_; }
  void setGain(Voice v, float g) override { gains_[v] = g; }

 private:
  std::map<Voice, float>& gains_;
  Voice next_ = 0;
};

struct Rig {
  std::map<AudioBackend::Voice, float> gains;
  Engine engine;
  AudioSystem* audio = nullptr;
  AudioSource* music = nullptr;
  AudioSource* horn = nullptr;
  Rig() {
    audio = &engine.addSystem(std::make_unique<AudioSystem>(std::make_unique<GainLog>(gains)));
    engine.registerScene(0, "t", [&](Scene& s) {
      auto clip = std::make_shared<AudioClip>();
      clip->length = 2;
      music = &s.create("music").add<AudioSource>();
      music->clip = clip;
      music->group = AudioGroup::Music;
      music->volume = 0.5f;
      horn = &s.create("horn").add<AudioSource>();
      horn->clip = clip;
      horn->volume = 0.8f;
    });
    engine.loadSceneNow(0);
  }
  // Voices are handed out in creation order: the music first, then the horn.
  float musicGain() { return gains.at(1); }
  float hornGain() { return gains.at(2); }
};

TEST(AudioGroup, EachVolumeScalesOnlyItsOwnGroupAndReachesTheBackEndAtOnce) {
  const struct {
    float music, effects, master;
    bool muteMusic;
    float wantMusic, wantHorn;
  } cases[] = {
      {1, 1, 1, false, 0.5f, 0.8f},  {0.4f, 1, 1, false, 0.2f, 0.8f},         {1, 0.25f, 1, false, 0.5f, 0.2f},
      {0, 0, 1, false, 0, 0},        {0.5f, 0.5f, 0.5f, false, 0.125f, 0.2f}, {1, 1, 1, true, 0, 0.8f},
      {1.7f, -1, 1, false, 0.5f, 0},  // held within 0..1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "music " << c.music << " effects " << c.effects << " master " << c.master);
    Rig r;
    r.music->mute = c.muteMusic;
    r.audio->setVolume(c.master);
    r.audio->setGroupVolume(AudioGroup::Music, c.music);
    r.audio->setGroupVolume(AudioGroup::Effects, c.effects);
    // No frame has run since: the change is on the voices already.
    EXPECT_FLOAT_EQ(r.musicGain(), c.wantMusic);
    EXPECT_FLOAT_EQ(r.hornGain(), c.wantHorn);
  }
}

TEST(AudioGroup, ASourceAddedLaterStartsAtItsGroupsVolume) {
  Rig r;
  r.audio->setGroupVolume(AudioGroup::Effects, 0.5f);
  auto& late = r.engine.activeScene()->create("late").add<AudioSource>();
  late.volume = 1;
  r.engine.tick(16'666'667);
  EXPECT_FLOAT_EQ(r.gains.at(3), 0.5f);
  EXPECT_FLOAT_EQ(r.audio->groupVolume(AudioGroup::Music), 1.0f);
}

}  // namespace
