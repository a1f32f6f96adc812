// The keys' and the stick's steering response on its own, frame by frame at 60 frames a second:
// how far a tap turns the wheel, how a held key speeds up, how fast the hand brings the wheel back,
// and how the stick's position maps to the wheel's angle.
#include <gtest/gtest.h>

#include <cmath>

#include "vehicle/KeySteering.h"

using vehicle::KeySteering;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kFull = 200.0f;

// Holds a key (dir) for `frames` frames from `wheel`, then lets go for `after` frames.
float play(KeySteering& s, int dir, int frames, float wheel = 0, float sensitivity = 1, float kmh = 0) {
  for (int i = 0; i < frames; ++i) wheel = s.keys(dir, wheel, kDt, sensitivity, kmh, kFull);
  return wheel;
}

TEST(KeySteering, ATapTurnsTheWheelALittleAndTheSensitivityScalesIt) {
  const struct {
    int dir, frames;
    float sensitivity, lo, hi;  // the wheel's angle when the key comes up
  } cases[] = {
      {1, 1, 1, 8.0f, 10.0f},     // a script's tap: one frame
      {-1, 1, 1, -10.0f, -8.0f},  // the other way
      {1, 6, 1, 16.0f, 20.0f},    // a quick finger, 0.1 s: under 4 degrees at the front wheels
      {1, 1, 2, 16.0f, 20.0f},    // twice as sensitive
      {1, 1, 0.5f, 4.0f, 5.0f},   // half
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dir << " for " << c.frames << " frames at " << c.sensitivity);
    KeySteering s;
    const float w = play(s, c.dir, c.frames, 0, c.sensitivity);
    EXPECT_GE(w, c.lo);
    EXPECT_LE(w, c.hi);
  }
  // The old keyboard turned the wheel at 400 degrees a second from the first frame: a 0.1 s
  // press gave 40 degrees. A tap now stays well under half of that.
  KeySteering s;
  EXPECT_LT(play(s, 1, 6), 20.0f);
}

TEST(KeySteering, HoldingTurnsFasterTheLongerTheKeyIsHeldUpToFullLock) {
  KeySteering s;
  float w = play(s, 1, 6);  // 0.1 s
  float early = play(s, 1, 6, w) - w;
  w = play(s, 1, 6, w);  // to 0.3 s
  w = play(s, 1, 6, w);  // to 0.4 s
  w = play(s, 1, 6, w);  // to 0.5 s, past the ramp
  float late = play(s, 1, 6, w) - w;
  EXPECT_GT(late, 2 * early) << "the same 0.1 s turns more once the key has been held";
  EXPECT_NEAR(late, KeySteering::kMaxRate * 0.1f, 0.5f);
  // Full lock in about two thirds of a second, and it stays there.
  KeySteering t;
  float held = play(t, -1, 36);
  EXPECT_GT(held, -kFull);
  EXPECT_EQ(play(t, -1, 10, held), -kFull);
  EXPECT_EQ(play(t, -1, 60, -kFull), -kFull);
}

TEST(KeySteering, TheOtherKeyStartsSlowAgain) {
  KeySteering s;
  float w = play(s, 1, 30);
  float back = play(s, -1, 1, w) - w;
  EXPECT_LT(back, 0);
  EXPECT_GT(back, -(KeySteering::kTapDegrees + KeySteering::kStartRate * kDt + 1));
}

TEST(KeySteering, LetGoTheHandBringsTheWheelBackFasterAtSpeed) {
  const struct {
    float kmh, fromFullLockSeconds;
  } cases[] = {
      {0, kFull / 360.0f}, {10, kFull / 540.0f}, {-10, kFull / 540.0f}, {30, kFull / 720.0f}, {90, kFull / 720.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kmh);
    EXPECT_FLOAT_EQ(kFull / KeySteering::returnRate(c.kmh), c.fromFullLockSeconds);
    KeySteering s;
    const int frames = static_cast<int>(std::ceil(c.fromFullLockSeconds * 60));
    EXPECT_GT(play(s, 0, frames - 1, kFull, 1, c.kmh), 0.0f);
    EXPECT_EQ(play(s, 0, frames, kFull, 1, c.kmh), 0.0f);
    EXPECT_EQ(play(s, 0, frames, -kFull, 1, c.kmh), 0.0f) << "from the left too";
  }
  // Faster than the wheel's own spring-back (250 degrees a second) even standing still.
  EXPECT_GT(KeySteering::returnRate(0), 250.0f);
}

TEST(KeySteering, TheStickMapsItsPositionToTheWheelPastADeadZone) {
  const struct {
    float position, sensitivity, angle;
  } cases[] = {
      {0, 1, 0},
      {0.1f, 1, 0},
      {-0.15f, 1, 0},                   // inside the dead zone
      {0.16f, 1, 200 * 0.01f / 0.85f},  // no jump at its edge
      {0.575f, 1, 100},
      {-0.575f, 1, -100},
      {1, 1, 200},
      {-1, 1, -200},
      {1.5f, 1, 200},
      {0.575f, 2, 200 * std::sqrt(0.5f)},  // more for a small push
      {0.575f, 0.5f, 50},                  // less
      {1, 2, 200},
      {1, 0.5f, 200},  // full travel is full lock
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.position << " at " << c.sensitivity);
    EXPECT_NEAR(KeySteering::stick(c.position, c.sensitivity, kFull), c.angle, 0.01f);
  }
}

}  // namespace
