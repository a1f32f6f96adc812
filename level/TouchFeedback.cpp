#include "level/TouchFeedback.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "level/FollowCamera.h"
#include "level/Gamemanager.h"

namespace level {

namespace {

constexpr float kPulseHz = 2.0f;

void setAlpha(engine::GameObject* o, float a) {
  if (!o) return;
  if (auto* r = o->get<engine::MeshRenderer>())
    if (r->material()) r->material()->color.a = a;
}

}  // namespace

void TouchFeedback::touched(engine::Vec3 point, bool fatal) {
  const size_t i = static_cast<size_t>(next_);
  next_ = (next_ + 1) % kSlots;
  flashes_[i] = {point, 0};
  labels_[i] = {point, 0};
  if (ChanceLost[i])
    if (auto* t = ChanceLost[i]->getInChildren<engine::Text>(true)) t->text = fatal ? "Out of chances" : "\u22121 chance";
  if (Camera) Camera->shake(shakeStrength * (fatal ? 1.5f : 1.0f));
}

void TouchFeedback::onStart() {
  // The chances label's own colour, so the mark comes off it when a new attempt brings them back.
  if (chancenum) chanceColour_ = chancenum->color;
  for (engine::GameObject* o = &gameObject(); o && !canvas_; o = o->parent()) canvas_ = o->get<engine::Canvas>();
}

void TouchFeedback::onDisable() { hideAll(); }

void TouchFeedback::hideAll() {
  for (size_t i = 0; i < kSlots; ++i) {
    flashes_[i].age = -1;
    labels_[i].age = -1;
    if (Flashes[i] && Flashes[i]->activeSelf()) Flashes[i]->setActive(false);
    if (ChanceLost[i] && ChanceLost[i]->activeSelf()) ChanceLost[i]->setActive(false);
  }
}

void TouchFeedback::markChances() {
  if (!chancenum) return;
  const int left = Gamemanager::Chance;
  engine::Color c = left <= 1 ? kLastChance : chanceColour_;
  float scale = 1;
  if (left <= 0) {
    // None left: the label beats, so the player sees that the next touch ends the level.
    const float beat = 0.5f - 0.5f * std::cos(2 * engine::kPi * kPulseHz * pulse_);
    scale = 1 + 0.18f * beat;
    c.a = 0.65f + 0.35f * beat;
  }
  chancenum->color = c;
  chancenum->transform().setLocalScale({scale, scale, 1});
}

void TouchFeedback::lateUpdate() {
  const float dt = time().deltaTime();
  pulse_ = Gamemanager::Chance <= 0 ? pulse_ + dt : 0;
  markChances();
  // Away from play (a pause, a result, the menu) nothing of a touch stays on screen.
  if (playPanel && !playPanel->activeInHierarchy()) {
    hideAll();
    return;
  }
  const engine::Camera* cam = Camera ? Camera->gameObject().get<engine::Camera>() : nullptr;
  const engine::Vec3 camPos = cam ? cam->transform().position() : engine::Vec3{};
  const float scale = canvas_ ? canvas_->scaleFactor() : 1.0f;
  for (size_t i = 0; i < kSlots; ++i) {
    Slot& f = flashes_[i];
    if (engine::GameObject* o = Flashes[i]) {
      if (f.age >= 0 && f.age <= flashSeconds && cam) {
        const float t = f.age / flashSeconds;
        if (!o->activeSelf()) o->setActive(true);
        // Facing the camera, and brought a metre toward it along the line of sight: it stays over
        // the point of contact on the screen but stands clear of the surfaces round that point.
        const engine::Vec3 toCam = camPos - f.point;
        const float d = toCam.magnitude();
        const engine::Vec3 at = d > 1e-3f ? f.point + toCam * (std::fmin(1.0f, d * 0.3f) / d) : f.point;
        o->transform().setPositionAndRotation(at, cam->transform().rotation());
        const float size = flashSize * (0.5f + 0.5f * std::sqrt(t));
        o->transform().setLocalScale({size, size, size});
        setAlpha(o, 1 - t * t);
      } else {
        if (o->activeSelf()) o->setActive(false);
        f.age = -1;
      }
    }
    if (f.age >= 0) f.age += dt;

    Slot& l = labels_[i];
    if (engine::GameObject* o = ChanceLost[i]) {
      // It starts just above the flash, so the two do not cover each other.
      const engine::Vec3 above = cam ? l.point + cam->transform().up() * (flashSize * 0.6f) : l.point;
      const engine::Vec3 screen = cam && l.age >= 0 ? cam->worldToScreenPoint(above) : engine::Vec3{0, 0, -1};
      if (l.age >= 0 && l.age <= labelSeconds && screen.z > 0) {
        const float t = l.age / labelSeconds;
        if (!o->activeSelf()) o->setActive(true);
        if (auto* rt = o->get<engine::RectTransform>())
          rt->anchoredPosition = engine::Vec2{screen.x, screen.y} / scale + engine::Vec2{0, labelRise * t};
        // Full strength for most of its rise, then fading out.
        const float a = t < 0.6f ? 1.0f : (1 - t) / 0.4f;
        if (auto* text = o->getInChildren<engine::Text>(true)) text->color.a = a;
        if (auto* back = o->get<engine::Image>()) back->color.a = 0.6f * a;
      } else {
        if (o->activeSelf()) o->setActive(false);
        if (l.age > labelSeconds) l.age = -1;
      }
    }
    if (l.age >= 0) l.age += dt;
  }
}

}  // namespace level
