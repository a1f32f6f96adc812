#pragma once
// What the audio system asks of a sound device, one voice per audio source. OpenAL maps onto it
// one to one (a source per voice: gain, pitch, looping, play, stop).
#include <cstdint>
#include <memory>

namespace engine {

struct AudioClip;

class AudioBackend {
 public:
  using Voice = uint32_t;
  virtual ~AudioBackend() = default;
  virtual Voice createVoice() = 0;
  virtual void destroyVoice(Voice v) = 0;
  virtual void setClip(Voice v, const AudioClip* clip) = 0;
  virtual void setGain(Voice v, float gain) = 0;
  virtual void setPitch(Voice v, float pitch) = 0;
  virtual void setLooping(Voice v, bool loop) = 0;
  virtual void play(Voice v) = 0;
  virtual void stop(Voice v) = 0;
  // Holds a playing voice where it is while the game is paused; resume carries on from there.
  virtual void pause(Voice v) = 0;
  virtual void resume(Voice v) = 0;
};

// No device: keeps nothing, plays nothing. The audio system keeps the playing state itself.
class SilentAudioBackend : public AudioBackend {
 public:
  Voice createVoice() override { return ++next_; }
  void destroyVoice(Voice) override {}
  void setClip(Voice, const AudioClip*) override {}
  void setGain(Voice, float) override {}
  void setPitch(Voice, float) override {}
  void setLooping(Voice, bool) override {}
  void play(Voice) override {}
  void stop(Voice) override {}
  void pause(Voice) override {}
  void resume(Voice) override {}

 private:
  Voice next_ = 0;
};

}  // namespace engine
