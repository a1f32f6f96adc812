#include "content/scenes/SettingsPanel.h"

#include <string>

#include "content/kit/Widgets.h"
#include "engine/core/Engine.h"
#include "frontend/SettingsScreen.h"

namespace content {

using namespace widgets;
using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

constexpr float kRowHeight = 64;
constexpr int kRowsPerColumn = 6;
const Color kRed{0.75f, 0.2f, 0.2f, 1};

// A row in the card's left or right column: caption on the left, the value between its buttons.
GameObject& row(GameObject& card, const char* name, const char* title, int slot) {
  const float x = slot < kRowsPerColumn ? -300.0f : 300.0f;
  const float y = 190.0f - kRowHeight * static_cast<float>(slot % kRowsPerColumn);
  GameObject& r = rect(card, name, {0.5f, 0.5f}, {x, y}, {580, kRowHeight - 6});
  r.add<engine::Image>(Color{1, 1, 1, 0.05f}).raycastTarget = false;
  label(r, "Title", title, {0, 0.5f}, {130, 0}, {250, 50}, 24, engine::TextAnchor::MiddleLeft);
  return r;
}

}  // namespace

SettingsPanel buildSettingsPanel(engine::Scene& scene, GameObject& canvas) {
  SettingsPanel out;
  auto& s = scene.create("Settings").add<frontend::SettingsScreen>();
  out.settings = &s;

  GameObject& p = panel(canvas, "SettingsPanel", kShade, false);
  out.panel = &p;
  s.panel = &p;
  GameObject& c = card(p, {1220, 600});
  label(c, "Title", "SETTINGS", {0.5f, 1}, {0, -40}, {500, 60}, 40);
  button(c, "Back", "Back", {0, 1}, {90, -40}, {140, 54}, kGrey, &s, "Close");

  const auto& rows = frontend::settingRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    GameObject& r = row(c, rows[i].key, rows[i].title, static_cast<int>(i));
    const int arg = static_cast<int>(i);
    button(r, "Less", "<", {1, 0.5f}, {-250, 0}, {56, 50}, kBlue, &s, "Less", arg, 30);
    s.values.push_back(&label(r, "Value", "", {1, 0.5f}, {-145, 0}, {150, 50}, 26));
    button(r, "More", ">", {1, 0.5f}, {-40, 0}, {56, 50}, kBlue, &s, "More", arg, 30);
  }
  {
    GameObject& r = row(c, "fullScreen", "Full screen", static_cast<int>(rows.size()));
    s.fullscreenValue = &label(r, "Value", "Off", {1, 0.5f}, {-145, 0}, {150, 50}, 26);
    button(r, "Switch", "Switch", {1, 0.5f}, {-70, 0}, {120, 50}, kBlue, &s, "ToggleFullscreen", -1, 22);
    s.fullscreenRow = &r;
  }
  button(c, "ResetProgress", "Reset progress", {0.5f, 0}, {0, 50}, {300, 60}, kRed, &s, "AskReset", -1, 26);

  // The question before the reset, over the rows.
  GameObject& q = panel(p, "ResetConfirm", kShade, false);
  s.confirm = &q;
  GameObject& qc = card(q, {640, 320});
  s.confirmText = &label(qc, "Question", "", {0.5f, 1}, {0, -70}, {600, 50}, 32);
  label(qc, "Detail", "Cash, levels, garage and settings start over.", {0.5f, 1}, {0, -130}, {600, 40}, 24);
  button(qc, "Erase", "Erase", {0.5f, 0}, {-140, 60}, {220, 64}, kRed, &s, "ResetProgress");
  button(qc, "Cancel", "Cancel", {0.5f, 0}, {140, 60}, {220, 64}, kGrey, &s, "CancelReset");
  return out;
}

}  // namespace content
