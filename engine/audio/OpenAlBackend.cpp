#include "engine/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {

// ALC_MAX_AUXILIARY_SENDS, from OpenAL's effects extension (AL/efx.h, not every back end has it).
constexpr ALCint kMaxAuxiliarySends = 0x20003;

struct DeviceCloser {
  void operator()(ALCdevice* d) const { alcCloseDevice(d); }
};
struct ContextDestroyer {
  void operator()(ALCcontext* c) const {
    if (alcGetCurrentContext() == c) alcMakeContextCurrent(nullptr);
    alcDestroyContext(c);
  }
};

// While opening the device, the sound libraries (ALSA, OpenAL Soft) write their own complaints
// straight to stderr, about ten lines when there is no sound card. They go to a scratch file
// instead: on success they are passed on as they were, on failure only the last one is kept, to
// say why in the game's own single line.
class DriverChatter {
 public:
  DriverChatter() {
    scratch_ = std::tmpfile();
    if (!scratch_) return;
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    if (saved_ < 0 || dup2(fileno(scratch_), STDERR_FILENO) < 0) restore();
  }
  ~DriverChatter() {
    restore();
    if (scratch_) std::fclose(scratch_);
  }
  DriverChatter(const DriverChatter&) = delete;
  DriverChatter& operator=(const DriverChatter&) = delete;

  // Everything written while held, and stderr back as it was.
  std::string release() {
    restore();
    std::string text;
    if (!scratch_) return text;
    std::rewind(scratch_);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, scratch_)) > 0 && text.size() < 65536) text.append(buf, n);
    return text;
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }
  std::FILE* scratch_ = nullptr;
  int saved_ = -1;
};

std::string lastLine(const std::string& text) {
  size_t end = text.find_last_not_of(" \t\r\n");
  if (end == std::string::npos) return {};
  size_t begin = text.find_last_of('\n', end);
  begin = begin == std::string::npos ? 0 : begin + 1;
  return text.substr(begin, end + 1 - begin);
}

// Tells one upload of a clip from another that later took the same address or changed its samples.
uint64_t fingerprint(const AudioClip& clip) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](uint32_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  mix(static_cast<uint32_t>(clip.sampleRate));
  mix(static_cast<uint32_t>(clip.samples.size()));
  for (Sample16 s : clip.samples) mix(static_cast<uint16_t>(s.pcm));
  return h;
}

}  // namespace

struct OpenAlBackend::Impl {
  struct Buffer {
    const AudioClip* clip;
    uint64_t print;
    ALuint id;
    int users;
  };
  struct VoiceState {
    ALuint source = 0;
    Buffer* buffer = nullptr;
  };

  std::unique_ptr<ALCdevice, DeviceCloser> device;
  std::unique_ptr<ALCcontext, ContextDestroyer> context;
  std::unordered_map<Voice, VoiceState> voices;
  std::vector<std::unique_ptr<Buffer>> buffers;
  Voice next = 0;

  ~Impl() {
    if (!context) return;
    alcMakeContextCurrent(context.get());
    for (auto& [id, v] : voices) {
      alSourceStop(v.source);
      alSourcei(v.source, AL_BUFFER, 0);
      alDeleteSources(1, &v.source);
    }
    for (auto& b : buffers) alDeleteBuffers(1, &b->id);
  }

  // The source of a voice, or 0 (no such voice, or the device had no source left for it).
  ALuint source(Voice v) const {
    auto it = voices.find(v);
    return it == voices.end() ? 0 : it->second.source;
  }

  Buffer* acquire(const AudioClip& clip) {
    const uint64_t print = fingerprint(clip);
    for (auto& b : buffers)
      if (b->clip == &clip && b->print == print) {
        ++b->users;
        return b.get();
      }
    // Mono 16-bit, as the clip keeps them: OpenAL copies them into its buffer.
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    alBufferData(id, AL_FORMAT_MONO16, clip.samples.data(),
                 static_cast<ALsizei>(clip.samples.size() * sizeof(Sample16)), clip.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &id);
      return nullptr;
    }
    buffers.push_back(std::make_unique<Buffer>(Buffer{&clip, print, id, 1}));
    return buffers.back().get();
  }

  void release(Buffer* b) {
    if (!b || --b->users > 0) return;
    alDeleteBuffers(1, &b->id);
    buffers.erase(std::find_if(buffers.begin(), buffers.end(), [&](const auto& p) { return p.get() == b; }));
  }

  // Stops the voice and lets go of its buffer (a source must be stopped before it changes buffer).
  void detach(VoiceState& v) {
    if (v.source) {
      alSourceStop(v.source);
      alSourcei(v.source, AL_BUFFER, 0);
    }
    release(v.buffer);
    v.buffer = nullptr;
  }
};

