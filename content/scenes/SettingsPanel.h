#pragma once
// Builds the settings screen: the holder "Settings" with the settings component (always active,
// so the saved volumes apply from the start) and, under the canvas, the panel "SettingsPanel"
// with a row per setting, the full-screen row, "Reset progress" and its confirmation
// "ResetConfirm". The buttons that open it live on the main menu and the pause panel; the wiring
// pass binds them.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine
namespace frontend {
class SettingsScreen;
}

namespace content {

struct SettingsPanel {
  frontend::SettingsScreen* settings = nullptr;
  engine::GameObject* panel = nullptr;  // "SettingsPanel", inactive
};

// Built after the menus so that it draws over them.
SettingsPanel buildSettingsPanel(engine::Scene& scene, engine::GameObject& canvas);

}  // namespace content
