#pragma once
// The replay of the last attempt. ReplayRecorder (on the player's car) keeps, every physics step
// of an attempt, the car's pose, its wheel meshes' poses, the driver's inputs and the gear, and
// every touch of an obstacle with its contact point, in a buffer of fixed size allocated once.
// ReplayPlayer (on the replay panel) plays that record back on the car from the result panels:
// at 0.5x, 1x or 2x, from any point of the timeline, with a marker where the first touch was. It
// poses the car from the record only (no physics runs it), reads and writes no saved data, and
// puts the car back as it found it when the replay is closed.
#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine
namespace vehicle {
class car;
}

namespace level {

class FollowCamera;
class Gamemanager;

inline constexpr int kReplayWheels = 4;  // front left, front right, rear left, rear right

struct ReplayFrame {
  engine::Vec3 position;
  engine::Quat rotation;
  std::array<engine::Quat, kReplayWheels> wheelRotation;  // wheel meshes, local
  std::array<engine::Vec3, kReplayWheels> wheelPosition;  // (suspension travel), local
  float race = 0, steer = 0, gear = 0;                    // accelerator, wheel angle, selector
  bool brake = false;
};

struct ReplayTouch {
  float time = 0;  // seconds from the attempt's first recorded step
  engine::Vec3 point;
};

// One attempt's record: frames every physics step (0.02 s), touches as they came.
class ReplayRecord {
 public:
  static constexpr float kStep = 0.02f;
  // The whole buffer stays within this many bytes, allocated once; an attempt that runs longer
  // keeps its first kMaxFrames steps (about 5 minutes).
  static constexpr size_t kByteBudget = 2u * 1024u * 1024u;
  static constexpr size_t kMaxTouches = 64;
  static constexpr size_t kMaxFrames = (kByteBudget - kMaxTouches * sizeof(ReplayTouch)) / sizeof(ReplayFrame);

  ReplayRecord();
  void clear();
  void addFrame(const ReplayFrame& f);
  void addTouch(engine::Vec3 point);

  size_t frameCount() const { return frames_.size(); }
  const ReplayFrame& frame(size_t i) const { return frames_[i]; }
  const std::vector<ReplayTouch>& touches() const { return touches_; }
  bool truncated() const { return truncated_; }
  // Seconds from the first frame to the last.
  float duration() const;
  float timeOf(size_t i) const { return static_cast<float>(i) * kStep; }
  // The pose at time t: a recorded frame exactly at its own time, blended between two otherwise.
  ReplayFrame sample(float t) const;
  // Bytes held, whatever the fill.
  size_t bytesReserved() const;

 private:
  std::vector<ReplayFrame> frames_;
  std::vector<ReplayTouch> touches_;
  bool truncated_ = false;
};

class ReplayRecorder : public engine::Component {
  CARPARK_COMPONENT(ReplayRecorder)

 public:
  Gamemanager* GameManager = nullptr;
  vehicle::car* Car = nullptr;
  // The wheel meshes whose poses are kept, in kReplayWheels order.
  std::array<engine::GameObject*, kReplayWheels> Wheels{};

  void fixedUpdate() override;
  void onCollisionEnter(const engine::Collision& c) override;

  const ReplayRecord& record() const { return record_; }
  // True while the steps of an attempt in play are being kept.
  bool recording() const;

 private:
  ReplayRecord record_;
  int attempt_ = -1;
};

class ReplayPlayer : public engine::Component {
  CARPARK_COMPONENT(ReplayPlayer)
  CARPARK_OPERATIONS(ReplayPlayer, Replay, PlayPause, Speed, NextReplayView, CloseReplay)

 public:
  ReplayRecorder* Recorder = nullptr;
  engine::GameObject* Player = nullptr;               // the car posed from the record
  FollowCamera* Camera = nullptr;                     // the in-level camera, its view chosen here
  engine::GameObject* Panel = nullptr;                // the replay's own panel
  std::array<engine::GameObject*, 2> ResultPanels{};  // complete and fail: hidden while it plays
  engine::GameObject* Marker = nullptr;               // stands over the first touch, in the world
  engine::RectTransform* Progress = nullptr;          // the timeline's fill, resized to the time
  engine::RectTransform* TouchMark = nullptr;         // on the timeline, at the first touch
  engine::Text* TimeText = nullptr;                   // "3.2 / 20.0 s  1x"
  engine::GameObject* PlayButtonText = nullptr;       // "Play" / "Stop"
  float timelineWidth = 600;                          // canvas units

  void lateUpdate() override;

  // From a result panel: opens the panel and plays the last attempt from its start.
  void Replay();
  void PlayPause();
  // 50, 100 or 200: percent of real time.
  void Speed(int percent);
  // The camera's next view for the replay only: the player's stored view is not touched.
  void NextReplayView();
  // Back to the result panel, the car and the camera's view where they were.
  void CloseReplay();

  // The script driver's and the tests' handles.
  void play();
  void stop();
  void setSpeed(float factor);
  void seek(float seconds);
  bool playing() const { return playing_; }
  bool open() const { return open_; }
  float position() const { return t_; }
  float speed() const { return speed_; }

 private:
  void apply();
  void refreshTimeline();
  const ReplayRecord* record() const;

  bool open_ = false, playing_ = false;
  float t_ = 0, speed_ = 1;
  engine::Vec3 savedPosition_;
  engine::Quat savedRotation_;
  std::array<engine::Quat, kReplayWheels> savedWheelRotation_{};
  std::array<engine::Vec3, kReplayWheels> savedWheelPosition_{};
  std::array<bool, 2> panelWasUp_{};
  int savedView_ = 0;
};

}  // namespace level