OpenAlBackend::OpenAlBackend() : impl_(std::make_unique<Impl>()) {}

OpenAlBackend::~OpenAlBackend() = default;

std::unique_ptr<AudioBackend> OpenAlBackend::openDefault() {
  DriverChatter chatter;
  std::unique_ptr<ALCdevice, DeviceCloser> device(alcOpenDevice(nullptr));
  if (!device) {
    std::string why = lastLine(chatter.release());
    std::fprintf(stderr, "OpenAL: no output device could be opened, sound is off%s%s%s\n", why.empty() ? "" : " (",
                 why.c_str(), why.empty() ? "" : ")");
    return nullptr;
  }
  // The game sends nothing to effect slots, and OpenAL Soft keeps every voice's filters and gains
  // for each send it is asked to support (two unless told): none asked for. A back end that does
  // not know the attribute (the browser's) gives no context with it; it then gets none.
  const ALCint noSends[] = {kMaxAuxiliarySends, 0, 0};
  std::unique_ptr<ALCcontext, ContextDestroyer> context(alcCreateContext(device.get(), noSends));
  if (!context) context.reset(alcCreateContext(device.get(), nullptr));
  if (!context || !alcMakeContextCurrent(context.get())) {
    const ALCenum error = alcGetError(device.get());
    context.reset();
    device.reset();
    chatter.release();
    std::fprintf(stderr, "OpenAL: the output device gave no context (ALC error 0x%x), sound is off\n", error);
    return nullptr;
  }
  const std::string said = chatter.release();
  if (!said.empty()) std::fwrite(said.data(), 1, said.size(), stderr);
  std::unique_ptr<OpenAlBackend> backend(new OpenAlBackend());
  backend->impl_->device = std::move(device);
  backend->impl_->context = std::move(context);
  return backend;
}

AudioBackend::Voice OpenAlBackend::createVoice() {
  Impl::VoiceState v;
  alGetError();
  alGenSources(1, &v.source);
  if (alGetError() != AL_NO_ERROR) v.source = 0;  // out of sources: this voice stays silent
  if (v.source) {
    // Screen-space sound: every voice plays at the listener, unattenuated.
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(v.source, AL_POSITION, 0, 0, 0);
  }
  const Voice id = ++impl_->next;
  impl_->voices.emplace(id, v);
  return id;
}

void OpenAlBackend::destroyVoice(Voice v) {
  auto it = impl_->voices.find(v);
  if (it == impl_->voices.end()) return;
  impl_->detach(it->second);
  if (it->second.source) alDeleteSources(1, &it->second.source);
  impl_->voices.erase(it);
}

void OpenAlBackend::setClip(Voice v, const AudioClip* clip) {
  auto it = impl_->voices.find(v);
  if (it == impl_->voices.end()) return;
  Impl::VoiceState& state = it->second;
  impl_->detach(state);
  if (!clip || clip->samples.empty() || clip->sampleRate <= 0 || !state.source) return;
  state.buffer = impl_->acquire(*clip);
  if (state.buffer) alSourcei(state.source, AL_BUFFER, static_cast<ALint>(state.buffer->id));
}

void OpenAlBackend::setGain(Voice v, float gain) {
  if (ALuint s = impl_->source(v)) alSourcef(s, AL_GAIN, std::max(0.0f, gain));
}

void OpenAlBackend::setPitch(Voice v, float pitch) {
  if (ALuint s = impl_->source(v)) alSourcef(s, AL_PITCH, std::max(0.0f, pitch));
}

void OpenAlBackend::setLooping(Voice v, bool loop) {
  if (ALuint s = impl_->source(v)) alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlBackend::play(Voice v) {
  if (ALuint s = impl_->source(v)) alSourcePlay(s);  // from the start, also when already playing
}

void OpenAlBackend::stop(Voice v) {
  if (ALuint s = impl_->source(v)) alSourceStop(s);
}

void OpenAlBackend::pause(Voice v) {
  ALuint s = impl_->source(v);
  if (!s) return;
  ALint state = 0;
  alGetSourcei(s, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING) alSourcePause(s);
}

void OpenAlBackend::resume(Voice v) {
  ALuint s = impl_->source(v);
  if (!s) return;
  ALint state = 0;
  alGetSourcei(s, AL_SOURCE_STATE, &state);
  if (state == AL_PAUSED) alSourcePlay(s);  // a paused source carries on where it was held
}

size_t OpenAlBackend::bufferCount() const { return impl_->buffers.size(); }

}  // namespace engine
