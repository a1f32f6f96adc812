/*
 * Finds the bay of the level in play and keeps four corner markers on it. Each update places the
 * markers again when the bay or its transform has changed, then switches each one by the flag of
 * the matching trigger point.
 */
#include "level/BayCorners.h"

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "level/Gamemanager.h"
#include "level/TriggerPoint_1.h"
#include "level/TriggerPoint_2.h"
#include "level/TriggerPoint_3.h"
#include "level/TriggerPoint_4.h"

namespace level {

engine::GameObject* bayInPlay(const Gamemanager* gm) {
  if (!gm || gm->level < 0 || gm->level >= kLevelCount) return nullptr;
  engine::GameObject* layout = gm->levelGameobj[static_cast<size_t>(gm->level)];
  if (!layout || !layout->activeInHierarchy()) return nullptr;
  engine::GameObject* bay = layout->findChild("Finish");
  return bay && bay->activeInHierarchy() ? bay : nullptr;
}

bool BayCorners::lit(int corner) const {
  // Corners are numbered from 1 and the array from 0; a number outside 1 to 4 reads as not lit.
  const engine::GameObject* c = corner >= 1 && corner <= 4 ? corners[static_cast<size_t>(corner - 1)] : nullptr;
  return c && c->activeInHierarchy();
}

void BayCorners::update() {
  engine::GameObject* bay = bayInPlay(GameManager);
  const bool flags[4] = {TriggerPoint_1::check, TriggerPoint_2::check, TriggerPoint_3::check, TriggerPoint_4::check};
  if (bay != bay_) {
    bay_ = bay;
    // Two bays may carry equal transform versions, so the mark is reset to force a placement on
    // the new one.
    placedFor_ = ~0u;
  }
  const auto* box = bay ? bay->get<engine::BoxCollider>() : nullptr;
  if (box && placedFor_ != bay->transform().version()) {
    // Each L turns so that its arms run from the corner along the bay's two sides.
    placedFor_ = bay->transform().version();
    // A box 2.5 wide and 5 long gives 1.25 and 2.5, which puts the first marker at x -1.25, z -2.5
    // in the bay's own space.
    const float hw = box->size.x * 0.5f, hl = box->size.z * 0.5f;
    const float sx[4] = {-1, 1, -1, 1}, sz[4] = {-1, -1, 1, 1};
    const float turn[4] = {0, -90, 90, 180};
    for (size_t i = 0; i < 4; ++i) {
      if (!corners[i]) continue;
      corners[i]->transform().setPositionAndRotation(bay->transform().transformPoint({sx[i] * hw, lift, sz[i] * hl}),
                                                     bay->transform().rotation() * engine::Quat::euler(0, turn[i], 0));
    }
  }
  for (size_t i = 0; i < 4; ++i) {
    // Without a bay or its box every marker goes off, whatever the flags say.
    const bool on = box && flags[i];
    if (corners[i] && corners[i]->activeSelf() != on) corners[i]->setActive(on);
  }
}

}  // namespace level
