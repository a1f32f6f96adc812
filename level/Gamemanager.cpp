#include "level/Gamemanager.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "ads/AdsManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "level/FrontendLinks.h"
#include "level/PrefKeys.h"
#include "vehicle/SteerWheel.h"
#include "vehicle/car.h"

namespace level {

namespace {

void setActive(engine::GameObject* o, bool on) {
  if (o) o->setActive(on);
}

engine::RigidBody* bodyOf(engine::GameObject* o) { return o ? o->get<engine::RigidBody>() : nullptr; }

void setKinematic(engine::GameObject* o, bool on) {
  if (auto* rb = bodyOf(o)) rb->setKinematic(on);
}

}  // namespace

// --- Start-up and the level's set-up -------------------------------------------------------------

void Gamemanager::onStart() { StartUp(); }

void Gamemanager::StartUp() {
  time().timeScale = 1.0f;
  Chance = 3;
  ++attempt_;
  failing_ = false;
  attemptStart_ = time().time();
  setActive(Cutomads, false);
  clearBayHints();
  int type = prefs().getInt(keys::Type);
  int stored = prefs().getInt(keys::Level);
  std::string why;
  level = levelToOpen(type, stored, &why);
  if (!why.empty()) log().warning(why);
  log().info(std::to_string(level));
  OpenLevel();
  CashUpdate();
  ChangeWeather();
  log().info("level type" + std::to_string(type));
  if (leverNum)
    if (auto shown = shownLevelNumber(type, level)) leverNum->text = "Level No:" + std::to_string(*shown);
  ads::AdsManager::Instance(engine()).HideAdmobBannerRectangle();
}

void Gamemanager::OpenLevel() {
  for (engine::GameObject* layout : levelGameobj) setActive(layout, false);
  if (level < 0 || level >= kLevelCount || !levelGameobj[level]) {
    log().error("no layout for level " + std::to_string(level));
    return;
  }
  levelGameobj[level]->setActive(true);
  if (engine::GameObject* start = engine().find("Player_Position"); start && Player) {
    Player->transform().setPosition(start->transform().position());
    Player->transform().setRotation(start->transform().rotation());
    // A car left in motion (restart or home from the pause) keeps its speed while inactive; on
    // a new start point it stands still.
    if (engine::RigidBody* rb = bodyOf(Player)) rb->stop();
    std::vector<engine::WheelCollider*> wheels;
    Player->getAllInChildren(wheels);
    for (engine::WheelCollider* w : wheels) w->setRpm(0.0f);
  }
  setActive(CarStartaudio, true);
}

void Gamemanager::CloseLevel() {
  if (level >= 0 && level < kLevelCount) setActive(levelGameobj[level], false);
}

void Gamemanager::ChangeWeather() {
  for (engine::GameObject* w : Weathers) setActive(w, false);
  engine::Scene* scene = gameObject().scene();
  auto ambient = [&](uint8_t v) {
    // The alpha byte is 1 of 255, as the design's colour table has it.
    if (scene) scene->ambientLight = engine::Color::fromBytes(v, v, v, 1);
  };
  // The mode's light and sky; a type outside 1..4 keeps the ones on now, as it keeps the ambient.
  const int type = prefs().getInt(keys::Type);
  if (type >= 1 && type <= 4)
    for (int i = 0; i < 4; ++i) setActive(Lighting[static_cast<size_t>(i)], i == type - 1);
  switch (type) {
    case 1:
      setActive(Weathers[0], true);
      ambient(255);
      break;
    case 2:
      setActive(Weathers[1], true);
      ambient(96);
      break;
    case 3:
      setActive(Weathers[2], true);
      setActive(Weathers[0], true);
      ambient(255);
      break;
    case 4:
      setActive(Weathers[3], true);
      ambient(195);
      break;
    default:
      break;
  }
}

void Gamemanager::CashUpdate() {
  for (engine::Text* label : Totalcash)
    if (label) label->text = std::to_string(prefs().getInt(keys::Cash));
  if (auto* menu = engine().liveInstance<ShortCashPanels>())
    for (int i = 0; i < 4; ++i) setActive(menu->enoughCashPanel(i), false);
}

void Gamemanager::Loading() { setActive(loadongPanel, false); }

void Gamemanager::update() { setChanceText(); }

void Gamemanager::setChanceText() {
  if (chancenum) chancenum->text = "Chance :" + std::to_string(Chance);
}

void Gamemanager::setGear(float v) {
  if (Gear) Gear->setValue(v);
}

engine::GameObject* Gamemanager::completionEffect() const { return Player ? Player->child(0) : nullptr; }

void Gamemanager::raiseUnlockProgress() {
  const char* key = unlockKeyForType(prefs().getInt(keys::Type));
  if (key && prefs().getInt(key) < level + 1) prefs().setInt(key, level + 1);
}

// --- Outcomes ------------------------------------------------------------------------------------

void Gamemanager::GameCompleat() {
  setGear(0.0f);
  MenuOrbitFlag::Orbit = true;
  if (EngineSound && EngineSound->idealsound) EngineSound->idealsound->stop();
  if (EngineSound) EngineSound->BreakInput = true;
  if (Steer) Steer->wheelAngle = 0.0f;
  setActive(panelGamePlay, false);
  // The unlock and the reward land together: a game killed between two separate writes would
  // leave the level done and its cash never paid.
  // The best stars and time join them, so a kept completion always carries its result.
  const float seconds = attemptTime();
  const int touches = std::max(0, 3 - Chance);
  const float par = level >= 0 && level < kLevelCount ? parTime[static_cast<size_t>(level)] : 0.0f;
  const int stars = starsFor(touches, seconds, par);
  auto reward = [&] {
    raiseUnlockProgress();
    prefs().setInt(keys::Cash, saturatingAdd(prefs().getInt(keys::Cash), kCompletionCash));
    lastResult_ = recordResult(prefs(), level, stars, seconds);
  };
  if (!prefs().transaction(reward)) {
    // Nothing of the group was kept. A store that runs from memory still keeps single writes for
    // the run, so the player gets the reward for this run at least; a refusing disk keeps neither.
    log().error("The completion of level " + std::to_string(level + 1) + " was not saved");
    reward();
  }
  setActive(music, false);
  CashUpdate();
  showResult();
  if (engine::GameObject* effect = completionEffect()) {
    effect->setActive(true);
    if (auto* ps = effect->get<engine::ParticleSystem>()) ps->maxParticles = Chance;
  }
  Invoke<&Gamemanager::OnComplete>(3.5f);
  Invoke<&Gamemanager::ShowFullScreenAD>(2.5f);
  setActive(PleaseWaitpanel, true);
  ads::AdsManager::Instance(engine()).HideAdmobBannerTop();
}

float Gamemanager::attemptTime() const { return std::max(0.0f, time().time() - attemptStart_); }

void Gamemanager::showResult() {
  if (ResultStars) ResultStars->text = starText(lastResult_.stars);
  if (ResultTime) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", static_cast<double>(lastResult_.seconds));
    ResultTime->text = buf;
  }
  setActive(NewBest, lastResult_.newBest);
}

