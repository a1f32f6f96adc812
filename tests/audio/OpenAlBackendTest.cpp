// The OpenAL back end heard through OpenAL Soft's wave writer: the device writes what it mixes
// into a WAV file in real time, which the tests read back once the device is closed.
#include <AL/alc.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/Engine.h"
#include "tests/support/TempDir.h"

using engine::AudioBackend;
using engine::AudioClip;
using engine::OpenAlBackend;

namespace {

namespace fs = std::filesystem;

// OpenAL Soft reads its configuration once per process, so every test here shares one file.
fs::path tempFile(const char* extension) {
  static const testsupport::TempDir dir("carpark-wave");
  return dir / (std::string("out") + extension);
}

const fs::path& wavePath() {
  static const fs::path path = [] {
    fs::path wav = tempFile(".wav"), conf = tempFile(".conf");
    std::ofstream(conf) << "[general]\nchannels=mono\nfrequency=44100\n[wave]\nfile=" << wav.string() << "\n";
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    return wav;
  }();
  return path;
}

struct Recording {
  int rate = 0;
  std::vector<float> samples;  // first channel
  float seconds() const { return rate ? static_cast<float>(samples.size()) / rate : 0; }
};

uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Reads 16-bit integer or 32-bit float PCM, plain or extensible.
Recording readWave(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Recording r;
  if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0) return r;
  int format = 0, channels = 0, bits = 0;
  for (size_t at = 12; at + 8 <= d.size();) {
    const uint32_t size = le32(&d[at + 4]);
    const unsigned char* body = &d[at + 8];
    const size_t avail = std::min<size_t>(size, d.size() - at - 8);
    if (std::memcmp(&d[at], "fmt ", 4) == 0 && avail >= 16) {
      format = le16(body);
      channels = le16(body + 2);
      r.rate = static_cast<int>(le32(body + 4));
      bits = le16(body + 14);
      if (format == 0xFFFE && avail >= 26) format = le16(body + 24);  // the sub-format's first bytes
    } else if (std::memcmp(&d[at], "data", 4) == 0 && channels > 0) {
      const size_t frame = static_cast<size_t>(channels) * bits / 8;
      for (size_t i = 0; i + frame <= avail; i += frame) {
        if (format == 1 && bits == 16)
          r.samples.push_back(static_cast<int16_t>(le16(body + i)) / 32768.0f);
        else if (format == 3 && bits == 32) {
          float f;
          std::memcpy(&f, body + i, 4);
          r.samples.push_back(f);
        }
      }
    }
    at += 8 + size + (size & 1);
  }
  return r;
}

std::shared_ptr<AudioClip> tone(float hz, float seconds, float amplitude = 0.5f) {
  auto c = std::make_shared<AudioClip>();
  c->name = "tone";
  c->sampleRate = 22050;
  c->samples.resize(static_cast<size_t>(seconds * c->sampleRate));
  for (size_t i = 0; i < c->samples.size(); ++i)
    c->samples[i] = amplitude * std::sin(2.0f * engine::kPi * hz * static_cast<float>(i) / c->sampleRate);
  c->length = seconds;
  return c;
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

constexpr float kQuiet = 0.01f;

struct Heard {
  size_t first = 0, last = 0;  // the loud span, sample indices
  bool any = false;
  float seconds = 0;  // of the loud span
  float hz = 0;       // from the zero crossings inside it
};

Heard listen(const Recording& r) {
  Heard h;
  for (size_t i = 0; i < r.samples.size(); ++i)
    if (std::fabs(r.samples[i]) > kQuiet) {
      if (!h.any) h.first = i;
      h.any = true;
      h.last = i;
    }
  if (!h.any || r.rate <= 0) return h;
  h.seconds = static_cast<float>(h.last - h.first) / r.rate;
  int crossings = 0, sign = 0;
  for (size_t i = h.first; i <= h.last; ++i) {
    const float s = r.samples[i];
    const int now = s > kQuiet ? 1 : s < -kQuiet ? -1 : 0;  // a little hysteresis
    if (now && sign && now != sign) ++crossings;
    if (now) sign = now;
  }
  if (h.seconds > 0) h.hz = crossings / 2.0f / h.seconds;
  return h;
}

// An OpenAL device writing to the wave file; closes it and reads what it wrote.
class WaveDevice {
 public:
  WaveDevice() {
    wavePath();
    backend_ = OpenAlBackend::openDefault();
    fs::remove(tempFile(".conf"));  // read by the first device of the process
  }
  bool open() const { return backend_ != nullptr; }
  AudioBackend& backend() { return *backend_; }
  OpenAlBackend& al() { return dynamic_cast<OpenAlBackend&>(*backend_); }
  std::unique_ptr<AudioBackend> take() { return std::move(backend_); }
  Recording finish() {
    backend_.reset();
    Recording r = readWave(wavePath());
    fs::remove(wavePath());
    return r;
  }

 private:
  std::unique_ptr<AudioBackend> backend_;
};

#define OPEN_WAVE_DEVICE(dev) \
  WaveDevice dev;             \
  if (!dev.open()) GTEST_SKIP() << "OpenAL Soft's wave writer would not open (ALSOFT_DRIVERS=wave)"

}  // namespace

