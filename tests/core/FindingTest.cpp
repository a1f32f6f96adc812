// Finding the live instance of a class (by type, base type, interface or class name) and an engine
// system by type: the engine's per-class lists and typed slots follow components and systems as
// they come and go, whatever the objects' active state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

constexpr int64_t kFrame = 16'666'667;

// The id tells one instance from another, so a test can say which one a lookup returned: the
// scenes use 100, 200 and 300, the tests' own markers 1 to 9.
class Marker : public Component {
  CARPARK_COMPONENT(Marker)
 public:
  explicit Marker(int markerId = 0) : id(markerId) {}
  int id;
};

// An interface the game reaches through liveInstance (like the short-cash panels).
class Greeter {
 public:
  virtual ~Greeter() = default;
  virtual int greet() const = 0;
};

class Vehicle : public Component {
 public:
  virtual int wheels() const = 0;
};

// Greeter is no Component, so a lookup by it has to cross from the component to the other base of
// the whole object; the pointer can't simply be reinterpreted.
class Truck : public Vehicle, public Greeter {
  CARPARK_COMPONENT(Truck)
 public:
  int wheels() const override { return 6; }
  int greet() const override { return 1; }
};

class Bike : public Vehicle, public Greeter {
  CARPARK_COMPONENT(Bike)
 public:
  int wheels() const override { return 2; }
  int greet() const override { return 2; }
};

// Scene 0 is loaded on construction, so a Marker with id 100 is already alive, and older than
// whatever a test adds.
struct Game {
  Engine engine;
  Game() {
    engine.log().setEcho(false);
    engine.registerScene(0, "a", [](Scene& s) { s.create("A").add<Marker>(100); });
    engine.registerScene(1, "b", [](Scene& s) { s.create("B").add<Marker>(200); });
    engine.loadSceneNow(0);
  }
  Marker& marker(int id) { return engine.createObject("m" + std::to_string(id)).add<Marker>(id); }
  // Looks the Marker up by type and by class name and expects the same object from both; -1 means
  // none is alive, an id no marker here is given.
  int foundId() {
    Marker* m = engine.liveInstance<Marker>();
    Component* byName = engine.liveInstance("Marker");
    EXPECT_EQ(byName, m) << "by name and by type disagree";
    return m ? m->id : -1;
  }
  void frame() { engine.tick(kFrame); }
};

TEST(Finding, FollowsAComponentThroughItsActiveStatesToItsDestruction) {
  Game g;
  GameObject& keep = g.engine.persistentScene().create("Keep");
  Truck& truck = keep.add<Truck>();
  keep.setActive(false);
  EXPECT_EQ(g.engine.liveInstance<Truck>(), &truck) << "an inactive object's component is still alive";
  truck.setEnabled(false);
  // The object is active again, so here only the component's own disabled state could hide it.
  keep.setActive(true);
  EXPECT_EQ(g.engine.liveInstance<Truck>(), &truck) << "a disabled component is still alive";
  EXPECT_EQ(g.engine.liveInstance("Truck"), &truck);
  // The lookups right after this come before any tick: the object must drop out at the call to
  // destroy, not at the end of the frame. `truck` is not read from here on.
  g.engine.destroy(keep);
  EXPECT_EQ(g.engine.liveInstance<Truck>(), nullptr) << "an object being destroyed is not found";
  EXPECT_EQ(g.engine.liveInstance("Truck"), nullptr);
  g.frame();
  EXPECT_EQ(g.engine.liveInstance<Truck>(), nullptr);
  Truck& again = g.engine.createObject("Again").add<Truck>();
  EXPECT_EQ(g.engine.liveInstance<Truck>(), &again) << "a new instance after the last one went";
  EXPECT_EQ(g.engine.liveInstance("Truck"), &again);
  // Null both for a component class without an instance and for a name no class has.
  EXPECT_EQ(g.engine.liveInstance("Bike"), nullptr);
  EXPECT_EQ(g.engine.liveInstance("NoSuchClass"), nullptr);
}

