#pragma once
// The front end of the game scene: the menu's own object "Menu" (with the share menu and the
// links), the main menu with the mode choice and mode unlocks, the level selection with its four
// button panels, the garage shop panel, the short-cash and large-advert panels, the tutorial
// overlay and the loading overlay. The fields that reach the level side and the garage are left
// to the game scene's wiring pass.
#include <vector>

namespace engine {
class GameObject;
class Scene;
class Text;
}  // namespace engine
namespace frontend {
class Menu;
class SettingsMenu;
class UI_Drag;
}  // namespace frontend
namespace level {
class Gamemanager;
}

namespace content {

struct FrontEnd {
  engine::GameObject* menuObject = nullptr;  // "Menu"
  frontend::Menu* menu = nullptr;
  engine::GameObject* menupanel = nullptr;      // "Menupanel"
  frontend::UI_Drag* drag = nullptr;            // the garage's drag surface, which turns the orbit camera
  std::vector<engine::Text*> cashLabels;        // the cash on the main menu, then in the garage
  frontend::SettingsMenu* settings = nullptr;   // on "Menu"
  engine::GameObject* settingsPanel = nullptr;  // "SettingsPanel"
};

// Builds under canvas; the tutorial goes on playPanel (so it leaves with it) and the short-cash
// panels' close buttons call gm's cash refresh.
FrontEnd buildFrontEnd(engine::Scene& scene, engine::GameObject& canvas, engine::GameObject& playPanel,
                       level::Gamemanager& gm);

}  // namespace content
