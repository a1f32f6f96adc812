#include "content/scenes/LevelPanels.h"

#include <string>

#include "content/kit/Widgets.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "level/FPSCounter.h"
#include "level/FollowCamera.h"
#include "level/Gamemanager.h"
#include "level/RatingWindow.h"

namespace content {

using namespace widgets;
using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

// A button named after the level controller's operation it calls.
engine::Button& button(GameObject& parent, level::Gamemanager& gm, const char* op, const char* caption, Vec2 anchor,
                       Vec2 pos, Vec2 size = {240, 70}, Color c = kBlue) {
  return widgets::button(parent, op, caption, anchor, pos, size, c, &gm, op, -1, 28);
}

// A full-screen panel, shaded so the level shows dimly behind it; starts inactive.
GameObject& shadedPanel(GameObject& canvas, const char* name, Color shade = kShade) {
  return panel(canvas, name, shade, false);
}

}  // namespace

LevelPanels buildLevelPanels(engine::Scene& scene, level::Gamemanager& gm, level::FollowCamera& camera) {
  LevelPanels p;
  GameObject& canvas = scene.create("Canvas");
  canvas.add<engine::Canvas>();
  p.canvas = &canvas;
  const Vec2 top{0.5f, 1}, centre{0.5f, 0.5f};

  // Play: the driving controls, the level texts, cash, pause, and the two parking hints.
  p.panelGamePlay = &shadedPanel(canvas, "panelGamePlay", {0, 0, 0, 0});
  p.driving = buildDrivingPanel(*p.panelGamePlay);
  p.leverNum = &label(*p.panelGamePlay, "leverNum", "Level No:1", {0, 1}, {150, -40}, {260, 50}, 30);
  p.chancenum = &label(*p.panelGamePlay, "chancenum", "Chance :3", top, {0, -40}, {260, 50}, 30);
  p.Totalcash.push_back(&label(*p.panelGamePlay, "Totalcash0", "0", {1, 1}, {-300, -40}, {200, 50}, 30));
  button(*p.panelGamePlay, gm, "ClickPause", "II", {1, 1}, {-90, -45}, {90, 70}, kGrey);
  {
    p.Wrong = &rect(*p.panelGamePlay, "Wrong", centre, {0, 120}, {620, 80});
    p.Wrong->add<engine::Image>(Color{0.75f, 0.1f, 0.1f, 0.85f});
    label(*p.Wrong, "Text", "Wrong way! Park front first", centre, {0, 0}, {600, 70}, 32);
    p.Wrong->setActive(false);
  }
  {
    // Just left of the gear selector (bottom right), clear of every control.
    p.Hand = &rect(*p.panelGamePlay, "Hand", {1, 0}, {-460, 180}, {300, 70}, {1, 0.5f});
    p.Hand->add<engine::Image>(Color{0.1f, 0.55f, 0.2f, 0.9f});
    label(*p.Hand, "Text", "Move the gear to P >", centre, {0, 0}, {290, 60}, 28);
    p.Hand->setActive(false);
  }

  // The frame the rectangle banner fills on result and pause screens.
  {
    p.Cutomads = &rect(canvas, "Cutomads", {0, 0.5f}, {200, 0}, {340, 300});
    p.Cutomads->add<engine::Image>(Color{1, 1, 1, 0.15f});
    p.Cutomads->setActive(false);
  }

  p.panelGamePaus = &shadedPanel(canvas, "panelGamePaus");
  {
    GameObject& c = card(*p.panelGamePaus, {520, 610});
    label(c, "Title", "Paused", top, {0, -50}, {400, 60}, 44);
    button(c, gm, "clickResume", "Resume", centre, {0, 135}, {300, 70}, kGreen);
    button(c, gm, "clickReset", "Restart", centre, {0, 45}, {300, 70});
    button(c, gm, "skipLevel", "Skip level (video)", centre, {0, -45}, {300, 70}, kGold);
    // Opens the settings screen over the pause panel (bound by the wiring pass).
    p.pauseSettings = &widgets::button(c, "Settings", "Settings", centre, {0, -135}, {300, 70}, kBlue, nullptr, nullptr);
    button(c, gm, "clickHome", "Home", centre, {0, -225}, {300, 70}, kGrey);
  }

  p.panelGameCompleat = &shadedPanel(canvas, "panelGameCompleat");
  {
    GameObject& c = card(*p.panelGameCompleat, {520, 520});
    label(c, "Title", "Level complete!", top, {0, -40}, {460, 60}, 44);
    p.ResultStars = &label(c, "Stars", "", top, {-60, -95}, {220, 50}, 44);
    p.ResultStars->color = kGold;
    p.ResultTime = &label(c, "Time", "", top, {120, -95}, {160, 50}, 28);
    p.NewBest = &label(c, "NewBest", "New best!", top, {0, -140}, {300, 40}, 28).gameObject();
    label(c, "Reward", "+400", top, {-80, -185}, {160, 50}, 30);
    p.Totalcash.push_back(&label(c, "Totalcash1", "0", top, {90, -185}, {200, 50}, 30));
    button(c, gm, "clickNext", "Next", centre, {0, -10}, {300, 70}, kGreen);
    button(c, gm, "clickReset", "Replay", centre, {0, -100}, {300, 70});
    button(c, gm, "clickHome", "Home", centre, {0, -190}, {300, 70}, kGrey);
  }

  p.panelGamefail = &shadedPanel(canvas, "panelGamefail");
  {
    GameObject& c = card(*p.panelGamefail, {520, 520});
    label(c, "Title", "Level failed", top, {0, -50}, {460, 60}, 44);
    button(c, gm, "clickReset", "Try again", centre, {0, 60}, {300, 70}, kGreen);
    button(c, gm, "skipLevel", "Skip level (video)", centre, {0, -30}, {300, 70}, kGold);
    button(c, gm, "clickHome", "Home", centre, {0, -120}, {300, 70}, kGrey);
  }

  // The rating prompt: five stars, submit, or later.
  p.RateUsPanel = &shadedPanel(canvas, "RateUsPanel");
  {
    GameObject& c = card(*p.RateUsPanel, {620, 460});
    label(c, "Title", "Enjoying the game? Rate us!", top, {0, -50}, {580, 60}, 36);
    GameObject& win = rect(c, "RatingWindow", centre, {0, 20}, {560, 200});
    auto& rating = win.add<level::RatingWindow>();
    rating.GameManager = &gm;
    for (int i = 0; i < 5; ++i) {
      GameObject& star = rect(win, "Star" + std::to_string(i + 1), centre, {(i - 2) * 100.0f, 40}, {80, 80});
      rating.stars[i] = &star.add<engine::Image>(level::RatingWindow::kUnlit);
      star.add<engine::Button>().onClick.bind(rating, "Star", i + 1);
    }
    {
      GameObject& submit = rect(win, "Submit", centre, {0, -60}, {240, 64});
      submit.add<engine::Image>(kGreen);
      auto& b = submit.add<engine::Button>();
      b.onClick.bind(rating, "Submit");
      rating.submitButton = &b;
      label(submit, "Text", "Submit", centre, {0, 0}, {230, 60}, 28);
    }
    button(c, gm, "LaterGameCompleat", "Later", centre, {0, -170}, {240, 64}, kGrey);
    p.rating = &rating;
  }

  // Overlays last, so they cover the panels beneath them.
  p.PleaseWaitpanel = &shadedPanel(canvas, "PleaseWaitpanel");
  label(*p.PleaseWaitpanel, "Text", "Please wait...", centre, {0, 0}, {500, 80}, 44);
  p.loadongPanel = &shadedPanel(canvas, "loadongPanel", {0.05f, 0.06f, 0.1f, 1});
  label(*p.loadongPanel, "Text", "Loading...", centre, {0, 0}, {500, 80}, 48);

  // The camera button, under pause in the top-right corner, clear of the HUD texts and of the
  // driving controls along the bottom; it cycles the rig's views.
  widgets::button(*p.panelGamePlay, "CameraView", "VIEW", {1, 1}, {-90, -130}, {90, 70}, kGrey, &camera, "NextView",
                  -1, 28);
  return p;
}

level::FPSCounter& buildFpsOverlay(GameObject& canvas) {
  // The holder stays active (the counter follows the saved key while hidden) and catches no
  // pointer; only the label "FPSCounter" comes and goes.
  GameObject& holder = rect(canvas, "FPSOverlay", {0, 1}, {20, -72}, {150, 34}, {0, 1});
  auto& counter = holder.add<level::FPSCounter>();
  GameObject& shown = fill(holder, "FPSCounter");
  shown.add<engine::Image>(Color{0, 0, 0, 0.55f}).raycastTarget = false;
  counter.display = &shown;
  counter.label = &label(shown, "Text", "FPS :", {0.5f, 0.5f}, {0, 0}, {150, 34}, 22);
  shown.setActive(false);
  return counter;
}

}  // namespace content
