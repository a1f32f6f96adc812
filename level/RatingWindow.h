#pragma once
// The star-rating window inside the rating prompt: five stars and a submit button. Submitting a
// rating writes "rate" = 1, so the prompt is not offered again, and moves on to the
// level-complete panel.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace level {

class Gamemanager;

class RatingWindow : public engine::Component {
  CARPARK_COMPONENT(RatingWindow)
  CARPARK_OPERATIONS(RatingWindow, Star, Submit)

 public:
  static constexpr engine::Color kLit{1.0f, 0.78f, 0.1f, 1.0f};
  static constexpr engine::Color kUnlit{0.45f, 0.45f, 0.45f, 1.0f};

  std::array<engine::Image*, 5> stars{};
  engine::Button* submitButton = nullptr;
  Gamemanager* GameManager = nullptr;  // shown the level-complete panel after a rating

  void onEnable() override;
  // Chooses n stars, 1..5.
  void Star(int n);
  // Stores the rating; nothing happens before a star is chosen.
  void Submit();

  int rating() const { return rating_; }

 private:
  void show();
  int rating_ = 0;
};

}  // namespace level
