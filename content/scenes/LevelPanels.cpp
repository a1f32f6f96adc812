#include "content/scenes/LevelPanels.h"

#include <string>

#include "content/assets/Assets.h"
#include "content/kit/Widgets.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "level/FPSCounter.h"
#include "level/FollowCamera.h"
#include "level/FreeLook.h"
#include "level/Gamemanager.h"
#include "level/RatingWindow.h"
#include "level/Replay.h"
#include "level/SensorPanel.h"
#include "level/Speedometer.h"
#include "level/TouchFeedback.h"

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

// A square button that shows an icon, with its caption (if any) small beneath it.
engine::Button& iconButton(GameObject& parent, const char* name, std::shared_ptr<engine::Texture> texture, Vec2 anchor,
                           Vec2 pos, engine::Component* target, const char* op, const char* caption = "") {
  auto& b = widgets::button(parent, name, caption, anchor, pos, {80, 70}, kGrey, target, op, -1, 14);
  const bool captioned = caption[0] != 0;
  if (captioned) b.gameObject().findChild("Text")->get<engine::RectTransform>()->place({0.5f, 0}, {0, 14}, {80, 18});
  icon(b.gameObject(), "Icon", std::move(texture), {0.5f, 0.5f}, {0, captioned ? 8.0f : 2.0f}, captioned ? 38 : 46);
  return b;
}

// A full-screen panel, shaded so the level shows dimly behind it; starts inactive.
GameObject& shadedPanel(GameObject& canvas, const char* name, Color shade = kShade) {
  return panel(canvas, name, shade, false);
}

}  // namespace

