#pragma once
// The level controller of the game scene: opens one of the 220 layouts, puts the car on its start
// point, sets weather and ambient light, keeps the HUD texts, and carries every outcome of an
// attempt (complete, fail, pause, resume, restart, next, home, skip) with its staged panels.
#include <array>
#include <vector>

#include "ads/RewardTargets.h"
#include "engine/core/Component.h"
#include "level/LevelRules.h"
#include "level/Stars.h"

namespace engine {
class GameObject;
class Scrollbar;
class Text;
class Transform;
}  // namespace engine
namespace vehicle {
class car;
class SteerWheel;
}  // namespace vehicle

namespace level {

class OrbitReset;

class Gamemanager : public engine::Component, public ads::LevelRewardTarget {
  CARPARK_COMPONENT(Gamemanager)
  CARPARK_OPERATIONS(Gamemanager, StartUp, OpenLevel, CloseLevel, ChangeWeather, CashUpdate, Loading, GameCompleat,
                     OnComplete, LaterGameCompleat, ShowFullScreenAD, Gamefail, GamefailWait, ClickPause, Waitad,
                     clickResume, clickReset, Waitrestart, clickNext, clickHome, Waithome, Waitseries, skipLevel,
                     Afterskip)

 public:
  engine::GameObject* PleaseWaitpanel = nullptr;
  engine::GameObject* panelGameCompleat = nullptr;
  engine::GameObject* Cutomads = nullptr;
  engine::GameObject* panelGamePaus = nullptr;
  engine::GameObject* panelGamefail = nullptr;
  engine::GameObject* panelGamePlay = nullptr;
  engine::GameObject* RateUsPanel = nullptr;
  engine::GameObject* loadongPanel = nullptr;
  engine::GameObject* music = nullptr;
  engine::GameObject* Wrong = nullptr;
  engine::GameObject* Menupanel = nullptr;
  engine::Scrollbar* Gear = nullptr;
  std::array<engine::GameObject*, kLevelCount> levelGameobj{};
  engine::GameObject* RCCCam = nullptr;
  engine::GameObject* Hand = nullptr;
  engine::Transform* NewTarget = nullptr;
  engine::GameObject* CarStartaudio = nullptr;
  int level = 0;
  bool gameOver = false;
  bool Completed = false;
  float height = 0.0f;
  engine::GameObject* Player = nullptr;
  engine::GameObject* Garage = nullptr;
  engine::Text* leverNum = nullptr;
  engine::Text* chancenum = nullptr;
  static inline bool nextbool = false;
  static inline int Chance = 3;
  std::vector<engine::Text*> Totalcash;
  bool gamestart = false;
  std::array<engine::GameObject*, 4> Weathers{};
  // The sun (or moon) and sky of each mode ("type" - 1), switched with the ambient light by
  // ChangeWeather and left on when the weather effects go off.
  std::array<engine::GameObject*, 4> Lighting{};
  OrbitReset* Camreset = nullptr;
  vehicle::car* EngineSound = nullptr;
  vehicle::SteerWheel* Steer = nullptr;
  // Par seconds of each layout (0: none known), set with the layouts.
  std::array<float, kLevelCount> parTime{};
  // On the complete panel: the stars earned, the time, and "New best!" when either improved.
  engine::Text* ResultStars = nullptr;
  engine::Text* ResultTime = nullptr;
  engine::GameObject* NewBest = nullptr;

  void onStart() override;
  void update() override;

  // Sets up the level named by the store's "level" and "type".
  void StartUp();
  void OpenLevel();
  void CloseLevel();
  void ChangeWeather();
  void CashUpdate() override;
  void Loading();

  void GameCompleat();
  void OnComplete();
  void LaterGameCompleat();
  void Gamefail();
  void GamefailWait();
  void ClickPause();
  void clickResume();
  void clickReset();
  void clickNext();
  void clickHome();
  void skipLevel();
  void Afterskip() override;

  // Changes when an attempt starts and when it is left, so a failure scheduled in one attempt is
  // dropped once the player has restarted, skipped or gone home, even before the next one starts.
  int attempt() const { return attempt_; }
  // True from the first Gamefail of an attempt until the next attempt starts.
  bool failing() const { return failing_; }
  // Seconds of game time since the attempt started, and the outcome of the last completion.
  float attemptTime() const;
  const LevelResult& lastResult() const { return lastResult_; }

 private:
  void ShowFullScreenAD();
  void Waitad();
  void Waitrestart();
  void Waithome();
  void Waitseries();

  void raiseUnlockProgress();
  void leaveAttempt();
  void clearBayHints();
  void goHome();
  void endSeries();
  void setGear(float v);
  void setChanceText();
  engine::GameObject* completionEffect() const;

  void showResult();

  int attempt_ = 0;
  bool failing_ = false;
  float attemptStart_ = 0;
  LevelResult lastResult_;
  float idleVolume_ = -1.0f;  // the idle sound's volume before a failure silenced it
};

}  // namespace level