// The game sends nothing to effect slots: its context asks for no sends, so the driver keeps no
// send filters and gains for any voice.
TEST(OpenAlBackend, ItsContextAsksForNoEffectSends) {
  OPEN_WAVE_DEVICE(dev);
  ALCcontext* context = alcGetCurrentContext();
  ASSERT_NE(context, nullptr);
  ALCint sends = -1;
  alcGetIntegerv(alcGetContextsDevice(context), 0x20003 /* ALC_MAX_AUXILIARY_SENDS */, 1, &sends);
  EXPECT_EQ(sends, 0);
}

TEST(OpenAlBackend, PlaysTheClipAtItsPitchAndGain) {
  struct Case {
    float pitch, gain;
    float hz;  // 0: silence
  } cases[] = {{1, 1, 440}, {2, 1, 880}, {1, 0.5f, 440}, {1, 0, 0}};
  auto clip = tone(440, 1.0f);
  for (const Case& k : cases) {
    OPEN_WAVE_DEVICE(dev);
    AudioBackend& b = dev.backend();
    auto v = b.createVoice();
    b.setClip(v, clip.get());
    b.setPitch(v, k.pitch);
    b.setGain(v, k.gain);
    b.play(v);
    sleepMs(300);
    Recording r = dev.finish();
    ASSERT_GT(r.seconds(), 0.2f) << "the writer ran in real time";
    Heard h = listen(r);
    if (k.hz == 0) {
      EXPECT_FALSE(h.any) << "gain 0 is silent";
      continue;
    }
    ASSERT_TRUE(h.any) << "pitch " << k.pitch << " gain " << k.gain;
    EXPECT_GT(h.seconds, 0.15f);
    EXPECT_NEAR(h.hz, k.hz, k.hz * 0.05f) << "pitch " << k.pitch;
    float peak = 0;
    for (size_t i = h.first; i <= h.last; ++i) peak = std::max(peak, std::fabs(r.samples[i]));
    EXPECT_NEAR(peak, 0.5f * k.gain, 0.5f * k.gain * 0.35f) << "gain " << k.gain;
  }
}

TEST(OpenAlBackend, StopSilencesAndALoopOutlastsItsClip) {
  auto clip = tone(440, 0.1f);
  for (bool loop : {false, true}) {
    OPEN_WAVE_DEVICE(dev);
    AudioBackend& b = dev.backend();
    auto v = b.createVoice();
    b.setClip(v, clip.get());
    b.setLooping(v, loop);
    b.play(v);
    sleepMs(400);
    b.stop(v);
    sleepMs(200);
    Recording r = dev.finish();
    Heard h = listen(r);
    ASSERT_TRUE(h.any) << "loop " << loop;
    if (loop)
      EXPECT_GT(h.seconds, 0.3f) << "still sounding well past the clip's 0.1 s";
    else
      EXPECT_NEAR(h.seconds, 0.1f, 0.03f) << "a one-shot ends with its clip";
    // After the stop, the last 0.15 s of the file are silent.
    EXPECT_LT(h.last, r.samples.size() - static_cast<size_t>(0.15f * r.rate)) << "loop " << loop;
    EXPECT_NEAR(h.hz, 440, 440 * 0.06f);
  }
}

