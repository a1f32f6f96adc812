/*
 * Keeps the chosen star count as the window's one piece of state: enabling clears it, a star sets
 * it, and both repaint the stars and the submit button from it.
 */
#include "level/RatingWindow.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "level/Gamemanager.h"
#include "level/PrefKeys.h"

namespace level {

void RatingWindow::onEnable() {
  rating_ = 0;
  show();
}

void RatingWindow::Star(int n) {
  if (n < 1 || n > 5) return;
  rating_ = n;
  show();
}

void RatingWindow::Submit() {
  if (rating_ == 0) return;
  // If the write reports failure, the level does not move on and the chosen rating stays.
  if (!prefs().setInt(keys::Rate, 1)) return;
  log().info("rating submitted: " + std::to_string(rating_) + " stars");
  if (GameManager) GameManager->LaterGameCompleat();
}

void RatingWindow::show() {
  for (int i = 0; i < 5; ++i)
    if (stars[i]) stars[i]->color = i < rating_ ? kLit : kUnlit;
  if (submitButton) submitButton->interactable = rating_ > 0;
}

}  // namespace level
