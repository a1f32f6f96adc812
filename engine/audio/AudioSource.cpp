/*
 * Keeps the playing state and clip position of one scene sound and mirrors them onto a back-end
 * voice. onEnable joins the audio system once, which creates the voice; from then on the system
 * calls advance each frame to start delayed sounds, move the position and end or wrap the clip.
 * onDestroy and the destructor both leave the system.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace engine {

AudioSource::~AudioSource() {
  if (system_) system_->remove(*this);
}

void AudioSource::pushSettings() {
  if (!system_) return;
  AudioBackend& b = system_->backend();
  b.setGain(voice_, mute ? 0.0f : clamp01(volume) * system_->volume() * system_->groupVolume(group));
  b.setPitch(voice_, pitch);
  b.setLooping(voice_, loop);
  // Binding only on a change matters: OpenAlBackend::setClip stops the voice, so doing it every
  // frame would cut the sound.
  if (boundClip_ != clip.get()) {
    boundClip_ = clip.get();
    b.setClip(voice_, boundClip_);
  }
}

void AudioSource::play() {
  delayedStartNs_ = -1;
  playing_ = true;
  positionNs_ = 0;
  ++playCount_;
  if (system_) {
    pushSettings();
    system_->backend().play(voice_);
  }
}

void AudioSource::stop() {
  delayedStartNs_ = -1;
  if (!playing_) return;
  playing_ = false;
  positionNs_ = 0;
  if (system_) system_->backend().stop(voice_);
}

void AudioSource::playDelayed(float seconds) {
  if (seconds <= 0) {
    play();
    return;
  }
  delayedStartNs_ = engine().time().scaledNs + Time::toNs(seconds);
}

void AudioSource::advance(int64_t realNs, int64_t scaledNow) {
  if (delayedStartNs_ >= 0 && scaledNow >= delayedStartNs_) play();
  if (!playing_) return;
  positionNs_ += static_cast<int64_t>(static_cast<double>(realNs) * (pitch > 0 ? pitch : 0.0f));
  const int64_t lengthNs = clip ? Time::toNs(clip->length) : 0;
  if (positionNs_ < lengthNs) return;
  if (loop && lengthNs > 0) {
    // A looping 2 s clip that reaches 2.5 s goes on at 0.5 s.
    positionNs_ %= lengthNs;
  } else {
    playing_ = false;
    positionNs_ = 0;
    if (system_) system_->backend().stop(voice_);
  }
}

void AudioSource::onEnable() {
  if (!system_) {
    system_ = engine().system<AudioSystem>();
    if (system_) system_->add(*this);
  }
  if (playOnAwake) play();
}

void AudioSource::onDisable() {
  // A source on an inactive object falls silent, as on a phone.
  stop();
}

void AudioSource::onDestroy() {
  if (system_) system_->remove(*this);
  system_ = nullptr;
}

}  // namespace engine
