#pragma once
// Game time. Everything is counted in integer nanoseconds so that waits and fixed steps are exact.
#include <cstdint>

namespace engine {

struct Time {
  static constexpr int64_t kNsPerSecond = 1'000'000'000;
  static constexpr int64_t kFixedStepNs = 20'000'000;  // 0.02 s
  static constexpr int kMaxStepsPerFrame = 17;         // one clamped 1/3 s frame at time scale 1
  static constexpr int64_t kMaxFrameNs = kNsPerSecond / 3;

  float timeScale = 1.0f;
  int64_t realNs = 0;    // unscaled time since start
  int64_t scaledNs = 0;  // scaled game time since start
  int64_t frameDeltaNs = 0;
  int64_t realDeltaNs = 0;
  int64_t fixedAccumulatorNs = 0;
  int64_t fixedSteps = 0;  // physics steps run since start
  int64_t frameCount = 0;
  bool inFixedStep = false;

  // Scaled game time in seconds.
  float time() const { return static_cast<float>(static_cast<double>(scaledNs) / kNsPerSecond); }
  float unscaledTime() const { return static_cast<float>(static_cast<double>(realNs) / kNsPerSecond); }
  // The frame's scaled time step; inside a physics step, the fixed step.
  float deltaTime() const {
    return inFixedStep ? fixedDeltaTime() : static_cast<float>(static_cast<double>(frameDeltaNs) / kNsPerSecond);
  }
  float unscaledDeltaTime() const { return static_cast<float>(static_cast<double>(realDeltaNs) / kNsPerSecond); }
  static constexpr float fixedDeltaTime() { return 0.02f; }
  static int64_t toNs(double seconds) {
    return static_cast<int64_t>(seconds * kNsPerSecond + (seconds >= 0 ? 0.5 : -0.5));
  }
};

}  // namespace engine
