#pragma once
// The level controller reaches a few front-end pieces that live in frontend/ (which depends on
// level/): the menu's process-wide orbit flag, the orbit camera's reset, the menu's short-cash
// panels and its level selection. frontend/ implements these.
namespace engine {
class GameObject;
}

namespace level {

// `Menu.Orbit`: while set, the garage orbit camera turns by itself. `Menu` derives from this,
// so Menu::Orbit names this flag. False at process start; survives scene loads.
struct MenuOrbitFlag {
  static inline bool Orbit = false;
};

// Implemented by `garageOrbit`.
class OrbitReset {
 public:
  virtual ~OrbitReset() = default;
  virtual void Resetposition() = 0;
};

// Implemented by `Menu`: entry i of `EnoughCashPanel` (0 night, 1 snow, 2 rain, 3 garage), or nullptr.
class ShortCashPanels {
 public:
  virtual ~ShortCashPanels() = default;
  virtual engine::GameObject* enoughCashPanel(int i) const = 0;
};

// Implemented by `Menu`: the level-selection step that the end of a mode's series returns to,
// the same two operations the menu's buttons call (the locks brought up to date, then the level
// panel of the stored mode).
class MenuLevelSelection {
 public:
  virtual ~MenuLevelSelection() = default;
  virtual void checkLock() = 0;
  virtual void Play2() = 0;
};

}  // namespace level
