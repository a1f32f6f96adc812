/*
 * Works out the state of the bay afresh on each onTriggerStay call, from the four corner flags,
 * the front flag and the manager's Completed, and sets the marking colour and the hints to match.
 * The selector is looked at only while all five flags hold and the level is not completed. Setting
 * Completed sends later calls to the finished branch, so the level is not completed again while it
 * stays true. Leaving the volume or enabling the bay turns the markings back to yellow.
 */
#include "level/Finish.h"

#include "engine/core/Engine.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Scrollbar.h"
#include "level/Gamemanager.h"
#include "level/LevelRules.h"
#include "level/PrefKeys.h"
#include "level/TriggerPoint_1.h"
#include "level/TriggerPoint_2.h"
#include "level/TriggerPoint_3.h"
#include "level/TriggerPoint_4.h"
#include "level/TriggerPoint_F.h"

namespace level {

namespace {

// The hint is shown up to index 218 but hidden on losing the bay only up to 199, as designed.
constexpr int kHintShownUpTo = 218;
// At index 210, for example, the hint comes on in the bay and stays on when a corner is lost; the
// wrong-way branch, which uses the higher limit, still hides it.
constexpr int kHintHiddenUpTo = 199;

constexpr const char* kMarkings[4] = {"Area_Finish_Model_1", "Area_Finish_Model_2", "Area_Finish_Model_3",
                                      "Area_Finish_Model_4"};

// Accepts null, so a hint object that is not set is simply skipped.
void setActive(engine::GameObject* o, bool on) {
  if (o) o->setActive(on);
}

}  // namespace

void Finish::onStart() {
  if (engine::GameObject* gm = engine().find("GameManager")) GameManager = gm->get<Gamemanager>();
  if (!GameManager) log().error("Finish: no \"GameManager\" with a Gamemanager");
}

void Finish::paintMarkings(engine::Color c) const {
  for (const char* name : kMarkings)
    if (engine::GameObject* m = engine().find(name))
      if (auto* r = m->get<engine::MeshRenderer>())
        if (r->material()) r->material()->color = c;
}

void Finish::onTriggerStay(engine::Collider&) {
  if (!GameManager) return;
  const bool corners = TriggerPoint_1::check && TriggerPoint_2::check && TriggerPoint_3::check && TriggerPoint_4::check;
  // Read once before the branches, so the call that completes the level finishes in the first
  // branch and the next one takes the finished branch.
  const bool done = GameManager->Completed;
  const int storedLevel = prefs().getInt(keys::Level);
  if (corners && TriggerPoint_F::check && !done) {
    paintMarkings(kParked);
    if (storedLevel <= kHintShownUpTo) setActive(GameManager->Hand, true);
    // Without a Gear the markings still turn green, but the level cannot complete here.
    if (GameManager->Gear && inParkRange(GameManager->Gear->value())) {
      // Runs while Completed is still false; the flag is set only afterwards, so code that reads
      // it inside this call sees the level as unfinished.
      GameManager->GameCompleat();
      setActive(GameManager->Wrong, false);
      GameManager->Completed = true;
      // A kinematic body no longer answers to forces or gravity, which holds the car where it was
      // parked.
      if (GameManager->Player)
        if (auto* rb = GameManager->Player->get<engine::RigidBody>()) rb->setKinematic(true);
    }
  } else if (corners && !TriggerPoint_F::check && !done) {
    paintMarkings(kWaiting);
    setActive(GameManager->Wrong, true);
    if (storedLevel <= kHintShownUpTo) setActive(GameManager->Hand, false);
  } else if (done) {
    // Parked and paid: the markings stay green under the result, the hints have served.
    paintMarkings(kParked);
    setActive(GameManager->Wrong, false);
    if (storedLevel <= kHintHiddenUpTo) setActive(GameManager->Hand, false);
  } else {
    // Reached with at least one corner uncovered, so three corners out of four still show yellow
    // and no wrong-way hint.
    paintMarkings(kWaiting);
    setActive(GameManager->Wrong, false);
    if (storedLevel <= kHintHiddenUpTo) setActive(GameManager->Hand, false);
  }
}

// The layout opens for a new attempt: its markings (the bay's own children) start yellow,
// whatever the last attempt left.
void Finish::onEnable() {
  for (const char* name : kMarkings)
    if (engine::GameObject* m = gameObject().findChild(name))
      if (auto* r = m->get<engine::MeshRenderer>())
        if (r->material()) r->material()->color = kWaiting;
}

// The repaint needs no GameManager, unlike onTriggerStay, which does nothing without one.
void Finish::onTriggerExit(engine::Collider&) {
  paintMarkings(kWaiting);
  if (prefs().getInt(keys::Level) <= kHintHiddenUpTo && GameManager) setActive(GameManager->Hand, false);
}

}  // namespace level