void Gamemanager::ShowFullScreenAD() { ads::AdsManager::Instance(engine()).ShowInterstitial(); }

void Gamemanager::OnComplete() {
  setActive(PleaseWaitpanel, false);
  int storedLevel = prefs().getInt(keys::Level);
  bool promptLevel = storedLevel == 4 || storedLevel == 9 || storedLevel == 15;
  if (prefs().getInt(keys::Rate) != 0 || !promptLevel) {
    setActive(panelGameCompleat, true);
    setActive(panelGamePlay, false);
    setActive(Cutomads, true);
    ads::AdsManager::Instance(engine()).HideAdmobBannerTop();
    ads::AdsManager::Instance(engine()).ShowBannerRectangle();
  } else {
    setActive(RateUsPanel, true);
    setActive(panelGamePlay, false);
  }
  setActive(completionEffect(), false);
  for (engine::GameObject* w : Weathers) setActive(w, false);
}

void Gamemanager::LaterGameCompleat() {
  setActive(panelGameCompleat, true);
  setActive(RateUsPanel, false);
  setActive(Cutomads, true);
  ads::AdsManager::Instance(engine()).ShowBannerRectangle();
}

void Gamemanager::Gamefail() {
  // Hits at 0 chances each schedule a failure; one failure per attempt is shown, and none once
  // the car is parked and paid.
  if (failing_ || Completed) {
    log().info(failing_ ? "Gamefail: the attempt is already failing" : "Gamefail: the level is already completed");
    return;
  }
  failing_ = true;
  if (EngineSound && EngineSound->idealsound) {
    idleVolume_ = EngineSound->idealsound->volume;
    EngineSound->idealsound->volume = 0.0f;
  }
  if (EngineSound) {
    EngineSound->BreakInput = true;
    EngineSound->RaceInput = 0.0f;
  }
  if (Steer) Steer->wheelAngle = 0.0f;
  MenuOrbitFlag::Orbit = true;
  setGear(0.0f);
  setActive(panelGamePlay, false);
  setActive(music, false);
  setKinematic(Player, true);
  Invoke<&Gamemanager::GamefailWait>(3.5f);
  Invoke<&Gamemanager::ShowFullScreenAD>(2.5f);
  setActive(PleaseWaitpanel, true);
  ads::AdsManager::Instance(engine()).HideAdmobBannerTop();
}

