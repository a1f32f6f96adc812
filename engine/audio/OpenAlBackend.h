#pragma once
// The sound device through OpenAL Soft: one AL source per voice, one AL buffer per clip
// (uploaded on first use as 16-bit mono, shared by every voice that plays it, freed when no voice
// holds it any more). Owns the device, the context, its sources and buffers.
#include <cstddef>
#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

class OpenAlBackend : public AudioBackend {
 public:
  // The default output device, or null when there is none (the caller stays silent); the
  // reason goes to stderr.
  static std::unique_ptr<AudioBackend> openDefault();
  ~OpenAlBackend() override;

  Voice createVoice() override;
  void destroyVoice(Voice v) override;
  void setClip(Voice v, const AudioClip* clip) override;
  void setGain(Voice v, float gain) override;
  void setPitch(Voice v, float pitch) override;
  void setLooping(Voice v, bool loop) override;
  void play(Voice v) override;
  void stop(Voice v) override;
  void pause(Voice v) override;
  void resume(Voice v) override;

  // AL buffers alive: one per clip some voice holds.
  size_t bufferCount() const;

 private:
  OpenAlBackend();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
