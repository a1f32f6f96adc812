/*
 * Runs the car from fixedUpdate, which reads the public input fields and the flags set by onStart
 * and onfinish. A finished or unstarted car only gets brake torque and returns early. Otherwise
 * the step measures speed, updates the engine sound, applies drive or brake, steers, and then
 * poses the wheel meshes from the colliders, so the colliders must be written before the meshes
 * are turned and placed.
 */
#include "vehicle/car.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "vehicle/SfxSource.h"

namespace vehicle {

using engine::Quat;
using engine::Vec3;
using engine::WheelCollider;

namespace {
// The drive step runs once per physics step of this length.
constexpr float kStep = engine::Time::fixedDeltaTime();

void setActive(engine::GameObject* obj, bool on) {
  if (obj) obj->setActive(on);
}
}  // namespace

// Null colliders are skipped, so callers can use this on a car whose wheels are only partly
// assigned.
template <class F>
void car::forAllWheels(F&& f) {
  for (WheelCollider* w : {wArka_sag, wArka_sol, wOn_sag, wOn_sol})
    if (w) f(*w);
  if (_6Wheel)
    for (WheelCollider* w : {wArka_sag_extra, wArka_sol_extra})
      if (w) f(*w);
}

void car::onEnable() { ResetCenterOfMass(); }

void car::onStart() {
  time().timeScale = 1.0f;
  speedLimit = 40.0f;
  // The first SfxSource on the object decides whether engine sound may play; with none,
  // fixedUpdate treats sound as on.
  for (auto& c : gameObject().components())
    if (auto* s = dynamic_cast<SfxSource*>(c.get())) {
      CPlay = s;
      break;
    }
  rigidBody = gameObject().get<engine::RigidBody>();
  if (rigidBody) rigidBody->setCenterOfMass(centerOfMass);
  setActive(backlight, false);
  setActive(far, false);
  direksiyon = engine().find("direksiyonControl");
  ResetCenterOfMass();
  isStart = true;
  isValid = true;
  OnSound();
}

void car::update() {
  // A pause does not hold the car through the time scale; the brake holds it.
  if (time().timeScale < 1.0f) time().timeScale = 1.0f;
}

void car::fixedUpdate() {
  const float dt = kStep;
  // Tested before isStart, so finishing wins over every other state. The volume closes a fixed
  // share of its gap to zero each step, which fades the engine out instead of cutting it.
  if (gameover) {
    if (motor) motor->volume = engine::lerp(motor->volume, 0.0f, dt * 5.0f);
    forAllWheels([](WheelCollider& w) {
      w.motorTorque = 0.0f;
      w.brakeTorque = 20.0f;
    });
    setActive(far, true);
    return;
  }
  if (!isStart) {
    forAllWheels([](WheelCollider& w) { w.brakeTorque = 30.0f; });
    return;
  }

  // Wheel circumference times revolutions per minute, times 60 and over 1000, gives km/h: radius
  // 0.35 at 300 rpm is about 39.6. The absolute value makes the limit apply in reverse too. If
  // either front collider is null, the last speed stays.
  if (wOn_sag && wOn_sol) cSpeed = std::fabs(wOn_sag->radius * 6.2831855f * wOn_sol->rpm() * 60.0f / 1000.0f);

  const bool sfx = CPlay ? CPlay->getSFX() : true;
  if (isValid && sfx && motor) {
    if (!motor->isPlaying()) {
      motor->play();
      if (idealsound) idealsound->play();
    }
    // Volume reaches full at about 33 km/h. With the default pitch settings, 15 km/h plays at 1.0,
    // anything under 7.5 stays at 0.5 and anything from 30 up stays at 2.0.
    motor->volume = engine::clampf(cSpeed * 0.03f, 0.0f, 1.0f);
    motor->pitch = engine::clampf(cSpeed / 15.0f * pitch, pitchMin, pitchMax);
  }

  if (BreakInput) {
    forAllWheels([](WheelCollider& w) { w.motorTorque = 0.0f; });
    for (WheelCollider* w : {wArka_sag, wArka_sol, wOn_sag, wOn_sol})
      if (w) w->brakeTorque = 60.0f;
    // The third axle rolls free while braking; the four main wheels do the stopping.
    if (_6Wheel)
      for (WheelCollider* w : {wArka_sag_extra, wArka_sol_extra})
        if (w) w->brakeTorque = 0.0f;
    setActive(far, true);
    if (rigidBody) {
      Vec3 c = rigidBody->centerOfMass();
      // Moves a fraction of the remaining distance each step, so the weight shifts smoothly; the
      // clamp keeps a long step from overshooting breakOfMass.
      rigidBody->setCenterOfMass(c + (breakOfMass - c) * engine::clamp01(dt * 10.0f));
    }
  } else {
    // Above the limit only the motor is cut, with no braking, so the car coasts back under it.
    const float torque = cSpeed > speedLimit ? 0.0f : MaxEngineSpeed * RaceInput;
    forAllWheels([torque](WheelCollider& w) {
      w.motorTorque = torque;
      w.brakeTorque = 0.0f;
    });
    setActive(far, false);
    if (rigidBody) {
      Vec3 c = rigidBody->centerOfMass();
      if (c.z > 0.2f) rigidBody->setCenterOfMass(c + (centerOfMass - c) * engine::clamp01(dt * 10.0f));
    }
  }

  // The on-screen wheel's 200 degrees become 40 at the road wheels. The mesh functions below read
  // steerAngle back, so it has to be set first.
  if (wOn_sol) wOn_sol->steerAngle = SteerAngle / 5.0f;
  if (wOn_sag) wOn_sag->steerAngle = SteerAngle / 5.0f;

  switch (wheelType) {
    case wheel_type::wheel6:
      meshApp_wheel6();
      break;
    case wheel_type::hotroad:
      meshApp_hotroad();
      break;
    case wheel_type::vw:
      meshApp_vw();
      break;
    case wheel_type::truck:
      break;
  }

  // Collider centres go to world space first because susTest casts its rays from them. Placement
  // follows the rotation above and applies to every wheel type, including truck, which gets no
  // rotation.
  if (wOn_sol) ColliderCenterPointFL = wOn_sol->transform().transformPoint(wOn_sol->center);
  if (wOn_sag) ColliderCenterPointFR = wOn_sag->transform().transformPoint(wOn_sag->center);
  if (wArka_sag) ColliderCenterPointRR = wArka_sag->transform().transformPoint(wArka_sag->center);
  if (wArka_sol) ColliderCenterPointRL = wArka_sol->transform().transformPoint(wArka_sol->center);
  if (wOn_sol) susOnSol = susTest(wOn_sol, on_sol ? &on_sol->transform() : nullptr, ColliderCenterPointFL);
  if (wOn_sag) susOnSag = susTest(wOn_sag, on_sag ? &on_sag->transform() : nullptr, ColliderCenterPointFR);
  if (wArka_sag) susArkaSag = susTest(wArka_sag, arka_sag ? &arka_sag->transform() : nullptr, ColliderCenterPointRR);
  if (wArka_sol) susArkaSol = susTest(wArka_sol, arka_sol ? &arka_sol->transform() : nullptr, ColliderCenterPointRL);
  if (on_sol && wOn_sol) on_sol->transform().setPosition(susOnSol);
  if (on_sag && wOn_sag) on_sag->transform().setPosition(susOnSag);
  if (arka_sag && wArka_sag) arka_sag->transform().setPosition(susArkaSag);
  if (arka_sol && wArka_sol) arka_sol->transform().setPosition(susArkaSol);
}

// Looks the body up itself, so it also works before onStart has cached rigidBody; resetCenter does
// nothing until then.
void car::ResetCenterOfMass() {
  if (auto* rb = gameObject().get<engine::RigidBody>()) rb->setCenterOfMass(centerOfMass);
}

void car::resetCenter() {
  if (rigidBody) rigidBody->setCenterOfMass(centerOfMass);
}

void car::OnSound() {
  if (motor) motor->volume = 1.0f;
}

void car::onfinish() { gameover = true; }

// Lasts until the next fixedUpdate, which writes its own brake torque to these wheels.
void car::HardBreak() {
  for (WheelCollider* w : {wArka_sag, wArka_sol, wOn_sag, wOn_sol})
    if (w) w->brakeTorque = 70.0f;
}

float car::GetInputLR() const { return SteerAngle / 5.0f; }
float car::GetSpeed() const { return RaceInput; }
bool car::GetBrake() const { return BreakInput; }

engine::Routine car::WaitAndStartCar(float waitTime) {
  for (;;) {
    co_await engine::WaitForSeconds(waitTime);
    isStart = true;
    isValid = true;
    StartCoroutine(WaitAndOnSound(1.0f));
  }
}

engine::Routine car::WaitAndOnSound(float waitTime) {
  for (;;) {
    co_await engine::WaitForSeconds(waitTime);
    OnSound();
  }
}

// --- Wheel meshes ---------------------------------------------------------------------------------

namespace {
void turn(engine::GameObject* mesh, Vec3 euler) {
  if (mesh) mesh->transform().rotate(euler);
}
// Sets an absolute rotation from the collider, so the roll must be accumulated by the caller. turn
// instead adds to the mesh's present rotation and needs only this step's change.
void pose(engine::GameObject* mesh, const WheelCollider* w, Vec3 euler) {
  if (mesh && w) mesh->transform().setRotation(w->transform().rotation() * Quat::euler(euler));
}
float rpmOf(const WheelCollider* w) { return w ? w->rpm() : 0.0f; }
float steerOf(const WheelCollider* w) { return w ? w->steerAngle : 0.0f; }
}  // namespace

// One rpm is 6 degrees a second, so 100 rpm over a 0.02 s step is 12 degrees. meshF1 first holds
// the rear roll, taken from the right rear wheel for both meshes, and then the degrees per rpm for
// the front pair. These meshes roll about z and sit 270 degrees round in yaw, hence the offset and
// the negative signs.
void car::meshApp_vw() {
  const float dt = kStep;
  meshF1 = rpmOf(wArka_sag) * -6.0f * dt;
  turn(arka_sag, {0, 0, meshF1});
  turn(arka_sol, {0, 0, meshF1});
  meshF1 = 6.0f * dt;
  pose(on_sol, wOn_sol, {0, steerOf(wOn_sol) + 270.0f, -RotationValueFL});
  pose(on_sag, wOn_sag, {0, steerOf(wOn_sag) + 270.0f, -RotationValueFR});
  RotationValueFL += rpmOf(wOn_sol) * meshF1;
  RotationValueFR += rpmOf(wOn_sag) * meshF1;
}

// Same scheme as meshApp_vw for meshes that roll about x, so there is no yaw offset or sign flip.
// The front pose uses the roll from before this step's addition.
void car::meshApp_hotroad() {
  const float dt = kStep;
  meshAppHotroad = rpmOf(wArka_sag) * 6.0f * dt;
  turn(arka_sag, {meshAppHotroad, 0, 0});
  turn(arka_sol, {meshAppHotroad, 0, 0});
  meshAppHotroad = 6.0f * dt;
  pose(on_sol, wOn_sol, {RotationValueFL, steerOf(wOn_sol), 0});
  pose(on_sag, wOn_sag, {RotationValueFR, steerOf(wOn_sag), 0});
  RotationValueFL += rpmOf(wOn_sol) * meshAppHotroad;
  RotationValueFR += rpmOf(wOn_sag) * meshAppHotroad;
}

// As meshApp_hotroad, with the third axle's meshes also following the right rear wheel's rpm.
void car::meshApp_wheel6() {
  const float dt = kStep;
  meshW6 = rpmOf(wArka_sag) * 6.0f * dt;
  turn(arka_sag, {meshW6, 0, 0});
  turn(arka_sol, {meshW6, 0, 0});
  turn(arka_sag_extra, {meshW6, 0, 0});
  turn(arka_sol_extra, {meshW6, 0, 0});
  meshW6 = 6.0f * dt;
  pose(on_sol, wOn_sol, {RotationValueFL, steerOf(wOn_sol), 0});
  pose(on_sag, wOn_sag, {RotationValueFR, steerOf(wOn_sag), 0});
  RotationValueFL += rpmOf(wOn_sol) * meshW6;
  RotationValueFR += rpmOf(wOn_sag) * meshW6;
}

Vec3 car::susTest(WheelCollider* Wheel, engine::Transform* /*WheelMesh*/, Vec3 coll) {
  const Vec3 up = Wheel->transform().up();
  sushitInfo = engine::RaycastHit{};
  auto* world = engine().system<engine::PhysicsWorld>();
  if (world &&
      world->raycast(coll, -up, Wheel->suspensionDistance + Wheel->radius, sushitInfo, Wheel->attachedRigidbody()))
    return sushitInfo.point + up * Wheel->radius;
  return coll - up * Wheel->suspensionDistance;
}

}  // namespace vehicle
