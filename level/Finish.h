#pragma once
// The parking bay: while the car's body covers all four corners and its front is at the head of
// the bay, the markings turn green and the gear hint shows; moving the selector to park then
// completes the level and freezes the car. A car reversed in gets the wrong-way hint.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Collider;
}

namespace level {

class Gamemanager;

class Finish : public engine::Component {
  CARPARK_COMPONENT(Finish)

 public:
  static constexpr engine::Color kParked{0, 1, 0, 1};
  static constexpr engine::Color kWaiting{1, 0.9215686f, 0.0156863f, 1};

  void onStart() override;
  void onEnable() override;
  void onTriggerStay(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;

 private:
  void paintMarkings(engine::Color c) const;

  Gamemanager* GameManager = nullptr;
};

}  // namespace level
