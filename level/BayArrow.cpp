#include "level/BayArrow.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "level/BayCorners.h"
#include "level/FollowCamera.h"
#include "level/Gamemanager.h"
#include "level/PrefKeys.h"

namespace level {

using engine::Vec3;

bool BayArrow::bayInView() const {
  if (!bay_ || !Camera || !Camera->gameObject().activeInHierarchy()) return false;
  const auto* cam = Camera->gameObject().get<engine::Camera>();
  const auto* box = bay_->get<engine::BoxCollider>();
  const engine::Vec2 screen = engine().screenSize();
  if (!cam || !box || screen.x <= 0 || screen.y <= 0) return false;
  // The corners on screen first: the HUD's widgets are walked only when all four are.
  const float hw = box->size.x * 0.5f, hl = box->size.z * 0.5f;
  engine::Vec2 corners[4];
  int n = 0;
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      const Vec3 p = cam->worldToScreenPoint(bay_->transform().transformPoint({sx * hw, 0, sz * hl}));
      if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y) return false;
      corners[n++] = {p.x, p.y};
    }
  if (!Camera->hud) return true;
  hudRects(*Camera->hud, hud_);
  for (const engine::Vec2& c : corners)
    for (const ScreenRect& r : hud_)
      if (r.contains(c)) return false;
  return true;
}

bool BayArrow::cameraSettled() const {
  if (!Camera || !Camera->target) return false;
  const Vec3 look = Camera->lookPoint();
  const Vec3 at = Camera->transform().position() - look, wanted = Camera->desiredPosition() - look;
  if (at.sqrMagnitude() < 1e-6f || wanted.sqrMagnitude() < 1e-6f) return false;
  return Vec3::dot(at.normalized(), wanted.normalized()) > 0.985f;
}

void BayArrow::show(bool on) {
  showing_ = on;
  if (arrow && arrow->activeSelf() != on) arrow->setActive(on);
}

void BayArrow::update() {
  if (!GameManager) return show(false);
  if (GameManager->attempt() != attempt_) {
    attempt_ = GameManager->attempt();
    seen_ = false;
    bay_ = nullptr;
    clock_ = 0;
    inView_ = 0;
  }
  engine::GameObject* car = GameManager->Player;
  const bool inPlay = car && car->activeInHierarchy() && !GameManager->Completed && !GameManager->failing();
  if (!inPlay || aidArrow_.read(prefs(), keys::AidArrow) == 0) return show(false);
  if (!bay_ || !bay_->activeInHierarchy()) bay_ = bayInPlay(GameManager);
  if (!bay_) return show(false);
  // Seen once, gone for the rest of the attempt: the picture need not be judged again.
  if (seen_) return show(false);
  // Judged on the camera's settled picture only (not a glimpse while it swings round to a new
  // start), and the bay must stay in view a moment.
  // The arrow comes up only once the settled camera does not show the bay, so it never flashes
  // at the start of a level whose bay is in view; once up it stays until the bay is seen.
  const bool settled = cameraSettled();
  const bool inView = settled && bayInView();
  inView_ = inView ? inView_ + time().deltaTime() : 0;
  if (inView_ >= kSeenAfter) seen_ = true;
  if (seen_ || (!showing_ && (!settled || inView))) return show(false);
  show(true);
  clock_ += time().deltaTime();
  Vec3 to = bay_->transform().position() - car->transform().position();
  to.y = 0;
  const Vec3 base = car->transform().position();
  const float y = hover + bob * std::sin(clock_ * 5.0265f);
  // Nose down a little, so that from the chase camera above and behind its face is seen.
  const Vec3 aim = to.sqrMagnitude() > 1e-6f ? to.normalized() + Vec3{0, -kPitch, 0} : car->transform().forward();
  arrow->transform().setPositionAndRotation({base.x, base.y + y, base.z},
                                            engine::Quat::lookRotation(aim.normalized(), Vec3::up()));
}

}  // namespace level
