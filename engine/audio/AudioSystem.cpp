/*
 * Drives a list of audio sources, which it does not own, against one sound device. add gives a
 * source its voice and remove takes it back; beginFrame advances each source and resends the
 * settings of the playing ones, while realTime holds or resumes voices when the engine's pause
 * state changes.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace engine {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) { sources_.reserve(64); }

AudioSystem::~AudioSystem() {
  for (AudioSource* s : sources_) {
    backend_->destroyVoice(s->voice_);
    // Sources may outlive the system; without this their destructor would call remove on a dead
    // one.
    s->system_ = nullptr;
  }
}

void AudioSystem::setVolume(float v) {
  volume_ = clamp01(v);
  for (AudioSource* s : sources_) s->pushSettings();
}

void AudioSystem::setGroupVolume(AudioGroup g, float v) {
  groupVolume_[static_cast<size_t>(g)] = clamp01(v);
  for (AudioSource* s : sources_) s->pushSettings();
}

void AudioSystem::add(AudioSource& s) {
  s.voice_ = backend_->createVoice();
  sources_.push_back(&s);
  s.pushSettings();
}

void AudioSystem::remove(AudioSource& s) {
  auto it = std::find(sources_.begin(), sources_.end(), &s);
  if (it == sources_.end()) return;
  backend_->stop(s.voice_);
  backend_->destroyVoice(s.voice_);
  sources_.erase(it);
  s.system_ = nullptr;
}

void AudioSystem::realTime(int64_t) {
  // The engine calls this even while paused, when beginFrame does not run; comparing with the last
  // state acts once per change.
  if (!engine_ || engine_->paused() == voicesPaused_) return;
  voicesPaused_ = engine_->paused();
  for (AudioSource* s : sources_)
    if (s->playing_) {
      if (voicesPaused_)
        backend_->pause(s->voice_);
      else
        backend_->resume(s->voice_);
    }
}

void AudioSystem::beginFrame() {
  if (!engine_) return;
  // Sound runs on the real clock of the frames that run; a paused game has no frames.
  const int64_t real = engine_->time().realDeltaNs;
  const int64_t now = engine_->time().scaledNs;
  for (size_t i = 0; i < sources_.size(); ++i) {
    AudioSource* s = sources_[i];
    s->advance(real, now);
    if (s->playing_) s->pushSettings();
  }
}

}  // namespace engine
