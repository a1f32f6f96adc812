#pragma once
// The bay's corners lit one by one ("BayCorners"): over each corner of the bay in play an L of
// light along its two painted sides ("BayCorner_1" .. "BayCorner_4"), shown while the car's body
// covers that corner (the corner's marker flag, TriggerPoint_1 .. TriggerPoint_4), so the player
// sees which corners are still to be reached.
#include <array>

#include "engine/core/Component.h"

namespace level {

class Gamemanager;

// The bay ("Finish") of the layout in play, or null when no layout is open.
engine::GameObject* bayInPlay(const Gamemanager* gm);

class BayCorners : public engine::Component {
  CARPARK_COMPONENT(BayCorners)

 public:
  Gamemanager* GameManager = nullptr;
  // By corner number: 1 and 2 at the entry (left, right), 3 and 4 at the head (left, right), as
  // the corner volumes are numbered. Each lies at its corner with its arms along +X and +Z.
  std::array<engine::GameObject*, 4> corners{};
  float lift = 0.024f;  // above the ground, over the painted lines

  void update() override;
  bool lit(int corner) const;  // 1..4

 private:
  engine::GameObject* bay_ = nullptr;
  unsigned placedFor_ = ~0u;  // the bay transform's version the corners were placed for
};

}  // namespace level
