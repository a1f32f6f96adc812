#pragma once
// A sound on a scene object: clip, volume, pitch, looping; play, stop, play after a delay.
#include <cstdint>
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

namespace engine {

struct AudioClip;
class AudioSystem;

// Which of the player's two volumes a source follows.
enum class AudioGroup { Effects, Music };

class AudioSource : public Component {
  CARPARK_COMPONENT(AudioSource)
  CARPARK_OPERATIONS(AudioSource, (play, "Play"), (stop, "Stop"))

 public:
  ~AudioSource() override;

  std::shared_ptr<const AudioClip> clip;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;

  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;
  AudioGroup group = AudioGroup::Effects;

  void play();
  void stop();
  // Starts after this many seconds of scaled game time (replaces an earlier delayed start).
  void playDelayed(float seconds);
  bool isPlaying() const { return playing_; }
  // Seconds into the clip.
  float playbackTime() const { return static_cast<float>(positionNs_) / 1e9f; }
  // How many times playback started, for tests and diagnostics.
  int playCount() const { return playCount_; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class AudioSystem;
  void advance(int64_t realNs, int64_t scaledNow);
  // Hands volume, pitch, looping and clip to the back end (every frame, so field writes take effect).
  void pushSettings();
  AudioSystem* system_ = nullptr;
  AudioBackend::Voice voice_ = 0;
  const AudioClip* boundClip_ = nullptr;
  bool playing_ = false;
  int64_t positionNs_ = 0;
  int64_t delayedStartNs_ = -1;  // scaled time of a pending delayed start
  int playCount_ = 0;
};

}  // namespace engine