void Gamemanager::GamefailWait() {
  setActive(PleaseWaitpanel, false);
  setActive(panelGamefail, true);
  setActive(Cutomads, true);
  for (engine::GameObject* w : Weathers) setActive(w, false);
  ads::AdsManager::Instance(engine()).ShowBannerRectangle();
}

// --- Pause ---------------------------------------------------------------------------------------

void Gamemanager::ClickPause() {
  if (EngineSound) {
    EngineSound->BreakInput = true;
    if (EngineSound->idealsound) EngineSound->idealsound->stop();
  }
  if (Steer) Steer->wheelAngle = 0.0f;
  setActive(music, false);
  setActive(panelGamePaus, true);
  setActive(panelGamePlay, false);
  setActive(Cutomads, true);
  ChangeWeather();
  time().timeScale = 0.0f;
  Invoke<&Gamemanager::Waitad>(0.5f);
  ads::AdsManager::Instance(engine()).HideAdmobBannerTop();
  ads::AdsManager::Instance(engine()).ShowInterstitial();
}

// The rectangle banner belongs to the pause panel: a resume within the half second leaves the
// player driving, and a 300x250 advert would sit over the controls until the next pause.
void Gamemanager::Waitad() {
  if (!panelGamePaus || !panelGamePaus->activeSelf()) {
    log().info("Waitad: the pause was left; no rectangle banner over play");
    return;
  }
  ads::AdsManager::Instance(engine()).ShowBannerRectangle();
}

void Gamemanager::clickResume() {
  time().timeScale = 1.0f;
  if (EngineSound) {
    EngineSound->BreakInput = false;
    if (EngineSound->idealsound) EngineSound->idealsound->play();
  }
  setActive(music, true);
  setActive(Cutomads, false);
  setActive(panelGamePaus, false);
  setActive(panelGamePlay, true);
  for (engine::GameObject* w : Weathers) setActive(w, false);
  ads::AdsManager::Instance(engine()).HideAdmobBannerRectangle();
  ads::AdsManager::Instance(engine()).ShowBannerTop();
}

// --- Leaving an attempt --------------------------------------------------------------------------

void Gamemanager::leaveAttempt() {
  ++attempt_;  // a hit's failure still on its way belongs to the attempt being left
  time().timeScale = 1.0f;
  setActive(loadongPanel, true);
  CloseLevel();
  setActive(panelGameCompleat, false);
  setActive(panelGamePaus, false);
  setActive(panelGamefail, false);
  setActive(Player, false);
  clearBayHints();
}