LevelPanels buildLevelPanels(engine::Scene& scene, level::Gamemanager& gm, level::FollowCamera& camera,
                             level::ReplayPlayer& replay) {
  LevelPanels p;
  Assets& assets = Assets::of(scene.engine());
  GameObject& canvas = scene.create("Canvas");
  canvas.add<engine::Canvas>();
  p.canvas = &canvas;
  const Vec2 top{0.5f, 1}, centre{0.5f, 0.5f};

  // Play: the driving controls, the level texts, cash, pause, and the two parking hints.
  p.panelGamePlay = &shadedPanel(canvas, "panelGamePlay", {0, 0, 0, 0});
  // First, so under every widget: a drag on the empty part of the screen turns the camera.
  p.freeLook = &fill(*p.panelGamePlay, "FreeLook").add<level::FreeLook>();
  p.driving = buildDrivingPanel(*p.panelGamePlay);
  p.leverNum = &label(*p.panelGamePlay, "leverNum", "Level No:1", {0, 1}, {150, -40}, {260, 50}, 30);
  p.chancenum = &label(*p.panelGamePlay, "chancenum", "Chance :3", top, {0, -40}, {260, 50}, 30);
  p.Totalcash.push_back(&cashBadge(*p.panelGamePlay, "Totalcash0", assets.texture("IconCoin"), {1, 1}, {-270, -45}));
  iconButton(*p.panelGamePlay, "ClickPause", assets.texture("IconPause"), {1, 1}, {-90, -45}, &gm, "ClickPause");
  {
    p.Wrong = &rect(*p.panelGamePlay, "Wrong", centre, {0, 120}, {620, 80});
    p.Wrong->add<engine::Image>(Color{0.75f, 0.1f, 0.1f, 0.85f});
    label(*p.Wrong, "Text", "Wrong way! Park front first", centre, {0, 0}, {600, 70}, 32);
    p.Wrong->setActive(false);
  }
  {
    // Left of the gear letters at the height of P, pointing at it without covering P or N.
    p.Hand = &rect(*p.panelGamePlay, "Hand", {1, 0}, {-500, 145}, {300, 64}, {1, 0.5f});
    p.Hand->add<engine::Image>(Color{0.1f, 0.55f, 0.2f, 0.92f});
    label(*p.Hand, "Text", "Move the gear to P \u25B6", centre, {0, 0}, {290, 56}, 27);
    p.Hand->setActive(false);
  }
  {
    // The speedometer above the pedals, on its own backing.
    GameObject& speedo = rect(*p.panelGamePlay, "Speedometer", {1, 0}, {-40, 262}, {280, 56}, {1, 0});
    speedo.add<engine::Image>(Color{0.05f, 0.06f, 0.09f, 0.8f}).raycastTarget = false;
    speedo.add<level::Speedometer>().label = &label(speedo, "Text", "0 km/h", centre, {0, 0}, {270, 52}, 34);
  }
  {
    // The parking sensors' diagram above the steering wheel: the car, and round it a segment per
    // sector (front-left, front, front-right, right, rear-right, rear, rear-left, left).
    GameObject& panelObj = rect(*p.panelGamePlay, "SensorPanel", {0, 0}, {110, 312}, {120, 150}, {0, 0});
    auto& sp = panelObj.add<level::SensorPanel>();
    GameObject& diagram = fill(panelObj, "Diagram");
    diagram.add<engine::Image>(Color{0.05f, 0.06f, 0.09f, 0.6f}).raycastTarget = false;
    decoration(diagram, "Car", Color{0.85f, 0.85f, 0.9f, 1}, centre, {0, 0}, {36, 76});
    const struct {
      Vec2 at, size;
    } seg[8] = {{{-30, 50}, {16, 16}}, {{0, 58}, {40, 10}},  {{30, 50}, {16, 16}},   {{30, 0}, {10, 40}},
                {{30, -50}, {16, 16}}, {{0, -58}, {40, 10}}, {{-30, -50}, {16, 16}}, {{-30, 0}, {10, 40}}};
    for (int i = 0; i < 8; ++i)
      sp.segments[static_cast<size_t>(i)] = &decoration(diagram, "Sector" + std::to_string(i),
                                                        Color{0.6f, 0.6f, 0.6f, 0.25f}, centre, seg[i].at, seg[i].size);
    sp.diagram = &diagram;
    GameObject& beepObj = panelObj.createChild("SensorBeep");
    auto& beep = beepObj.add<engine::AudioSource>();
    beep.clip = assets.sound("sensorBeep");
    beep.volume = 0.5f;
    beep.playOnAwake = false;
    sp.beep = &beep;
    p.sensorPanel = &sp;
  }

  // A touch's "−1 chance" labels, over the play panel (and not on it, so the top view's framing
  // never takes them for controls); placed and faded by the touch feedback.
  {
    GameObject& holder = fill(canvas, "TouchFeedback");
    auto& fb = holder.add<level::TouchFeedback>();
    fb.chancenum = p.chancenum;
    fb.playPanel = p.panelGamePlay;
    for (size_t i = 0; i < fb.ChanceLost.size(); ++i) {
      GameObject& slot = rect(holder, "ChanceLost" + std::to_string(i), {0, 0}, {0, 0}, {280, 50});
      slot.add<engine::Image>(Color{0.05f, 0.06f, 0.09f, 0.6f}).raycastTarget = false;
      auto& t = label(slot, "Text", "\u22121 chance", centre, {0, 0}, {270, 46}, 32);
      t.color = level::TouchFeedback::kLastChance;
      t.raycastTarget = false;
      slot.setActive(false);
      fb.ChanceLost[i] = &slot;
    }
    p.touchFeedback = &fb;
  }

  // Where the rectangle banner goes on result and pause screens. The banner draws itself at its
  // own position, and may not come at all (no network, no fill), so this marks the place and
  // draws nothing: an empty frame beside the panels would read as a broken box.
  {
    p.Cutomads = &rect(canvas, "Cutomads", {0, 0}, {150, 125}, {300, 250});
    p.Cutomads->setActive(false);
  }

  p.panelGamePaus = &shadedPanel(canvas, "panelGamePaus");
  {
    GameObject& c = card(*p.panelGamePaus, {520, 520});
    // The title's box as narrow as its word, so the settings button beside it covers none of it.
    label(c, "Title", "Paused", top, {0, -50}, {220, 60}, 44);
    // Bound to the settings screen by the wiring pass (the front end is built after the panels).
    p.OpenSettings =
        &widgets::button(c, "OpenSettings", "Settings", {1, 1}, {-80, -45}, {140, 50}, kGrey, nullptr, nullptr, -1, 22);
    leadIcon(*p.OpenSettings, assets.texture("IconGear"), 24);
    button(c, gm, "clickResume", "Resume", centre, {0, 90}, {300, 70}, kGreen);
    button(c, gm, "clickReset", "Restart", centre, {0, 0}, {300, 70});
    button(c, gm, "skipLevel", "Skip level (video)", centre, {0, -90}, {300, 70}, kGold);
    button(c, gm, "clickHome", "Home", centre, {0, -180}, {300, 70}, kGrey);
  }

  p.panelGameCompleat = &shadedPanel(canvas, "panelGameCompleat");
  {
    GameObject& c = card(*p.panelGameCompleat, {520, 520});
    label(c, "Title", "Level complete!", top, {0, -40}, {460, 60}, 44);
    // What the attempt earned, one labelled row each: the stars, the time (and a new best), the
    // cash paid, and the balance on a row of its own (beside the reward it crowded the row).
    const Color caption{0.72f, 0.76f, 0.84f, 1};
    const auto rowLabel = [&](const char* name, const char* text, float y) {
      label(c, name, text, top, {-135, y}, {180, 40}, 24, engine::TextAnchor::MiddleLeft).color = caption;
    };
    rowLabel("StarsLabel", "Stars", -92);
    p.ResultStars = &label(c, "Stars", "", top, {40, -92}, {170, 44}, 38, engine::TextAnchor::MiddleLeft);
    p.ResultStars->color = kGold;
    rowLabel("TimeLabel", "Time", -134);
    p.ResultTime = &label(c, "Time", "", top, {40, -134}, {120, 40}, 28, engine::TextAnchor::MiddleLeft);
    p.NewBest = &label(c, "NewBest", "New best!", top, {170, -134}, {140, 40}, 24).gameObject();
    p.NewBest->get<engine::Text>()->color = kGold;
    rowLabel("RewardLabel", "Cash earned", -176);
    label(c, "Reward", "+400", top, {40, -176}, {90, 44}, 30, engine::TextAnchor::MiddleLeft);
    icon(c, "RewardCoin", assets.texture("IconCoin"), top, {102, -176}, 32);
    rowLabel("BalanceLabel", "Your cash", -218);
    p.Totalcash.push_back(&cashBadge(c, "Totalcash1", assets.texture("IconCoin"), top, {46, -218}, 24));
    button(c, gm, "clickNext", "Next", centre, {0, -40}, {300, 70}, kGreen);
    button(c, gm, "clickReset", "Restart", centre, {-78, -125}, {145, 70});
    widgets::button(c, "Replay", "Replay", centre, {78, -125}, {145, 70}, kGrey, &replay, "Replay", -1, 28);
    button(c, gm, "clickHome", "Home", centre, {0, -210}, {300, 70}, kGrey);
  }

  p.panelGamefail = &shadedPanel(canvas, "panelGamefail");
  {
    GameObject& c = card(*p.panelGamefail, {520, 520});
    label(c, "Title", "Level failed", top, {0, -50}, {460, 60}, 44);
    // Why: the touches and where the first one was; the collision watcher writes it.
    p.FailReason = &label(c, "FailReason", "", centre, {0, 140}, {480, 70}, 22);
    button(c, gm, "clickReset", "Try again", centre, {0, 60}, {300, 70}, kGreen);
    button(c, gm, "skipLevel", "Skip level (video)", centre, {0, -30}, {300, 70}, kGold);
    button(c, gm, "clickHome", "Home", centre, {0, -120}, {300, 70}, kGrey);
    widgets::button(c, "Replay", "Replay", centre, {0, -210}, {300, 70}, kGrey, &replay, "Replay", -1, 28);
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
      auto& look = star.add<engine::Image>(level::RatingWindow::kUnlit);
      look.sprite = assets.texture("IconStar");
      look.preserveAspect = true;
      rating.stars[i] = &look;
      star.add<engine::Button>().onClick.bind(rating, "Star", i + 1);
    }
    {
      GameObject& submit = rect(win, "Submit", centre, {0, -60}, {240, 64});
      submit.add<engine::Image>(kGreen);
      auto& b = submit.add<engine::Button>();
      b.onClick.bind(rating, "Submit");
      rating.submitButton = &b;
      label(submit, "Text", "Submit", centre, {0, 0}, {230, 60}, 28);
      decoration(submit, "Lip", kLip, {0.5f, 0}, {0, 3}, {240, 6});
    }
    button(c, gm, "LaterGameCompleat", "Later", centre, {0, -170}, {240, 64}, kGrey);
    p.rating = &rating;
  }

  // The replay: a strip along the bottom, the attempt playing above it.
  p.ReplayPanel = &panel(canvas, "ReplayPanel", {0, 0, 0, 0}, false);
  {
    // Right of the advert frame that stays at the bottom left of the result screens.
    GameObject& strip = rect(*p.ReplayPanel, "Strip", {0.5f, 0}, {170, 90}, {900, 160});
    strip.add<engine::Image>(kCard);
    label(strip, "Title", "Replay", {0, 1}, {90, -25}, {160, 40}, 28);
    p.ReplayTime = &label(strip, "ReplayTime", "", {1, 1}, {-170, -25}, {320, 40}, 24);
    GameObject& line = rect(strip, "ReplayTimeline", {0.5f, 1}, {0, -60}, {kReplayTimelineWidth, 16});
    line.add<engine::Image>(kGrey);
    GameObject& fill = rect(line, "Progress", {0, 0.5f}, {0, 0}, {0, 16}, {0, 0.5f});
    fill.add<engine::Image>(kBlue);
    p.ReplayProgress = fill.get<engine::RectTransform>();
    GameObject& mark = rect(line, "TouchMark", {0, 0.5f}, {0, 0}, {8, 34});
    mark.add<engine::Image>(Color{0.9f, 0.15f, 0.1f, 1});
    p.ReplayTouchMark = mark.get<engine::RectTransform>();
    const float y = 45;
    p.ReplayPlayButton =
        &widgets::button(strip, "PlayPause", "Stop", {0, 0}, {110, y}, {160, 60}, kGreen, &replay, "PlayPause", -1, 26)
             .gameObject();
    const int speeds[] = {50, 100, 200};
    const char* names[] = {"0.5x", "1x", "2x"};
    for (int i = 0; i < 3; ++i)
      widgets::button(strip, std::string("Speed") + names[i], names[i], {0.5f, 0}, {-200.0f + 110.0f * i, y}, {100, 60},
                      kBlue, &replay, "Speed", speeds[i], 26);
    widgets::button(strip, "ReplayView", "VIEW", {0.5f, 0}, {150, y}, {120, 60}, kGrey, &replay, "NextReplayView", -1,
                    26);
    widgets::button(strip, "CloseReplay", "Close", {1, 0}, {-110, y}, {160, 60}, kGrey, &replay, "CloseReplay", -1, 26);
  }

  // Overlays last, so they cover the panels beneath them.
  p.PleaseWaitpanel = &shadedPanel(canvas, "PleaseWaitpanel");
  label(*p.PleaseWaitpanel, "Text", "Please wait...", centre, {0, 0}, {500, 80}, 44);
  p.loadongPanel = &loadingScreen(canvas, "loadongPanel");

  // The camera button, under pause in the top-right corner, clear of the HUD texts and of the
  // driving controls along the bottom; it cycles the rig's views.
  iconButton(*p.panelGamePlay, "CameraView", assets.texture("IconCamera"), {1, 1}, {-90, -130}, &camera, "NextView",
             "VIEW");
  // Under it, shown by the rig in the top view only: the top of the screen is the car's heading
  // or the bay's.
  p.topUpButton = &widgets::button(*p.panelGamePlay, "ToggleTopUp", "CAR UP", {1, 1}, {-90, -215}, {80, 70}, kGrey,
                                   &camera, "ToggleTopUp", -1, 16)
                       .gameObject();
  p.topUpButton->setActive(false);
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
