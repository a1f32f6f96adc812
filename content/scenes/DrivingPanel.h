#pragma once
// Builds the on-screen driving controls into a panel of the game scene's canvas: the steering
// wheel bottom-left (or, with "steerControl" 1, a left and a right button in its place), the accelerator and brake pedals bottom-right, the gear selector beside
// the pedals, and the gear sounds.
namespace engine {
class AudioSource;
class GameObject;
class Scrollbar;
}  // namespace engine
namespace vehicle {
class BreakButton;
class GearShift;
class RaceButton;
class SteerButton;
class SteerWheel;
}  // namespace vehicle
namespace level {
class SteerButtons;
}

namespace content {

struct DrivingPanel {
  engine::GameObject* direksiyonControl = nullptr;  // holds the wheel
  vehicle::SteerWheel* steerWheel = nullptr;        // on "SteerWheel"
  level::SteerButtons* steerButtons = nullptr;      // on "SteerButtons": the wheel or the buttons
  vehicle::SteerButton* steerLeft = nullptr;        // on "SteerLeft", in the wheel's place
  vehicle::SteerButton* steerRight = nullptr;       // on "SteerRight"
  vehicle::RaceButton* raceButton = nullptr;        // on "RaceButton"
  vehicle::BreakButton* breakButton = nullptr;      // on "BreakButton"
  vehicle::GearShift* gearShift = nullptr;          // on "GearShift", with the scroll bar
  engine::Scrollbar* gear = nullptr;                // the selector: 0 D, 1/3 P, 2/3 N, 1 R
  engine::AudioSource* gearShiftSound = nullptr;
  engine::AudioSource* carBackSound = nullptr;
};

// parent must lie under a canvas; the controls find the car on "Player" when they start.
DrivingPanel buildDrivingPanel(engine::GameObject& parent);

}  // namespace content
