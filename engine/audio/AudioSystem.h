#pragma once
// Plays the audio sources through a back end; keeps their playing state and their delayed
// starts (on scaled game time), and ends one-shot sounds when their clip has run out. While the
// engine is paused (a full-screen advert is up) the playing voices are held, as a phone's sound
// is when the app goes behind the advert, and carry on when it resumes.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/System.h"

namespace engine {

class AudioSource;
class Engine;

class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudioBackend>());
  ~AudioSystem() override;

  void onAttach(Engine& e) override { engine_ = &e; }
  void beginFrame() override;
  void realTime(int64_t realDeltaNs) override;

  AudioBackend& backend() { return *backend_; }
  // Master volume over all sources.
  float volume() const { return volume_; }
  void setVolume(float v);
  // The music's and the effects' own volumes, on top of the master volume; applied at once.
  float groupVolume(AudioGroup g) const { return groupVolume_[static_cast<size_t>(g)]; }
  void setGroupVolume(AudioGroup g, float v);

  void add(AudioSource& s);
  void remove(AudioSource& s);
  size_t sourceCount() const { return sources_.size(); }

 private:
  Engine* engine_ = nullptr;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioSource*> sources_;
  float volume_ = 1.0f;
  float groupVolume_[2] = {1.0f, 1.0f};
  bool voicesPaused_ = false;
};

}  // namespace engine
