#pragma once
// The in-level camera rig. Three views, cycled by the camera button (operation "NextView"):
//   0 chase: behind and above the car, turning with it;
//   1 top:   high overhead looking straight down, the car's heading pointing to the top of the
//            screen, so the car and the bay around it are seen as on a map;
//   2 near:  a close, low chase for tight manoeuvres.
// The rig eases to the place of its view, also when the view changes, and jumps straight there
// only when the car is put on a new start point. The view is kept in the preferences store
// ("cameraView") and read each time the rig is enabled.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace level {

class FollowCamera : public engine::Component {
  CARPARK_COMPONENT(FollowCamera)
  CARPARK_OPERATIONS(FollowCamera, Snap, NextView)

 public:
  enum View { Chase = 0, Top = 1, Near = 2 };
  static constexpr int kViewCount = 3;

  engine::Transform* target = nullptr;
  float distance = 7.0f;       // chase: behind the car, metres
  float height = 4.0f;         // chase: above the car, metres
  float nearDistance = 4.5f;   // near: behind the car, metres
  float nearHeight = 1.8f;     // near: above the car, metres
  float topHeight = 16.0f;     // top: above the car; at 60 degrees the car and its bay fill the view
  float lookHeight = 0.8f;     // the point looked at, above the car's origin
  float followRate = 4.0f;     // how fast the rig closes on its place, per second
  float snapDistance = 15.0f;  // a jump of the car farther than this moves the rig at once

  void onEnable() override;
  void lateUpdate() override;
  // Puts the rig at its place for the current view at once.
  void Snap();
  // Moves on to the next view (chase, top, near, chase ...) and stores it; the rig eases there.
  void NextView();

  int view() const { return view_; }
  // Where the rig wants to be for the target's current pose in the current view.
  engine::Vec3 desiredPosition() const;

 private:
  engine::Vec3 flatHeading() const;
  void aim();

  int view_ = Chase;
  // How far the rig's up direction has turned from the world's up to the car's heading: 1 in
  // the top view, 0 in the others, eased in between so the picture never rolls at once.
  float topBlend_ = 0;
  // The car's heading as the top view follows it, eased like the rig's position.
  engine::Vec3 heading_ = engine::Vec3::forward();
  engine::Vec3 lastTarget_{};
};

}  // namespace level