TEST(OpenAlBackend, VoicesShareOneBufferPerClipUntilTheLastLetsGo) {
  OPEN_WAVE_DEVICE(dev);
  OpenAlBackend& b = dev.al();
  auto a = tone(440, 0.2f), c = tone(660, 0.2f);
  auto v1 = b.createVoice(), v2 = b.createVoice(), v3 = b.createVoice();
  b.setClip(v1, a.get());
  b.setClip(v2, a.get());
  EXPECT_EQ(b.bufferCount(), 1u) << "one upload for the shared clip";
  b.setClip(v3, c.get());
  EXPECT_EQ(b.bufferCount(), 2u);
  b.setClip(v1, c.get());
  EXPECT_EQ(b.bufferCount(), 2u);
  b.destroyVoice(v2);
  EXPECT_EQ(b.bufferCount(), 1u) << "nobody plays the first clip any more";
  // A clip whose samples changed since its upload is uploaded again for the voice that asks.
  c->samples[0] = 0.9f;
  b.setClip(v1, c.get());
  EXPECT_EQ(b.bufferCount(), 2u);
  b.setClip(v1, nullptr);
  b.setClip(v3, nullptr);
  EXPECT_EQ(b.bufferCount(), 0u);
}

TEST(OpenAlBackend, APausedEngineHoldsTheSoundAndResumesIt) {
  OPEN_WAVE_DEVICE(dev);
  auto e = std::make_unique<engine::Engine>();
  e->log().setEcho(false);
  e->addSystem(std::make_unique<engine::AudioSystem>(dev.take()));
  engine::AudioSource* music = nullptr;
  e->registerScene(0, "t", [&](engine::Scene& s) {
    music = &s.create("music").add<engine::AudioSource>();
    music->clip = tone(440, 0.5f);
    music->loop = true;
  });
  e->loadSceneNow(0);
  auto run = [&](int ms) {
    for (int t = 0; t < ms; t += 20) {
      e->tick(20'000'000);
      sleepMs(20);
    }
  };
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::duration d) { return std::chrono::duration<float>(d).count(); };
  music->play();
  const auto started = Clock::now();
  run(200);
  e->setPaused(true);  // a full-screen advert comes up
  const auto pausedAt = Clock::now();
  run(300);
  EXPECT_TRUE(music->isPlaying()) << "the game still holds it as playing";
  e->setPaused(false);
  const float pause = seconds(Clock::now() - pausedAt);
  run(200);
  const float total = seconds(Clock::now() - started);
  e.reset();
  Recording r = dev.finish();
  Heard h = listen(r);
  ASSERT_TRUE(h.any);
  // The longest quiet stretch inside the sound is the pause (a 440 Hz tone is never quiet for long).
  size_t longest = 0, run0 = 0;
  for (size_t i = h.first; i <= h.last; ++i) {
    run0 = std::fabs(r.samples[i]) > kQuiet ? 0 : run0 + 1;
    longest = std::max(longest, run0);
  }
  // The hold starts and ends within a tick or two of the engine's flag; the wave device writes on
  // its own thread, which a loaded machine may run late, so the bounds leave room for that while a
  // sound that never held (no quiet stretch) or never came back (too short) still fails.
  const float held = static_cast<float>(longest) / r.rate;
  EXPECT_GT(held, pause * 0.6f);
  EXPECT_LT(held, pause + 0.15f);
  EXPECT_NEAR(h.seconds, total, 0.2f) << "sound, held, then sound again";
}
