// The play panel's HUD as laid out on phone-shaped windows: no two of the controls, the level
// texts, the speedometer and the hints cover one another; the gear hint sits just left of the
// gear letters at the height of P; the first-launch hint keeps to the lower half, off the road
// ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "FreshGame.h"
#include "ads/AdsManager.h"
#include "ads/AppopenManager.h"
#include "content/Game.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

using engine::Vec2;

namespace {

struct Box {
  std::string name;
  Vec2 min, max;
  Vec2 centre() const { return (min + max) * 0.5f; }
};

bool overlap(const Box& a, const Box& b) {
  // Touching edges are fine; half a pixel of rounding too.
  return a.min.x < b.max.x - 0.5f && b.min.x < a.max.x - 0.5f && a.min.y < b.max.y - 0.5f && b.min.y < a.max.y - 0.5f;
}

class HudLayout : public FreshGameScene {
 protected:
  // The screen box of an object under the play panel (active or not).
  Box box(const std::string& name) {
    engine::GameObject* play = e.findAny("panelGamePlay");
    engine::GameObject* o = play ? play->findDescendant(name) : nullptr;
    if (!o) o = e.findAny(name);
    if (!o || !o->get<engine::RectTransform>()) throw std::runtime_error("no rect " + name);
    std::array<engine::Vec3, 4> c = o->get<engine::RectTransform>()->getWorldCorners();
    return {name, {c[0].x, c[0].y}, {c[2].x, c[2].y}};
  }
};

}  // namespace

TEST_F(HudLayout, NothingOnThePlayPanelCoversAnythingElse) {
  const char* names[] = {"direksiyonControl", "RaceButton", "BreakButton", "GearShift", "GearLabels",
                         "Speedometer",       "Hand",       "HintCard",    "leverNum",  "chancenum",
                         "Totalcash0",        "ClickPause", "CameraView",  "FPSOverlay"};
  for (Vec2 screen : {Vec2{1280, 720}, Vec2{1920, 1080}, Vec2{2340, 1080}}) {
    SCOPED_TRACE(::testing::Message() << screen.x << "x" << screen.y);
    e.setScreenSize(screen);
    std::vector<Box> boxes;
    for (const char* n : names) boxes.push_back(box(n));
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_GE(boxes[i].min.x, -0.5f) << boxes[i].name;
      EXPECT_LE(boxes[i].max.x, screen.x + 0.5f) << boxes[i].name;
      for (size_t j = i + 1; j < boxes.size(); ++j)
        EXPECT_FALSE(overlap(boxes[i], boxes[j])) << boxes[i].name << " covers " << boxes[j].name;
    }
  }
}

TEST_F(HudLayout, TheGearHintPointsAtPFromBesideTheGearLetters) {
  for (Vec2 screen : {Vec2{1280, 720}, Vec2{2340, 1080}}) {
    SCOPED_TRACE(screen.x);
    e.setScreenSize(screen);
    const float scale = screen.y / 720;
    Box hand = box("Hand"), letters = box("GearLabels"), p = box("GearP"), n = box("GearN");
    EXPECT_NEAR(hand.centre().y, p.centre().y, 1.0f) << "at the height of P";
    EXPECT_LE(hand.max.x, letters.min.x + 0.5f) << "left of the letters";
    EXPECT_GE(hand.max.x, letters.min.x - 20 * scale) << "and close to them";
    EXPECT_FALSE(overlap(hand, p));
    EXPECT_FALSE(overlap(hand, n));
  }
}

TEST_F(HudLayout, TheFirstLaunchHintKeepsToTheLowerHalfBetweenTheWheelAndTheGear) {
  for (Vec2 screen : {Vec2{1280, 720}, Vec2{1920, 1080}, Vec2{2340, 1080}}) {
    SCOPED_TRACE(screen.x);
    e.setScreenSize(screen);
    Box card = box("HintCard");
    EXPECT_LT(card.max.y, screen.y * 0.5f);
    EXPECT_GT(card.min.x, box("direksiyonControl").max.x);
    EXPECT_LT(card.max.x, box("GearLabels").min.x);
    // The lesson's words and its Skip button stay on its card, side by side.
    Box text = box("StepText"), skip = box("Skip");
    for (const Box& b : {text, skip}) {
      SCOPED_TRACE(b.name);
      EXPECT_GE(b.min.x, card.min.x);
      EXPECT_LE(b.max.x, card.max.x);
      EXPECT_GE(b.min.y, card.min.y);
      EXPECT_LE(b.max.y, card.max.y);
    }
    EXPECT_FALSE(overlap(text, skip));
  }
}

// Each step of the lesson points at its control from close by, and its arrow covers no other
// widget of the play panel (over its own control it may lie: it catches no touch).
TEST_F(HudLayout, TheLessonsArrowsStandAtTheirControlsAndCoverNothingElse) {
  const char* targets[] = {"RaceButton", "BreakButton", "direksiyonControl", "GearShift", "GearShift"};
  const char* others[] = {"direksiyonControl", "RaceButton", "BreakButton", "GearShift", "GearLabels", "Speedometer",
                          "Hand",         "HintCard",   "leverNum",    "chancenum", "Totalcash0", "ClickPause",
                          "CameraView",   "SensorPanel"};
  for (Vec2 screen : {Vec2{1280, 720}, Vec2{1920, 1080}, Vec2{2340, 1080}}) {
    SCOPED_TRACE(::testing::Message() << screen.x << "x" << screen.y);
    e.setScreenSize(screen);
    const float scale = screen.y / 720;
    for (int i = 0; i < 5; ++i) {
      Box arrow = box("Arrows" + std::to_string(i)), target = box(targets[i]);
      SCOPED_TRACE(arrow.name);
      const float gapX = std::max({0.0f, target.min.x - arrow.max.x, arrow.min.x - target.max.x});
      const float gapY = std::max({0.0f, target.min.y - arrow.max.y, arrow.min.y - target.max.y});
      EXPECT_LE(std::hypot(gapX, gapY), 45 * scale) << "near " << targets[i];
      for (const char* o : others)
        if (std::string(o) != targets[i]) EXPECT_FALSE(overlap(arrow, box(o))) << "covers " << o;
    }
  }
}

// The steering buttons stand in the wheel's square, side by side, and cover nothing else.
TEST_F(HudLayout, TheSteeringButtonsTakeTheWheelsPlaceAndCoverNothingElse) {
  const char* others[] = {"RaceButton",  "BreakButton", "GearShift",  "GearLabels", "Speedometer",
                          "Hand",        "HintCard",    "leverNum",   "chancenum",  "Totalcash0",
                          "ClickPause",  "CameraView",  "SensorPanel", "Arrows2"};
  for (Vec2 screen : {Vec2{1280, 720}, Vec2{2340, 1080}}) {
    SCOPED_TRACE(screen.x);
    e.setScreenSize(screen);
    Box wheel = box("direksiyonControl"), left = box("SteerLeft"), right = box("SteerRight");
    EXPECT_FALSE(overlap(left, right));
    EXPECT_LT(left.centre().x, right.centre().x);
    for (const Box& b : {left, right}) {
      SCOPED_TRACE(b.name);
      EXPECT_GE(b.min.x, wheel.min.x - 0.5f);
      EXPECT_LE(b.max.x, wheel.max.x + 0.5f);
      EXPECT_GE(b.min.y, wheel.min.y - 0.5f);
      EXPECT_LE(b.max.y, wheel.max.y + 0.5f);
      for (const char* o : others) EXPECT_FALSE(overlap(b, box(o))) << "covers " << o;
    }
  }
}
