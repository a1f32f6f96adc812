#pragma once
// The player's car: turns the driver's accelerator, brake and steering inputs into torques and
// steer angles on its wheel colliders every physics step, caps the speed, shifts the centre of
// mass while braking, drives the engine sound and the brake lights, and poses the wheel meshes.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class AudioSource;
class GameObject;
class RigidBody;
class Transform;
class WheelCollider;
}  // namespace engine

namespace vehicle {

struct SfxSource;

enum class wheel_type : int32_t { vw = 0, hotroad = 1, truck = 2, wheel6 = 3 };

class car : public engine::Component {
  CARPARK_COMPONENT(car)
  CARPARK_OPERATIONS(car, resetCenter, onfinish, HardBreak, ResetCenterOfMass, OnSound)

 public:
  // Wheel meshes (scene).
  engine::GameObject* arka_sag = nullptr;
  engine::GameObject* arka_sol = nullptr;
  engine::GameObject* on_sag = nullptr;
  engine::GameObject* on_sol = nullptr;
  engine::GameObject* arka_sag_extra = nullptr;
  engine::GameObject* arka_sol_extra = nullptr;
  // Wheel colliders (scene).
  engine::WheelCollider* wArka_sag = nullptr;
  engine::WheelCollider* wArka_sol = nullptr;
  engine::WheelCollider* wOn_sag = nullptr;
  engine::WheelCollider* wOn_sol = nullptr;
  engine::WheelCollider* wArka_sag_extra = nullptr;
  engine::WheelCollider* wArka_sol_extra = nullptr;
  float speedLimit = 40.0f;  // km/h; set to 40 at start whatever the scene holds
  engine::GameObject* direksiyon = nullptr;
  engine::AudioSource* motor = nullptr;
  engine::AudioSource* idealsound = nullptr;
  float MaxSteeringAngle = 25.0f;
  engine::Vec3 centerOfMass{};
  engine::Vec3 breakOfMass{};
  engine::GameObject* far = nullptr;
  engine::GameObject* backlight = nullptr;
  float MaxEngineSpeed = 15.0f;  // motor torque (N m) per unit of accelerator input
  wheel_type wheelType = wheel_type::vw;
  float pitch = 1.0f;
  float pitchMax = 2.0f;
  float pitchMin = 0.5f;
  bool _6Wheel = false;

 private:
  engine::GameObject* camkit = nullptr;
  float RotationValueFL = 0.0f;
  float RotationValueFR = 0.0f;
  float cSpeed = 0.0f;
  bool gameover = false;
  bool isStart = false;
  SfxSource* CPlay = nullptr;
  engine::Vec3 ColliderCenterPointFL{};
  engine::Vec3 ColliderCenterPointFR{};
  engine::Vec3 ColliderCenterPointRL{};
  engine::Vec3 ColliderCenterPointRR{};
  engine::Vec3 susOnSol{};
  engine::Vec3 susOnSag{};
  engine::Vec3 susArkaSol{};
  engine::Vec3 susArkaSag{};
  bool isValid = false;

 public:
  bool isSport = false;

 private:
  engine::RigidBody* rigidBody = nullptr;

 public:
  float RaceInput = 0.0f;   // +1 forward, -1 reverse, 0 released
  bool BreakInput = false;  // brake held
  float SteerAngle = 0.0f;  // on-screen wheel angle, degrees, -200..200, positive steers right
  bool MobileControll = false;

 private:
  float meshF1 = 0.0f;
  float meshW6 = 0.0f;
  float meshAppHotroad = 0.0f;
  engine::RaycastHit sushitInfo{};

 public:
  void onEnable() override;
  void onStart() override;
  void update() override;
  void fixedUpdate() override;

  void resetCenter();
  void onfinish();
  float GetInputLR() const;
  float GetSpeed() const;  // the accelerator input, not the speed
  bool GetBrake() const;
  engine::Routine WaitAndStartCar(float waitTime);
  engine::Routine WaitAndOnSound(float waitTime);
  // Where the mesh of Wheel sits: on the ground under coll, or hanging at full extension.
  engine::Vec3 susTest(engine::WheelCollider* Wheel, engine::Transform* WheelMesh, engine::Vec3 coll);

  // Read-only views of the car's own state, for the level code, the script driver and tests.
  float currentSpeed() const { return cSpeed; }
  bool isStarted() const { return isStart; }
  bool isGameOver() const { return gameover; }
  bool soundLive() const { return isValid; }
  float rotationValueFL() const { return RotationValueFL; }
  float rotationValueFR() const { return RotationValueFR; }
  const engine::RaycastHit& lastSuspensionHit() const { return sushitInfo; }

 private:
  void ResetCenterOfMass();
  void OnSound();
  void HardBreak();
  void meshApp_vw();
  void meshApp_hotroad();
  void meshApp_wheel6();
  // All wheels: the four main ones, then the third axle when the car has one.
  template <class F>
  void forAllWheels(F&& f);
};

}  // namespace vehicle
