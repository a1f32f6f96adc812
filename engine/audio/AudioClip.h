#pragma once
// A sound: a name, a length, and mono samples for back ends that play them. Samples are kept as
// 16-bit PCM, what the sound device is given anyway: half the memory of floats.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

// One mono sample in 16 bits. Written and read as a float in -1..1 (a value outside is clamped),
// so a recipe that synthesises in floats stores its samples as they are.
struct Sample16 {
  int16_t pcm = 0;
  Sample16() = default;
  Sample16(float v) : pcm(static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))) {}
  operator float() const { return static_cast<float>(pcm) / 32767.0f; }
};
static_assert(sizeof(Sample16) == sizeof(int16_t) && std::is_standard_layout_v<Sample16>,
              "a clip's samples are handed to the device as 16-bit PCM");

struct AudioClip {
  std::string name;
  float length = 0.0f;  // seconds at pitch 1
  int sampleRate = 22050;
  std::vector<Sample16> samples;  // mono; may be empty for a silent back end
};

}  // namespace engine