// The gear and wrong-way hints belong to the attempt that showed them: the play panel keeps its
// children's state while it is hidden, so a hint left on would greet the next level.
void Gamemanager::clearBayHints() {
  setActive(Hand, false);
  setActive(Wrong, false);
}

void Gamemanager::clickReset() {
  leaveAttempt();
  MenuOrbitFlag::Orbit = false;
  if (Camreset) Camreset->Resetposition();
  Invoke<&Gamemanager::Waitrestart>(3.0f);
}

void Gamemanager::clickNext() {
  if (isLastOfMode(prefs().getInt(keys::Type), level)) {
    prefs().setInt(keys::FirstTimeAds, 1);
    endSeries();
    return;
  }
  leaveAttempt();
  MenuOrbitFlag::Orbit = false;
  if (Camreset) Camreset->Resetposition();
  if (EngineSound) EngineSound->BreakInput = false;
  Invoke<&Gamemanager::Waitrestart>(3.0f);
  prefs().setInt(keys::Level, level + 1);
  prefs().setInt(keys::FirstTimeAds, 1);
}

void Gamemanager::Afterskip() {
  if (isLastOfMode(prefs().getInt(keys::Type), level)) {
    raiseUnlockProgress();
    endSeries();
    return;
  }
  leaveAttempt();
  MenuOrbitFlag::Orbit = false;
  raiseUnlockProgress();
  prefs().setInt(keys::Level, level + 1);
  if (Camreset) Camreset->Resetposition();
  Invoke<&Gamemanager::Waitrestart>(3.0f);
}

void Gamemanager::goHome() {
  leaveAttempt();
  setActive(RCCCam, false);
  setActive(Garage, true);
  if (Camreset) Camreset->Resetposition();
  if (EngineSound) EngineSound->BreakInput = false;
}

void Gamemanager::clickHome() {
  goHome();
  Invoke<&Gamemanager::Waithome>(2.0f);
}

// The last level of a mode has no next one: the player goes back to that mode's level selection,
// where every level now shows as done; "level" stays on the last index.
void Gamemanager::endSeries() {
  log().info("last level of the mode " + std::to_string(level) + ": back to the level selection");
  goHome();
  Invoke<&Gamemanager::Waitseries>(2.0f);
}

void Gamemanager::skipLevel() { ads::AdsManager::Instance(engine()).ShowRewardBasedVideo(1); }

void Gamemanager::Waitrestart() {
  setActive(Player, true);
  setKinematic(Player, false);
  StartUp();
  Completed = false;
  setActive(loadongPanel, false);
  setActive(panelGamePlay, true);
  setActive(music, true);
  setGear(0.0f);
  if (EngineSound) EngineSound->BreakInput = false;
  // A failure silenced the idle sound; the new attempt has it back.
  if (idleVolume_ >= 0.0f && EngineSound && EngineSound->idealsound) {
    EngineSound->idealsound->volume = idleVolume_;
    idleVolume_ = -1.0f;
  }
  ads::AdsManager::Instance(engine()).ShowBannerTop();
}

void Gamemanager::Waithome() {
  StartUp();
  Completed = false;
  setActive(Menupanel, true);
  setActive(loadongPanel, false);
  if (prefs().getInt(keys::FirstTimeAds) != 1) ads::AdsManager::Instance(engine()).ShowAdmobAdaptiveBannerTop();
  setActive(music, false);
  MenuOrbitFlag::Orbit = true;
  setKinematic(Player, false);
  if (idleVolume_ >= 0.0f && EngineSound && EngineSound->idealsound) {
    EngineSound->idealsound->volume = idleVolume_;
    idleVolume_ = -1.0f;
  }
  ads::AdsManager::Instance(engine()).HideAdmobBannerRectangle();
}

void Gamemanager::Waitseries() {
  Waithome();
  // The menu's own level-selection step, the one its buttons take; without a menu there is none.
  if (auto* menu = engine().liveInstance<MenuLevelSelection>()) {
    menu->checkLock();
    menu->Play2();
  }
}

}  // namespace level
