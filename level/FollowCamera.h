#pragma once
// The in-level camera rig. Three views, cycled by the camera button (operation "NextView"):
//   0 chase: behind and above the car, turning with it;
//   1 top:   overhead looking straight down, as on a map: high enough, and placed so, that the car
//            and the bay both lie in the part of the screen the HUD's widgets leave free; the
//            top of the screen is the car's heading (car up) or the bay's (lot up, "topViewUp");
//   2 near:  a close, low chase for tight manoeuvres.
// The rig eases to the place of its view, also when the view changes, and jumps straight there
// only when the car is put on a new start point. The view is kept in the preferences store
// ("cameraView") and read each time the rig is enabled.
// In the chase view with the selector in R the arm swings round to the front of the car, so the
// camera looks back over the car where it is going (the rear view); in D it swings back.
// Nothing hides the car: objects between the camera and the car are drawn see-through, and the
// camera is pulled in along its arm rather than stand inside anything (level/Occluders).
// A free look (level/FreeLook) turns the chase and near arms round the car and up or down while
// a finger drags the empty screen; released, the arm springs back to its place. A touch of an
// obstacle shakes the camera for a fraction of a second (shake).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "level/Occluders.h"
#include "engine/adsdk/AdRuntime.h"
#include "level/TopFraming.h"

namespace engine {
class Scrollbar;
class Text;
class Transform;
}  // namespace engine

namespace level {

class FollowCamera : public engine::Component {
  CARPARK_COMPONENT(FollowCamera)
  CARPARK_OPERATIONS(FollowCamera, Snap, NextView, ToggleTopUp)

 public:
  enum View { Chase = 0, Top = 1, Near = 2 };
  static constexpr int kViewCount = 3;
  // What the camera shows: a view, or the chase view swung round while reversing.
  enum class Shown { Chase, Top, Near, Rear };

  engine::Transform* target = nullptr;
  float distance = 7.0f;                      // chase: behind the car, metres
  float height = 4.0f;                        // chase: above the car, metres
  float nearDistance = 4.5f;                  // near: behind the car, metres
  float nearHeight = 1.8f;                    // near: above the car, metres
  float topHeight = 16.0f;                    // top: above the car; at 60 degrees the car and its bay fill the view
  float lookHeight = 0.8f;                    // the point looked at, above the car's origin
  float followRate = 4.0f;                    // how fast the rig closes on its place, per second
  float snapDistance = 15.0f;                 // a jump of the car farther than this moves the rig at once
  float swingRate = 2.5f;                     // how fast the chase arm swings round for reversing, per second
  engine::Scrollbar* gear = nullptr;          // the gear selector; its R swings the chase arm round
  engine::GameObject* hud = nullptr;          // the play panel: the top view keeps the car off its widgets
  engine::GameObject* topUpButton = nullptr;  // shown in the top view only; its caption says which up
  float topMargin = 0.06f;                    // top view: twice the room kept clear round the car and the bay, share of the screen's shorter side
  float topMinHeight = 9.0f;                  // top view: never lower than this above the car
  float lookSpring = 7.0f;                    // free look: how stiffly the arm springs back, per second
  float lookMaxPitch = 35.0f;                 // free look: degrees the arm may tilt up or down
  float shakeSeconds = 0.35f;                 // a touch's shake dies out over this

  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;
  // Puts the rig at its place for the current view at once.
  void Snap();
  // Moves on to the next view (chase, top, near, chase ...) and stores it; the rig eases there.
  void NextView();
  // Top view: car up <-> lot up, stored in "topViewUp".
  void ToggleTopUp();
  bool lotUp() const { return lotUp_; }
  // Free look: turns the arm by yaw degrees round the car and tilts it by pitch degrees (up is
  // positive) while held; released, the arm springs back to the view's own place.
  void look(float yawDeg, float pitchDeg);
  void releaseLook();
  bool looking() const { return looking_; }
  // The free look's turn of the arm now, degrees (0, 0 when it is at rest).
  engine::Vec2 lookOffset() const { return {lookYaw_, lookPitch_}; }
  // A short, decaying shake of the camera: strength metres at its first swing.
  void shake(float strength);
  // The shake's offset of the camera now (zero when at rest).
  engine::Vec3 shakeOffset() const { return shakeOffset_; }
  // Shows view v (0..2) without storing it: a replay's own choice of camera.
  void showView(int v);

