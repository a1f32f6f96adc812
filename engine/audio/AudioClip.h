#pragma once
// A sound: a name, a length, and mono samples for back ends that play them.
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  float length = 0.0f;  // seconds at pitch 1
  int sampleRate = 22050;
  std::vector<float> samples;  // mono, -1..1; may be empty for a silent back end
};

}  // namespace engine