// With several alive, the oldest is found, through any order of destruction (the lists leave
// holes and squeeze them out).
TEST(Finding, TheOldestOfSeveralThroughAnyOrderOfDestruction) {
  struct Case {
    const char* name;
    // Seven of the eight ids, each once, so one marker survives: 8, 1 and 7 in the three cases
    // below.
    std::vector<int> destroyOrder;  // ids 1..8, destroyed one a frame
  };
  const Case cases[] = {
      {"oldest first", {1, 2, 3, 4, 5, 6, 7}},
      {"newest first", {8, 7, 6, 5, 4, 3, 2}},
      {"middle out", {4, 5, 3, 6, 1, 8, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    // Marker 100 is older than the eight made below and would be found in place of 1.
    g.engine.destroy(*g.engine.find("A"));  // the scene's own marker
    g.frame();
    std::vector<Marker*> all;
    for (int id = 1; id <= 8; ++id) all.push_back(&g.marker(id));
    std::vector<int> alive{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(g.foundId(), 1);
    for (int id : c.destroyOrder) {
      g.engine.destroy(all[id - 1]->gameObject());
      // Ids are created in rising order and erase keeps the order, so the front is the oldest one
      // left. In "middle out" it stays 1 while 4, 5, 3 and 6 go, becomes 2 once 1 goes, and 7
      // after 2.
      std::erase(alive, id);
      EXPECT_EQ(g.foundId(), alive.front()) << "right after destroying " << id;
      g.frame();
      EXPECT_EQ(g.foundId(), alive.front()) << "after destroying " << id;
    }
    // Newcomers queue behind the survivor.
    g.marker(9);
    EXPECT_EQ(g.foundId(), alive.front());
    // With the survivor gone, the newcomer is the only marker left and must be found.
    g.engine.destroy(all[alive.front() - 1]->gameObject());
    g.frame();
    EXPECT_EQ(g.foundId(), 9);
  }
}

TEST(Finding, ByBaseClassAndByInterfaceWhicheverCameFirst) {
  Game g;
  // Asked before any exists: the answer must still follow later classes.
  EXPECT_EQ(g.engine.liveInstance<Greeter>(), nullptr);
  EXPECT_EQ(g.engine.liveInstance<Vehicle>(), nullptr);
  // The Bike is made first, so it is the older candidate for both the base class and the
  // interface.
  Bike& bike = g.engine.createObject("Bike").add<Bike>();
  Truck& truck = g.engine.createObject("Truck").add<Truck>();
  EXPECT_EQ(g.engine.liveInstance<Greeter>(), static_cast<Greeter*>(&bike));
  EXPECT_EQ(g.engine.liveInstance<Vehicle>(), static_cast<Vehicle*>(&bike));
  EXPECT_EQ(g.engine.liveInstance<Greeter>()->greet(), 2) << "the cast lands on the interface";
  EXPECT_EQ(g.engine.liveInstance<Truck>(), &truck);
  EXPECT_EQ(g.engine.liveInstance<Marker>()->id, 100) << "unrelated classes are not candidates";
  g.engine.destroy(bike.gameObject());
  g.frame();
  EXPECT_EQ(g.engine.liveInstance<Greeter>(), static_cast<Greeter*>(&truck));
  EXPECT_EQ(g.engine.liveInstance<Vehicle>()->wheels(), 6);
}

TEST(Finding, ASceneLoadDropsTheOldSceneAndKeepsThePersistentOne) {
  Game g;
  Truck& kept = g.engine.persistentScene().create("Kept").add<Truck>();
  EXPECT_EQ(g.foundId(), 100);
  g.engine.loadSceneNow(1);
  EXPECT_EQ(g.foundId(), 200);
  EXPECT_EQ(g.engine.liveInstance<Truck>(), &kept);
  // A builder finds what it has just made, before the scene's hooks run.
  int seenByBuilder = -1;
  // The builder captures by reference and runs only when the scene is loaded, so `g` and
  // `seenByBuilder` must still be alive then; -1 would mean it had found no marker.
  g.engine.registerScene(2, "c", [&](Scene& s) {
    s.create("C").add<Marker>(300);
    seenByBuilder = g.engine.liveInstance<Marker>() ? g.engine.liveInstance<Marker>()->id : -1;
  });
  // The checks wait for one tick after this request, whereas loadSceneNow above is checked at
  // once.
  g.engine.loadScene(2);
  g.frame();
  EXPECT_EQ(seenByBuilder, 300);
  EXPECT_EQ(g.foundId(), 300);
}

class Clock : public EngineSystem {
 public:
  virtual int hands() const { return 2; }
};
class CuckooClock : public Clock {
 public:
  int hands() const override { return 3; }
};
class Bell : public EngineSystem {};

TEST(Finding, ASystemByTypeFollowsTheSystemsAdded) {
  Engine e;
  // Asking before any system exists gives a null answer that must not stick once one is added.
  EXPECT_EQ(e.system<Clock>(), nullptr);
  EXPECT_EQ(e.system<Bell>(), nullptr);
  auto& cuckoo = e.addSystem(std::make_unique<CuckooClock>());
  EXPECT_EQ(e.system<Clock>(), &cuckoo) << "an answer kept from before the system came";
  EXPECT_EQ(e.system<CuckooClock>(), &cuckoo);
  EXPECT_EQ(e.system<Bell>(), nullptr);
  // An exact Clock does not displace the CuckooClock: a derived system added earlier still answers
  // for its base type.
  auto& plain = e.addSystem(std::make_unique<Clock>());
  auto& bell = e.addSystem(std::make_unique<Bell>());
  EXPECT_EQ(e.system<Clock>(), &cuckoo) << "the first system of the type, in the order added";
  EXPECT_EQ(e.system<Bell>(), &bell);
  EXPECT_EQ(plain.hands(), 2);
  // Another engine keeps its own answers.
  Engine other;
  EXPECT_EQ(other.system<Clock>(), nullptr);
  EXPECT_EQ(e.system<Clock>()->hands(), 3);
}

}  // namespace