  int view() const { return view_; }
  Shown shown() const;
  // The selector is in R.
  bool reversing() const;
  // The point the rig looks at, above the car.
  engine::Vec3 lookPoint() const;
  Occluders& occluders() { return occluders_; }
  // The points the top view frames: the car's four corners at half its height and the bay's four
  // corners on the ground, in turn (car, bay, car, ...); false when no bay is in play.
  bool framedPoints(std::vector<engine::Vec3>& out) const;
  // The free part of the screen the top view frames in (empty without a HUD).
  const std::vector<ScreenRect>& freeAreas() const { return free_; }
  const std::vector<ScreenRect>& hudAreas() const { return hudRects_; }
  // The car's position the camera was last placed for; a car moved since has not been drawn yet.
  engine::Vec3 placedFor() const { return lastTarget_; }
  // Where the rig wants to be for the target's current pose in the current view.
  engine::Vec3 desiredPosition() const;

 private:
  engine::Vec3 flatHeading() const;
  // The place of the current view behind (or above) the car, before the reversing swing.
  engine::Vec3 armPosition() const;
  engine::Vec3 swung(engine::Vec3 p) const;
  // The arm turned by the free look about the look point (none overhead).
  engine::Vec3 looked(engine::Vec3 p) const;
  void stepLook(float dt);
  void stepShake(float dt);
  // Top view: the HUD's free areas, the bay in play and the framed place, for this frame.
  void updateFraming();
  // A camera overhead at `at`, turned as aim() turns it, shows every framed point on screen and
  // clear of the HUD.
  bool showsFramed(engine::Vec3 at) const;
  engine::Vec3 upDirection() const;
  void aim();
  // Sets the camera at the rig's place, pulled in out of anything it would stand in, and fades
  // what stands between it and the car.
  void place(float dt, bool snap);

  int view_ = Chase;
  // How far the rig's up direction has turned from the world's up to the car's heading: 1 in
  // the top view, 0 in the others, eased in between so the picture never rolls at once.
  float topBlend_ = 0;
  // The car's heading as the top view follows it, eased like the rig's position.
  engine::Vec3 heading_ = engine::Vec3::forward();
  engine::Vec3 lastTarget_{};
  // 0 behind the car, 1 swung round to its front (reversing in the chase view), eased.
  float swing_ = 0;
  // Where the rig eases, before the swing and the pull-in; the camera stands on the arm from the
  // look point to here swung round, at the share pull_ of its length.
  engine::Vec3 rigPosition_{};
  float pull_ = 1;
  Occluders occluders_;
  bool lotUp_ = false;
  engine::GameObject* bay_ = nullptr;  // the bay of the layout in play ("Finish")
  std::vector<ScreenRect> hudRects_, scratchRects_, free_;
  // The top-up button's caption, looked up again only when the hierarchy changed.
  engine::Text* caption_ = nullptr;
  const engine::GameObject* captionOf_ = nullptr;
  uint64_t captionVersion_ = 0;
  std::vector<engine::adsdk::BannerRect> bannerScratch_;
  FreeRectScratch freeScratch_;
  std::vector<engine::Vec3> framedScratch_;  // the framed points, room kept from frame to frame
  std::vector<engine::Vec3> carScratch_, bayScratch_;  // the same split into the car's and the bay's
  engine::Vec2 freeFor_{};  // the screen size free_ was worked out for
  bool framed_ = false;
  engine::Vec3 topPlace_{};
  // Free look: the arm's turn (degrees), its spring-back speed, and whether a finger holds it.
  float lookYaw_ = 0, lookPitch_ = 0, lookYawSpeed_ = 0, lookPitchSpeed_ = 0;
  bool looking_ = false;
  float shakeStrength_ = 0, shakeAge_ = -1;
  engine::Vec3 shakeOffset_{};
};

}  // namespace level
