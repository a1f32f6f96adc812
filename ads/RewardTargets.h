#pragma once
// What the reward dispatch needs of the level controller and the menu. Both live in folders
// that depend on ads/, so the dispatch reaches them through these interfaces as live instances.
namespace engine {
class GameObject;
}

namespace ads {

// Implemented by the level controller (`Gamemanager`).
class LevelRewardTarget {
 public:
  virtual ~LevelRewardTarget() = default;
  virtual void CashUpdate() = 0;
  virtual void Afterskip() = 0;
};

// Implemented by the menu (`Menu`).
class MenuRewardTarget {
 public:
  virtual ~MenuRewardTarget() = default;
  virtual void BuyThroughAds() = 0;
  // Entry i (0 night, 1 snow, 2 rain, 3 garage items) of the short-cash panels, or nullptr.
  virtual engine::GameObject* enoughCashPanel(int i) const = 0;
};

}  // namespace ads
