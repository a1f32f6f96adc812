/*
 * Turns each contact with an object tagged "Fail" into touch counts, feedback and either a spent
 * chance or a delayed fail. The counts belong to one attempt: the first hit under a new attempt
 * number clears them, and until then touches() reports 0. The fail and the repaint run half a
 * second later through Invoke, and the fail carries its attempt number so that a restart in
 * between cancels it. The reason text is built from the counts when the fail runs, so touches
 * during the delay are included.
 */
#include "level/CarPlay.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "level/Gamemanager.h"
#include "level/TouchFeedback.h"

namespace level {

namespace {

void paint(engine::GameObject* o, engine::Color c) {
  if (!o) return;
  if (auto* r = o->get<engine::MeshRenderer>()) r->ownMaterial().color = c;
}

}  // namespace

void CarPlay::onStart() {
  if (engine::GameObject* gm = engine().find("GameManager")) GameManager = gm->get<Gamemanager>();
  if (!GameManager) log().error("CarPlay: no \"GameManager\" with a Gamemanager");
}

void CarPlay::onCollisionEnter(const engine::Collision& collision) {
  if (!collision.gameObject) return;
  engine::GameObject& other = *collision.gameObject;
  if (!other.compareTag("Fail")) return;
  // attemptSeen_ starts at -1, so the very first hit also takes the reset path, even with no
  // GameManager, where the attempt counts as 0.
  const int attempt = GameManager ? GameManager->attempt() : 0;
  if (attempt != attemptSeen_) {
    attemptSeen_ = attempt;
    touches_ = 0;
  }
  if (++touches_ == 1) {
    firstWhat_ = describe(other.name());
    firstPoint_ = collision.point;
  }
  lastWhat_ = describe(other.name());
  // Told before the chance is taken, so the flag means this touch fails the level: with Chance at
  // 1 it is false and Chance drops to 0, and the next touch passes true.
  if (Feedback) Feedback->touched(collision.point, Gamemanager::Chance <= 0);
  if (Gamemanager::Chance > 0)
    --Gamemanager::Chance;
  else
    Invoke<&CarPlay::gamefail>(0.5f, GameManager ? GameManager->attempt() : 0);
  if (CrashSound) CrashSound->play();
  paint(&other, engine::Color::red());
  obj = &other;
  Invoke<&CarPlay::Resetmaterial>(0.5f);
}

void CarPlay::gamefail(int attempt) {
  if (!GameManager) return;
  if (attempt != GameManager->attempt()) {
    log().info("gamefail of attempt " + std::to_string(attempt) + " dropped: the attempt was left");
    return;
  }
  if (FailReason) FailReason->text = failReason();
  GameManager->Gamefail();
}

int CarPlay::touches() const { return GameManager && GameManager->attempt() == attemptSeen_ ? touches_ : 0; }

std::string CarPlay::describe(const std::string& name) {
  static const struct {
    const char* prefix;
    const char* what;
  } kinds[] = {{"Wall", "the wall"},
               {"Barrier", "a barrier"},
               {"Cone", "a cone"},
               {"ParkedCar", "a parked car"},
               {"Kerb", "the kerb"}};
  // Only the start of the name is compared: "ParkedCar2" gives "a parked car", while "OldWall"
  // falls through to "an obstacle".
  for (const auto& k : kinds)
    if (name.rfind(k.prefix, 0) == 0) return k.what;
  return "an obstacle";
}

std::string CarPlay::failReason() const {
  static const char* const kCounts[] = {"No touches",   "One touch",    "Two touches", "Three touches",
                                        "Four touches", "Five touches", "Six touches"};
  const int n = touches();
  if (n == 0) return "";
  // The table ends at index 6, so seven touches or more are written in digits.
  std::string count = n < 7 ? kCounts[n] : std::to_string(n) + " touches";
  std::string line = count + ": " + lastWhat_;
  std::string where = "First touch: " + firstWhat_;
  if (engine::GameObject* bay = engine().find("Finish")) {
    const engine::Vec3 d = firstPoint_ - bay->transform().position();
    // Distance on the ground, height ignored: an offset of 3 along x and 4 along z gives 5 m, and
    // 1.4 rounds to 1, which reads "at the bay".
    const int metres = static_cast<int>(std::lround(std::sqrt(d.x * d.x + d.z * d.z)));
    where += metres <= 1 ? " at the bay" : ", " + std::to_string(metres) + " m from the bay";
  }
  return line + "\n" + where;
}

// Always white: obstacle materials are white-tinted, and obj is the obstacle hit last.
void CarPlay::Resetmaterial() { paint(obj, engine::Color::white()); }

}  // namespace level
