#pragma once
// The arrow toward the bay ("BayArrow"): at the start of each attempt an arrow hovers over the car
// and points at the bay until the bay has been in view, that is until all four of its corners
// project onto the screen in front of the in-level camera and clear of the HUD's visible widgets,
// in the camera's settled picture, for a moment. It comes up only once the settled camera does
// not show the bay, so a level whose bay is in view from the start never shows it.
// Once seen it goes and stays gone for the rest of the attempt. Off with "aidArrow" 0.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "level/PrefKeys.h"
#include "level/TopFraming.h"

namespace level {

class FollowCamera;
class Gamemanager;

class BayArrow : public engine::Component {
  CARPARK_COMPONENT(BayArrow)

 public:
  Gamemanager* GameManager = nullptr;        // the attempt, the car and the layout in play
  FollowCamera* Camera = nullptr;            // the in-level camera whose picture decides "in view"
  engine::GameObject* arrow = nullptr;       // the drawn arrow (a child), pointing along its +Z
  float hover = 2.7f;                        // above the car's base
  float bob = 0.12f;                         // metres up and down, once every 1.25 s
  static constexpr float kSeenAfter = 0.3f;  // seconds the bay must stay in view
  static constexpr float kPitch = 0.45f;     // the nose's drop per metre ahead (about 24 degrees)

  void update() override;

  bool showing() const { return showing_; }
  // The bay has been in view in this attempt.
  bool seen() const { return seen_; }
  // All four of the bay's corners on screen now, clear of the HUD.
  bool bayInView() const;

 private:
  KeptInt aidArrow_;  // the setting, read every frame
  void show(bool on);
  // The camera looks at the car from where its view wants it (within about 10 degrees).
  bool cameraSettled() const;
  int attempt_ = -1;
  bool seen_ = false;
  bool showing_ = false;
  float clock_ = 0;
  float inView_ = 0;  // seconds the bay has been in view without a break
  engine::GameObject* bay_ = nullptr;
  mutable std::vector<ScreenRect> hud_;
};

}  // namespace level
