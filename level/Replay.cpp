/*
 * Recording and playback meet in one record. The recorder's fixedUpdate() empties it when the
 * attempt number changes and appends a frame per physics step while the attempt is in play;
 * obstacle collisions append touches stamped with the latest frame's time. The player only reads
 * it: Replay() opens the session, saving the poses, view and panels that CloseReplay() puts back.
 * From then on lateUpdate() advances t_, and apply() samples the record at t_, poses the car and
 * its wheels, and refreshes the timeline. Seeking goes through the same apply().
 */
#include "level/Replay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "level/FollowCamera.h"
#include "level/Gamemanager.h"
#include "vehicle/car.h"

namespace level {

namespace {

engine::Quat blend(const engine::Quat& a, engine::Quat b, float t) {
  // The short way round, then a normalised blend: steps are 0.02 s apart, so the angle is small.
  if (engine::Quat::dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  // Mixing two different unit quaternions part by part gives one shorter than 1, which is not a
  // pure rotation until it is normalised.
  engine::Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  return q.normalized();
}

engine::Vec3 blend(engine::Vec3 a, engine::Vec3 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

}  // namespace

// --- The record ----------------------------------------------------------------------------------

ReplayRecord::ReplayRecord() {
  // Both add methods stop at these limits and clear() keeps the capacity, so the vectors do not
  // reallocate during play.
  frames_.reserve(kMaxFrames);
  touches_.reserve(kMaxTouches);
}

void ReplayRecord::clear() {
  frames_.clear();
  touches_.clear();
  truncated_ = false;
}

void ReplayRecord::addFrame(const ReplayFrame& f) {
  if (frames_.size() >= kMaxFrames) {
    truncated_ = true;
    return;
  }
  frames_.push_back(f);
}

void ReplayRecord::addTouch(engine::Vec3 point) {
  // A touch takes its time from the newest frame, so one that comes before the first frame has no
  // time to take and is dropped.
  if (touches_.size() >= kMaxTouches || frames_.empty()) return;
  touches_.push_back({timeOf(frames_.size() - 1), point});
}

// The frames' count less one, times the step: 101 frames last 2 s, and a single frame lasts 0.
float ReplayRecord::duration() const { return frames_.empty() ? 0.0f : timeOf(frames_.size() - 1); }

ReplayFrame ReplayRecord::sample(float t) const {
  if (frames_.empty()) return {};
  if (t <= 0) return frames_.front();
  // For t = 0.05, at is 2.5, so i is 2 and u is 0.5: halfway between frames 2 and 3.
  const double at = static_cast<double>(t) / static_cast<double>(kStep);
  // A time given as a frame's own time (to float precision) lands on that frame exactly.
  size_t i = static_cast<size_t>(std::floor(at + 1e-4));
  // Holds the last pose past the end, and guarantees that frames_[i + 1] exists below.
  if (i + 1 >= frames_.size()) return frames_.back();
  const float u = static_cast<float>(at - static_cast<double>(i));
  // Also catches a u just under zero, left when the small tolerance above lifted i to the next
  // frame.
  if (u <= 1e-4f) return frames_[i];
  const ReplayFrame& a = frames_[i];
  const ReplayFrame& b = frames_[i + 1];
  // Inputs, gear and brake come from the earlier frame unblended; only the poses are mixed.
  ReplayFrame f = a;
  f.position = blend(a.position, b.position, u);
  f.rotation = blend(a.rotation, b.rotation, u);
  for (int w = 0; w < kReplayWheels; ++w) {
    f.wheelRotation[w] = blend(a.wheelRotation[w], b.wheelRotation[w], u);
    f.wheelPosition[w] = blend(a.wheelPosition[w], b.wheelPosition[w], u);
  }
  return f;
}

size_t ReplayRecord::bytesReserved() const {
  return frames_.capacity() * sizeof(ReplayFrame) + touches_.capacity() * sizeof(ReplayTouch);
}

// --- Recording -----------------------------------------------------------------------------------

bool ReplayRecorder::recording() const {
  return GameManager && !GameManager->Completed && !GameManager->failing() && gameObject().activeInHierarchy();
}

void ReplayRecorder::fixedUpdate() {
  if (!GameManager) return;
  // A new attempt starts a new record: only the last one is kept.
  if (GameManager->attempt() != attempt_) {
    // This comes before the recording() check, so the old record goes as soon as the number
    // changes, even if the new attempt is not yet being kept.
    attempt_ = GameManager->attempt();
    record_.clear();
  }
  if (!recording()) return;
  ReplayFrame f;
  const engine::Transform& t = gameObject().transform();
  // Local poses are kept because apply() writes them back as local ones.
  f.position = t.localPosition();
  f.rotation = t.localRotation();
  for (int w = 0; w < kReplayWheels; ++w)
    if (engine::GameObject* mesh = Wheels[static_cast<size_t>(w)]) {
      f.wheelRotation[static_cast<size_t>(w)] = mesh->transform().localRotation();
      f.wheelPosition[static_cast<size_t>(w)] = mesh->transform().localPosition();
    }
  if (Car) {
    f.race = Car->RaceInput;
    f.steer = Car->SteerAngle;
    f.brake = Car->BreakInput;
  }
  if (GameManager->Gear) f.gear = GameManager->Gear->value();
  record_.addFrame(f);
}

void ReplayRecorder::onCollisionEnter(const engine::Collision& c) {
  if (!c.gameObject || !c.gameObject->compareTag("Fail") || !recording()) return;
  record_.addTouch(c.point);
}

// --- Playback ------------------------------------------------------------------------------------

const ReplayRecord* ReplayPlayer::record() const { return Recorder ? &Recorder->record() : nullptr; }

void ReplayPlayer::Replay() {
  const ReplayRecord* r = record();
  // Two frames are the least that give a duration above zero.
  if (!r || r->frameCount() < 2 || !Player) {
    log().warning("no attempt to replay");
    return;
  }
  // Replay() may be called again while open. Saving then would take the replayed pose and the
  // hidden panels for the originals, and CloseReplay() would restore the wrong state.
  if (!open_) {
    savedPosition_ = Player->transform().localPosition();
    savedRotation_ = Player->transform().localRotation();
    for (size_t w = 0; w < kReplayWheels; ++w)
      if (engine::GameObject* mesh = Recorder->Wheels[w]) {
        savedWheelRotation_[w] = mesh->transform().localRotation();
        savedWheelPosition_[w] = mesh->transform().localPosition();
      }
    for (size_t i = 0; i < ResultPanels.size(); ++i) {
      panelWasUp_[i] = ResultPanels[i] && ResultPanels[i]->activeSelf();
      if (ResultPanels[i]) ResultPanels[i]->setActive(false);
    }
    if (Camera) savedView_ = Camera->view();
    open_ = true;
  }
  if (Panel) Panel->setActive(true);
  const bool touched = !r->touches().empty();
  if (Marker) {
    Marker->setActive(touched);
    if (touched) Marker->transform().setPosition(r->touches().front().point);
  }
  if (TouchMark) {
    TouchMark->gameObject().setActive(touched);
    // A first touch at 5 s of a 20 s record, on a timeline 600 wide, is marked at 150.
    if (touched && r->duration() > 0)
      TouchMark->anchoredPosition.x = timelineWidth * (r->touches().front().time / r->duration());
  }
  t_ = 0;
  playing_ = true;
  apply();
}

void ReplayPlayer::PlayPause() {
  if (playing_)
    stop();
  else
    play();
}

void ReplayPlayer::NextReplayView() {
  if (open_ && Camera) Camera->showView(Camera->view() + 1);
}

void ReplayPlayer::Speed(int percent) { setSpeed(static_cast<float>(percent) / 100.0f); }

void ReplayPlayer::CloseReplay() {
  // Without an open session the saved values are stale or still defaults, so nothing may be
  // restored from them.
  if (!open_) return;
  playing_ = false;
  open_ = false;
  if (Player) {
    Player->transform().setLocalPosition(savedPosition_);
    Player->transform().setLocalRotation(savedRotation_);
  }
  if (Recorder)
    for (size_t w = 0; w < kReplayWheels; ++w)
      if (engine::GameObject* mesh = Recorder->Wheels[w]) {
        mesh->transform().setLocalRotation(savedWheelRotation_[w]);
        mesh->transform().setLocalPosition(savedWheelPosition_[w]);
      }
  if (Camera) Camera->showView(savedView_);
  if (Panel) Panel->setActive(false);
  if (Marker) Marker->setActive(false);
  // Only the panels that were up when the replay opened come back.
  for (size_t i = 0; i < ResultPanels.size(); ++i)
    if (ResultPanels[i] && panelWasUp_[i]) ResultPanels[i]->setActive(true);
}

void ReplayPlayer::play() {
  // Playing while closed has to go through Replay(), which saves what closing restores.
  if (!open_) {
    Replay();
    return;
  }
  const ReplayRecord* r = record();
  if (r && t_ >= r->duration()) t_ = 0;  // from the start again once it has run out
  playing_ = true;
  refreshTimeline();
}

void ReplayPlayer::stop() {
  playing_ = false;
  refreshTimeline();
}

void ReplayPlayer::setSpeed(float factor) {
  // The limits hold for Speed() as well: 50 gives 0.5, while 10 would give 0.25.
  speed_ = std::clamp(factor, 0.25f, 4.0f);
  refreshTimeline();
}

void ReplayPlayer::seek(float seconds) {
  const ReplayRecord* r = record();
  if (!open_ || !r) return;
  // Leaves playing_ alone: a running replay goes on from the new time, a stopped one shows that
  // pose and stays there.
  t_ = std::clamp(seconds, 0.0f, r->duration());
  apply();
}

void ReplayPlayer::lateUpdate() {
  if (!open_) return;
  if (playing_) {
    const ReplayRecord* r = record();
    // Unscaled time keeps the replay at its own rate whatever the game's time scale.
    t_ += time().unscaledDeltaTime() * speed_;
    if (!r || t_ >= r->duration()) {
      // Lands exactly on the end, so the last frame is shown and play() knows to start over.
      t_ = r ? r->duration() : 0.0f;
      playing_ = false;
    }
  }
  // The pose is written every frame while open, even when stopped, which overrides whatever else
  // moved the car in between.
  apply();
}

void ReplayPlayer::apply() {
  const ReplayRecord* r = record();
  if (!r || r->frameCount() == 0 || !Player) return;
  const ReplayFrame f = r->sample(t_);
  Player->transform().setLocalPosition(f.position);
  Player->transform().setLocalRotation(f.rotation);
  for (size_t w = 0; w < kReplayWheels; ++w)
    if (engine::GameObject* mesh = Recorder->Wheels[w]) {
      mesh->transform().setLocalRotation(f.wheelRotation[w]);
      mesh->transform().setLocalPosition(f.wheelPosition[w]);
    }
  refreshTimeline();
}

void ReplayPlayer::refreshTimeline() {
  const ReplayRecord* r = record();
  const float total = r ? r->duration() : 0.0f;
  // An empty or one-frame record has no length to divide by, so the fill is drawn empty.
  if (Progress) Progress->sizeDelta.x = total > 0 ? timelineWidth * (t_ / total) : 0.0f;
  if (TimeText) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f / %.1f s   %gx", static_cast<double>(t_), static_cast<double>(total),
                  static_cast<double>(speed_));
    TimeText->text = buf;
  }
  if (PlayButtonText)
    if (auto* t = PlayButtonText->get<engine::Text>()) t->text = playing_ ? "Stop" : "Play";
}

}  // namespace level
