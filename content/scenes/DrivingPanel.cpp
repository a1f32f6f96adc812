#include "content/scenes/DrivingPanel.h"

#include <string>

#include "content/assets/Assets.h"
#include "content/kit/Widgets.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "vehicle/BreakButton.h"
#include "vehicle/GearShift.h"
#include "vehicle/RaceButton.h"
#include "level/SteerButtons.h"
#include "vehicle/SteerButton.h"
#include "vehicle/SteerWheel.h"

namespace content {

using namespace widgets;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;

namespace {

// The left/right steering buttons that take the wheel's place when the player picks them: two
// tall keys side by side in the wheel's square, each with its arrow; "SteerButtons" shows either
// them or the wheel.
void buildSteerButtons(GameObject& parent, DrivingPanel& p) {
  GameObject& holder = rect(parent, "SteerButtons", {0, 0}, {40, 40}, {260, 260}, {0, 0});
  auto side = [&](const char* name, const char* glyph, float x, int direction) {
    GameObject& b = rect(holder, name, {0, 0}, {x, 0}, {120, 170}, {0, 0});
    b.add<Image>(Color{0.16f, 0.2f, 0.3f, 0.9f});
    label(b, "Label", glyph, {0.5f, 0.5f}, {0, 0}, {120, 80}, 64);
    auto& button = b.add<vehicle::SteerButton>();
    button.direction = direction;
    b.setActive(false);
    return &button;
  };
  p.steerLeft = side("SteerLeft", "\u25C0", 0, -1);
  p.steerRight = side("SteerRight", "\u25B6", 140, 1);
  p.steerButtons = &holder.add<level::SteerButtons>();
  p.steerButtons->Wheel = p.direksiyonControl;
  p.steerButtons->Left = p.steerLeft;
  p.steerButtons->Right = p.steerRight;
}

}  // namespace

DrivingPanel buildDrivingPanel(GameObject& parent) {
  Assets& assets = Assets::of(parent.engine());
  DrivingPanel p;

  // Steering wheel, bottom-left.
  GameObject& control = rect(parent, "direksiyonControl", {0, 0}, {40, 40}, {260, 260}, {0, 0});
  p.direksiyonControl = &control;
  // A soft shadow under the wheel that does not turn with it, so the wheel stands off a dark
  // night lot as well as a bright one (its light outline is in the wheel's own picture).
  decoration(control, "WheelShadow", Color{1, 1, 1, 1}, {0.5f, 0.5f}, {6, -6}, {260, 260}).sprite =
      assets.texture("steerWheelShadow");
  GameObject& wheel = fill(control, "SteerWheel");
  auto& wheelImage = wheel.add<Image>(Color::white());
  wheelImage.sprite = assets.texture("steerWheel");
  p.steerWheel = &wheel.add<vehicle::SteerWheel>();
  buildSteerButtons(parent, p);

  // Pedals, bottom-right: the accelerator at the edge, the brake inside it.
  GameObject& race = rect(parent, "RaceButton", {1, 0}, {-40, 40}, {130, 210}, {1, 0});
  race.add<Image>(Color{0.25f, 0.6f, 0.3f, 0.9f});
  label(race, "Label", "GAS", {0.5f, 0.5f}, {0, 0}, {130, 40}, 26);
  // The kit's darker lip along the bottom, as on every button of the screens.
  decoration(race, "Lip", kLip, {0.5f, 0}, {0, 4}, {130, 8});
  p.raceButton = &race.add<vehicle::RaceButton>();

  GameObject& brake = rect(parent, "BreakButton", {1, 0}, {-190, 40}, {130, 160}, {1, 0});
  brake.add<Image>(Color{0.7f, 0.2f, 0.2f, 0.9f});
  label(brake, "Label", "BRAKE", {0.5f, 0.5f}, {0, 0}, {130, 40}, 24);
  decoration(brake, "Lip", kLip, {0.5f, 0}, {0, 4}, {130, 8});
  p.breakButton = &brake.add<vehicle::BreakButton>();

  // Gear selector beside the pedals: D at the bottom, then P, N and R at the top.
  GameObject& gearObj = rect(parent, "GearShift", {1, 0}, {-360, 40}, {80, 280}, {1, 0});
  gearObj.add<Image>(Color{0.1f, 0.1f, 0.12f, 0.85f});
  auto& bar = gearObj.add<engine::Scrollbar>();
  bar.direction = engine::Scrollbar::Direction::BottomToTop;
  bar.numberOfSteps = 4;
  bar.size = 0.25f;
  GameObject& area = fill(gearObj, "Sliding Area");
  area.get<RectTransform>()->stretch(6, 6, 6, 6);
  GameObject& handle = fill(area, "Handle");
  handle.add<Image>(Color{0.85f, 0.85f, 0.85f, 1});
  bar.handleRect = handle.get<RectTransform>();
  bar.setValueWithoutNotify(0.0f);
  // Gear letters to the left of the bar, each at the height of its step, on a backing of their
  // own so that they read over a white car or a bright sky.
  decoration(gearObj, "GearLabels", Color{0.06f, 0.07f, 0.09f, 0.85f}, {-0.35f, 0.5f}, {0, 0}, {46, 280});
  const char* letters[] = {"D", "P", "N", "R"};
  for (int i = 0; i < 4; ++i) {
    std::string name = std::string("Gear") + letters[i];
    label(gearObj, name, letters[i], {-0.35f, (i + 0.5f) / 4.0f}, {0, 0}, {40, 40}, 30);
  }
  p.gear = &bar;

  GameObject& shiftSound = parent.createChild("gearShiftSound");
  p.gearShiftSound = &shiftSound.add<engine::AudioSource>();
  p.gearShiftSound->clip = assets.sound("gearClick");
  GameObject& backSound = parent.createChild("carBackSound");
  p.carBackSound = &backSound.add<engine::AudioSource>();
  p.carBackSound->clip = assets.sound("reverseBeep");
  p.carBackSound->loop = true;

  p.gearShift = &gearObj.add<vehicle::GearShift>();
  p.gearShift->Gear = &bar;
  p.gearShift->gearShiftSound = p.gearShiftSound;
  p.gearShift->carBackSound = p.carBackSound;
  bar.onValueChanged.bind(*p.gearShift, "OnClickGear");
  p.raceButton->Gearbtn = p.gearShift;
  return p;
}

}  // namespace content
