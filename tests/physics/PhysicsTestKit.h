#pragma once
// A small headless world for physics tests: an engine with the physics system, a scene built by
// the test, and a probe component that records what it hears.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

class Probe : public engine::Component {
  CARPARK_COMPONENT(Probe)

 public:
  std::vector<std::string> heard;
  engine::Collision lastHit{};
  std::function<void(const std::string&)> onHear;  // lets a test act inside a report
  void onTriggerEnter(engine::Collider& c) override { hear("enter " + c.gameObject().name()); }
  void onTriggerStay(engine::Collider& c) override { hear("stay " + c.gameObject().name()); }
  void onTriggerExit(engine::Collider& c) override { hear("exit " + c.gameObject().name()); }
  void onCollisionEnter(const engine::Collision& c) override {
    lastHit = c;
    hear("hit " + c.gameObject->name());
  }
  int count(const std::string& what) const {
    int n = 0;
    for (auto& h : heard) n += h == what;
    return n;
  }

 private:
  void hear(std::string s) {
    heard.push_back(s);
    if (onHear) onHear(heard.back());
  }
};

struct World {
  engine::Engine engine;
  engine::PhysicsWorld* physics = nullptr;
  explicit World(std::function<void(engine::Scene&)> build) {
    physics = &engine.addSystem(std::make_unique<engine::PhysicsWorld>());
    engine.registerScene(0, "test", std::move(build));
    engine.loadSceneNow(0);
  }
  // One frame of exactly one physics step.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.tick(engine::Time::kFixedStepNs);
  }
  engine::GameObject& obj(const char* name) { return *engine.findAny(name); }
  template <class T>
  T& get(const char* name) {
    return *obj(name).get<T>();
  }
};

inline engine::GameObject& staticBox(engine::Scene& s, const char* name, engine::Vec3 pos, engine::Vec3 size,
                                     bool trigger = false) {
  auto& o = s.create(name);
  o.transform().setLocalPosition(pos);
  auto& b = o.add<engine::BoxCollider>();
  b.size = size;
  b.isTrigger = trigger;
  return o;
}

inline engine::GameObject& ballBody(engine::Scene& s, const char* name, engine::Vec3 pos, float radius = 0.25f,
                                    bool trigger = false) {
  auto& o = s.create(name);
  o.transform().setLocalPosition(pos);
  auto& rb = o.add<engine::RigidBody>();
  rb.setMass(1.0f);
  auto& c = o.add<engine::SphereCollider>();
  c.radius = radius;
  c.isTrigger = trigger;
  return o;
}

// A weightless body whose 1 m box collider sits on a child, "<name>Part".
inline engine::GameObject& floatingBodyWithPart(engine::Scene& s, const char* name, engine::Vec3 pos) {
  auto& o = s.create(name);
  o.transform().setLocalPosition(pos);
  o.add<engine::RigidBody>().setUseGravity(false);
  o.createChild(std::string(name) + "Part").add<engine::BoxCollider>().size = {1, 1, 1};
  return o;
}

}  // namespace physics_test
