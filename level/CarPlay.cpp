#include "level/CarPlay.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "level/Gamemanager.h"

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
  GameManager->Gamefail();
}

// Always white: obstacle materials are white-tinted, and obj is the obstacle hit last.
void CarPlay::Resetmaterial() { paint(obj, engine::Color::white()); }

}  // namespace level
