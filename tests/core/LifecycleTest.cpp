// Lifecycle order of component hooks, recorded by a probe component.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Drives a real Engine through ticks of one 60 fps frame and compares what components see with
// exact expected lists. A Probe adds one "id:event" entry per call through the file-wide gRecord
// pointer into the record of the current Fixture, so one Fixture at a time can record. The Fixture
// sets that pointer before it loads scene 0, which catches hooks that run during the load. Tests
// then change objects, advance with frames() and read the record with take(). Tests on time,
// hierarchy versions and transforms compare engine counters instead, since those changes leave no
// entry in the record.
constexpr int64_t kFrame = 16'666'667;  // 60 fps

std::vector<std::string>* gRecord = nullptr;

class Probe : public Component {
  CARPARK_COMPONENT(Probe)
  CARPARK_OPERATIONS(Probe, Ping, PingArg)
 public:
  explicit Probe(std::string id = "p") : id_(std::move(id)) {}
  // Let a test act from inside a hook, where the engine is in the middle of its walk over
  // components. Both are called after the hook's own entry is recorded, so whatever they cause
  // appears behind it.
  std::function<void(Probe&)> onStartDo, onUpdateDo;
  // Silences only step, update and late, so that long runs leave short records. The other entries
  // are still written, and onUpdateDo still runs.
  bool recordFrames = true;

  void onCreate() override { rec("created"); }
  void onEnable() override { rec("enabled"); }
  void onDisable() override { rec("disabled"); }
  void onStart() override {
    rec("started");
    if (onStartDo) onStartDo(*this);
  }
  void onDestroy() override { rec("destroyed"); }
  void fixedUpdate() override {
    if (recordFrames) rec("step");
  }
  void update() override {
    if (recordFrames) rec("update");
    if (onUpdateDo) onUpdateDo(*this);
  }
  void lateUpdate() override {
    if (recordFrames) rec("late");
  }
  void Ping() { rec("Ping"); }
  void PingArg(int a) { rec("Ping" + std::to_string(a)); }

  // The text is taken by value because the routine outlives the call: the coroutine keeps its own
  // copy while suspended, where a reference could dangle.
  Routine waitThenMark(float seconds, std::string mark) {
    co_await WaitForSeconds(seconds);
    rec(mark);
  }
  // Holds the flag by shared_ptr, so it stays valid for as long as the suspended routine may still
  // test it, whatever the test does with its own copy.
  Routine waitForFlag(std::shared_ptr<bool> flag) {
    auto raised = [flag] { return *flag; };
    co_await WaitUntil(raised);
    rec("flag");
  }
  Routine atEndOfFrame() {
    co_await WaitForEndOfFrame{};
    rec("end of frame");
  }
  // Has no end of its own, so the ticks stop only when the engine drops the routine. The first
  // tick comes before the first suspension.
  Routine everyFrame() {
    for (;;) {
      rec("tick");
      co_await NextFrame{};
    }
  }

 private:
  // With the id "b", an update is written as "b:update", which lets one record show the order
  // between several probes. Without a current Fixture the call does nothing.
  void rec(const std::string& what) {
    if (gRecord) gRecord->push_back(id_ + ":" + what);
  }
  std::string id_;
};
struct Fixture {
  Engine engine;
  std::vector<std::string> record;
  Scene* scene = nullptr;
  // The record is hooked up before the load because created and enabled hooks of the built objects
  // run within loadSceneNow. An empty build gives an empty scene.
  explicit Fixture(const std::function<void(Scene&)>& build = {}) {
    gRecord = &record;
    // Captures a copy of build: the engine keeps this callback, while the parameter may refer to a
    // temporary that is gone once the constructor returns.
    engine.registerScene(0, "test", [build](Scene& s) {
      if (build) build(s);
    });
    // A second scene for the tests that change scenes; its one named object shows that the load
    // took place.
    engine.registerScene(1, "other", [](Scene& s) { s.create("OtherRoot"); });
    engine.loadSceneNow(0);
    scene = engine.activeScene();
  }
  // Runs before the members are destroyed, and record goes before engine because it is declared
  // after it. Probes torn down with the engine would otherwise write into a dead vector.
  ~Fixture() { gRecord = nullptr; }
  // 60 ticks give 1,000,000,020 ns, just over one second. With kFrame rounded down they would give
  // 999,999,960 ns, and work due after one second would need a 61st frame.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.tick(kFrame);
  }
  // Returns the entries since the last call and empties the same vector, so gRecord stays valid
  // and the next comparison starts fresh.
  std::vector<std::string> take() {
    auto r = record;
    record.clear();
    return r;
  }
};

using Rec = std::vector<std::string>;

}  // namespace

TEST(Lifecycle, OrderOfHooksInAFrame) {
  Fixture f([](Scene& s) { s.create("A").add<Probe>(); });
  EXPECT_EQ(f.take(), (Rec{"p:created", "p:enabled"}));  // hooks run once the build ends
  f.frames(1);                                           // 16.7 ms: no physics step yet
  EXPECT_EQ(f.take(), (Rec{"p:started", "p:update", "p:late"}));
  f.frames(1);  // 33.3 ms: one step of 20 ms is due
  EXPECT_EQ(f.take(), (Rec{"p:step", "p:update", "p:late"}));
}

TEST(Lifecycle, Cases) {
  struct Case {
    const char* name;
    std::function<void(Fixture&)> act;
    Rec expected;
  };
  const std::vector<Case> cases = {
      {"created on an inactive object, then activated",
       [](Fixture& f) {
         GameObject& o = f.engine.createObject("X");
         // Must come before add: a component added to an active object would get its created hook
         // too early for this case.
         o.setActive(false);
         auto& p = o.add<Probe>();
         p.recordFrames = false;
         f.frames(1);
         // A marker among the hook entries. As it comes first in the expected list, it proves that
         // the frame before it ran no hook at all.
         f.record.push_back("activate");
         o.setActive(true);
         f.frames(1);
       },
       {"activate", "p:created", "p:enabled", "p:started"}},
      {"a child of an inactive parent waits for the parent",
       [](Fixture& f) {
         GameObject& parent = f.engine.createObject("Parent");
         parent.setActive(false);
         GameObject& child = parent.createChild("Child");
         child.add<Probe>().recordFrames = false;
         child.setActive(true);
         f.record.push_back("parent on");
         // No frame follows, so the expected created and enabled entries show that both hooks run
         // within setActive itself, while started waits for a frame.
         parent.setActive(true);
       },
       {"parent on", "p:created", "p:enabled"}},
      {"deactivated and reactivated in one frame",
       [](Fixture& f) {
         GameObject& o = f.engine.createObject("X");
         o.add<Probe>().recordFrames = false;
         f.frames(1);
         o.setActive(false);
         // The pair is not cancelled out: both disabled and enabled are recorded. The frame after
         // it shows that neither created nor started comes a second time.
         o.setActive(true);
         f.frames(1);
       },
       {"p:created", "p:enabled", "p:started", "p:disabled", "p:enabled"}},
      {"destroyed during its own per-frame call",
       [](Fixture& f) {
         GameObject& o = f.engine.createObject("X");
         auto& p = o.add<Probe>();
         p.onUpdateDo = [](Probe& self) { self.Destroy(self.gameObject()); };
         // The list has no p:late, so the object already misses the late walk of the frame that
         // destroyed it. A second frame would add p:step and p:update if it were still alive.
         f.frames(2);
         EXPECT_EQ(f.engine.find("X"), nullptr);
       },
       {"p:created", "p:enabled", "p:started", "p:update", "p:disabled", "p:destroyed"}},
      {"a component added during another's start starts in the same frame",
       [](Fixture& f) {
         GameObject& o = f.engine.createObject("X");
         auto& a = o.add<Probe>("a");
         a.recordFrames = false;
         // Probe b keeps its frame entries on, to show that it gets not only its start but also
         // update and late in this same frame.
         a.onStartDo = [](Probe& self) { self.gameObject().add<Probe>("b"); };
         f.frames(1);
       },
       {"a:created", "a:enabled", "a:started", "b:created", "b:enabled", "b:started", "b:update", "b:late"}},
      {"torn down before its first frame it never starts, and the queue goes on",
       [](Fixture& f) {
         f.engine.createObject("X").add<Probe>("a").recordFrames = false;
         f.engine.loadSceneNow(1);  // tears X down with its start still queued
         f.engine.createObject("Y").add<Probe>("b").recordFrames = false;
         f.frames(1);
       },
       {"a:created", "a:enabled", "a:disabled", "a:destroyed", "b:created", "b:enabled", "b:started"}},
      {"a delayed call runs while its object is inactive",
       [](Fixture& f) {
         GameObject& o = f.engine.createObject("X");
         auto& p = o.add<Probe>();
         p.recordFrames = false;
         // Due after 0.5 s, which 30 frames reach (500,000,010 ns); the 31st is spare. The object
         // is switched off before its first frame, so the list has no p:started although the call
         // still runs.
         p.Invoke("PingArg", 0.5f, 7);
         o.setActive(false);
         f.frames(31);
       },
       {"p:created", "p:enabled", "p:disabled", "p:Ping7"}},
      {"a delayed call ends when its component is destroyed",
       [](Fixture& f) {
         GameObject& o = f.engine.createObject("X");
         auto& p = o.add<Probe>();
         p.recordFrames = false;
         p.Invoke("Ping", 0.5f);
         f.frames(1);
         f.engine.destroy(o);
         // A full second, twice the delay, so a call that had survived would have shown up as
         // p:Ping. The pending count then shows that its entry is gone too, not just silent.
         f.frames(60);
         EXPECT_EQ(f.engine.pendingInvokes(), 0u);
       },
       {"p:created", "p:enabled", "p:started", "p:disabled", "p:destroyed"}},
      {"a routine stops when its object is deactivated",
       [](Fixture& f) {
         GameObject& o = f.engine.createObject("X");
         auto& p = o.add<Probe>();
         p.recordFrames = false;
         // Runs the routine up to its first wait at once, hence a p:tick before p:started. In the
         // first frame the start comes before the routine resumes.
         p.StartCoroutine(p.everyFrame());
         f.frames(2);
         o.setActive(false);
         f.frames(3);
         // Activating the object again does not revive the routine: the two frames that follow add
         // no tick after p:enabled.
         o.setActive(true);
         f.frames(2);
       },
       {"p:created", "p:enabled", "p:tick", "p:started", "p:tick", "p:tick", "p:disabled", "p:enabled"}},
      {"a scene load at frame end keeps the objects marked to survive",
       [](Fixture& f) {
         GameObject& keep = f.engine.createObject("Keep");
         keep.add<Probe>("keep").recordFrames = false;
         keep.dontDestroyOnLoad();
         f.engine.createObject("Gone").add<Probe>("gone").recordFrames = false;
         f.frames(1);
         // Only asks for the load. The frame that follows still runs with the old scene and
         // switches at its end, unlike loadSceneNow, which switches within the call.
         f.engine.loadScene(1);
         EXPECT_EQ(f.engine.activeSceneIndex(), 0);  // not before the frame ends
         f.frames(1);
         EXPECT_EQ(f.engine.activeSceneIndex(), 1);
         EXPECT_NE(f.engine.find("Keep"), nullptr);
         EXPECT_EQ(f.engine.find("Gone"), nullptr);
         EXPECT_NE(f.engine.find("OtherRoot"), nullptr);
       },
       {"keep:created", "keep:enabled", "gone:created", "gone:enabled", "keep:started", "gone:started", "gone:disabled",
        "gone:destroyed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.record.clear();
    c.act(f);
    EXPECT_EQ(f.take(), c.expected);
  }
}

TEST(Lifecycle, WaitsFollowTheTimeScale) {
  // A 1 s wait and a 1 s delayed call end after 60 frames at scale 1, 30 at 2, never at 0.
  struct Case {
    float scale;
    int framesToFinish;  // -1: never
  };
  for (Case c : {Case{1.0f, 60}, Case{2.0f, 30}, Case{0.0f, -1}}) {
    SCOPED_TRACE(c.scale);
    Fixture f;
    GameObject& o = f.engine.createObject("X");
    auto& p = o.add<Probe>();
    p.recordFrames = false;
    // Gets the start hook out of the way before the record is cleared; p:started would otherwise
    // count as one of the two entries the loop waits for.
    f.frames(1);
    f.engine.time().timeScale = c.scale;
    p.StartCoroutine(p.waitThenMark(1.0f, "waited"));
    p.Invoke("Ping", 1.0f);
    f.record.clear();
    int frames = 0;
    // Ends once both the delayed call and the routine have reported. The limit of 200 frames is
    // over three seconds of real time, enough to show that at scale 0 neither comes due.
    while (f.record.size() < 2 && frames < 200) {
      f.frames(1);
      ++frames;
    }
    if (c.framesToFinish < 0) {
      EXPECT_TRUE(f.record.empty());
    } else {
      EXPECT_EQ(frames, c.framesToFinish);
      // The routine was started before the call was scheduled, so this order comes from the
      // frame's phases and not from the order of the requests.
      EXPECT_EQ(f.record, (Rec{"p:Ping", "p:waited"}));  // delayed calls before routines
    }
  }
}

TEST(Lifecycle, FixedStepsFollowScaledTime) {
  Fixture f;
  f.frames(60);
  EXPECT_EQ(f.engine.time().fixedSteps, 50);  // 1 s of 0.02 s steps
  f.engine.time().timeScale = 0;
  f.frames(60);
  EXPECT_EQ(f.engine.time().fixedSteps, 50);
  f.engine.time().timeScale = 2;
  f.frames(60);
  // One real second at scale 2 is two seconds of game time, so 100 steps join the 50 from before;
  // the second at scale 0 added none.
  EXPECT_EQ(f.engine.time().fixedSteps, 150);
}

TEST(Lifecycle, ALongFrameIsClampedAndItsDueWorkRunsInOrder) {
  Fixture f;
  auto& p = f.engine.createObject("X").add<Probe>();
  p.recordFrames = false;
  f.frames(1);
  // Scheduled out of order on purpose: the calls must run by due time, 0.1 s before 0.3 s, though
  // all three come due within the one long frame.
  p.Invoke("PingArg", 0.3f, 3);
  p.Invoke("PingArg", 0.1f, 1);
  p.Invoke("PingArg", 0.1f, 2);  // due with the one before: the one scheduled first runs first
  p.onUpdateDo = [](Probe& self) {
    self.onUpdateDo = nullptr;
    self.StartCoroutine(self.atEndOfFrame());
  };
  const int64_t stepsBefore = f.engine.time().fixedSteps;
  const int64_t scaledBefore = f.engine.time().scaledNs;
  f.record.clear();
  f.engine.tick(2 * Time::kNsPerSecond);  // a stall of 2 s counts as 1/3 s of game time
  // The two clocks part here: scaled time advances by the clamped frame, while realNs below takes
  // the full two seconds.
  EXPECT_EQ(f.engine.time().scaledNs - scaledBefore, Time::kMaxFrameNs);
  // 1/3 s plus the 16.7 ms banked by the first frame: 17 steps of 0.02 s, 10 ms left over
  EXPECT_EQ(f.engine.time().fixedSteps - stepsBefore, 17);
  // Exact to the nanosecond: 16,666,667 banked plus a clamped frame of 333,333,333 make
  // 350,000,000, and 17 steps take 340,000,000 of it.
  EXPECT_EQ(f.engine.time().fixedAccumulatorNs, 10'000'000);
  EXPECT_EQ(f.engine.time().realNs, kFrame + 2 * Time::kNsPerSecond);
  EXPECT_EQ(f.take(), (Rec{"p:Ping1", "p:Ping2", "p:Ping3", "p:end of frame"}));
}

TEST(Lifecycle, PausedEngineRunsNoFrames) {
  Fixture f;
  auto& p = f.engine.createObject("X").add<Probe>();
  p.Invoke("Ping", 0.1f);
  f.engine.setPaused(true);
  // Half a second of ticks, five times the delay. None of it may count, or the call would come due
  // early after the pause.
  f.frames(30);
  EXPECT_EQ(f.engine.time().frameCount, 0);
  EXPECT_EQ(f.engine.time().scaledNs, 0);
  f.engine.setPaused(false);
  // Six frames come to 100,000,002 ns, barely past the delay of 0.1 s; the seventh leaves room for
  // rounding.
  f.frames(7);
  EXPECT_EQ(f.record.back(), "p:late");
  EXPECT_NE(std::find(f.record.begin(), f.record.end(), "p:Ping"), f.record.end());
}

TEST(Operations, UnknownNameIsAnError) {
  Fixture f;
  auto& p = f.engine.createObject("X").add<Probe>();
  // The name is checked when the call is scheduled: the exception comes from Invoke itself, with
  // no frame run.
  EXPECT_THROW(p.Invoke("NoSuchOp", 1.0f), UnknownOperation);
  EXPECT_EQ(p.operations().find("Ping")->takesInt, false);
  EXPECT_EQ(p.operations().find("PingArg")->takesInt, true);
}

TEST(Finding, ByNameTagAndLiveInstance) {
  Fixture f([](Scene& s) {
    GameObject& a = s.create("Root");
    // Shares its name with the later sibling and comes first, so a search that ignored the active
    // state would return this one.
    GameObject& hidden = a.createChild("Target");
    hidden.setActive(false);
    hidden.setTag("Fail");
    GameObject& shown = a.createChild("Target");
    shown.setTag("car");
    shown.add<Probe>();
  });
  GameObject* t = f.engine.find("Target");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->activeInHierarchy());
  EXPECT_EQ(f.engine.findWithTag("Fail"), nullptr);  // only among active objects
  EXPECT_NE(f.engine.findWithTag("car"), nullptr);
  t->setActive(false);
  EXPECT_EQ(f.engine.find("Target"), nullptr);
  // Both objects named Target are inactive by now, and findAny still returns one. Which of the two
  // is left open.
  EXPECT_NE(f.engine.findAny("Target"), nullptr);
  EXPECT_EQ(f.engine.liveInstance<Probe>(), t->get<Probe>());  // whatever its active state
  EXPECT_EQ(f.engine.liveInstance("Probe"), t->get<Probe>());
}

TEST(Lifecycle, WaitUntilResumesInTheFrameAfterTheConditionHolds) {
  Fixture f;
  auto& p = f.engine.createObject("X").add<Probe>();
  p.recordFrames = false;
  auto flag = std::make_shared<bool>(false);
  p.StartCoroutine(p.waitForFlag(flag));
  f.frames(5);
  f.record.clear();
  *flag = true;
  // The routine has found the flag down for five frames; one frame after it is raised is enough to
  // resume and finish it, and a finished routine no longer counts in hasRoutines.
  f.frames(1);
  EXPECT_EQ(f.take(), (Rec{"p:flag"}));
  EXPECT_FALSE(p.hasRoutines());
}

// Lists of objects found by walking the scenes are kept until the hierarchy version moves: every
// change to which objects and components are there and live must move it, and moving or turning
// an object, or a frame with nothing changed, must not.
TEST(Lifecycle, TheHierarchyVersionMovesWithEveryChangeOfObjectsAndComponentsOnly) {
  struct Case {
    const char* name;
    // Gets a, a root object, and b, its child, which carries a Probe.
    std::function<void(Fixture&, GameObject& a, GameObject& b)> act;
    bool moves;
  };
  const std::vector<Case> cases = {
      {"a root object created", [](Fixture& f, GameObject&, GameObject&) { f.engine.createObject("New"); }, true},
      {"a child created", [](Fixture&, GameObject& a, GameObject&) { a.createChild("Kid"); }, true},
      {"an object deactivated", [](Fixture&, GameObject& a, GameObject&) { a.setActive(false); }, true},
      {"a parent activated again",
       [](Fixture& f, GameObject& a, GameObject&) {
         a.setActive(false);
         f.frames(1);
         // Switching off moves the version as well, so the comparison after the case would pass
         // even if activation did nothing. This reading, taken after the switch-off has settled,
         // tests the activation alone.
         const uint64_t v = f.engine.hierarchyVersion();
         a.setActive(true);
         EXPECT_NE(f.engine.hierarchyVersion(), v);
       },
       true},
      {"reparented", [](Fixture&, GameObject&, GameObject& b) { b.setParent(nullptr); }, true},
      {"destroyed", [](Fixture& f, GameObject&, GameObject& b) { f.engine.destroy(b); }, true},
      {"a component added", [](Fixture&, GameObject& a, GameObject&) { a.add<Probe>("q"); }, true},
      {"a component disabled", [](Fixture&, GameObject&, GameObject& b) { b.get<Probe>()->setEnabled(false); }, true},
      {"another scene loaded", [](Fixture& f, GameObject&, GameObject&) { f.engine.loadSceneNow(1); }, true},
      {"moved, turned and scaled",
       [](Fixture&, GameObject& a, GameObject& b) {
         a.transform().setPosition({1, 2, 3});
         b.transform().setLocalRotation(Quat::euler({0, 30, 0}));
         b.transform().setLocalScale({2, 2, 2});
       },
       false},
      {"frames with nothing changed", [](Fixture& f, GameObject&, GameObject&) { f.frames(3); }, false},
      {"set active as it already is", [](Fixture&, GameObject& a, GameObject&) { a.setActive(true); }, false},
  };
  for (const Case& c : cases) {
    Fixture f([](Scene& s) {
      GameObject& a = s.create("A");
      a.createChild("B").add<Probe>().recordFrames = false;
    });
    // Lets the start of the new Probe pass before the version is read, so that nothing left over
    // from the setup counts as a change.
    f.frames(1);
    GameObject& a = *f.engine.find("A");
    GameObject& b = *a.findChild("B");
    const uint64_t before = f.engine.hierarchyVersion();
    c.act(f, a, b);
    // Changes that the engine applies only during a frame are included this way. The cases that
    // expect no move also prove that an ordinary frame adds none.
    f.frames(1);
    EXPECT_EQ(f.engine.hierarchyVersion() != before, c.moves) << c.name;
  }
}

// The frame loop passes over hooks a class leaves as the empty defaults; a class overriding only
// one hook still gets it every frame or step, and so does a subclass that inherits the override.
namespace {
struct LateOnly : Component {
  CARPARK_COMPONENT(LateOnly)
 public:
  int late = 0;
  void lateUpdate() override { ++late; }
};
struct StepOnly : Component {
  CARPARK_COMPONENT(StepOnly)
 public:
  int steps = 0;
  void fixedUpdate() override { ++steps; }
};
// Declares no hook itself, so looking only at a class's own members would wrongly pass it over.
struct InheritsStep : StepOnly {
  CARPARK_COMPONENT(InheritsStep)
};
}  // namespace

TEST(Lifecycle, HooksLeftAsTheDefaultsAreSkippedAndOverriddenOnesStillRunEveryTime) {
  Fixture f;
  auto& late = f.engine.createObject("L").add<LateOnly>();
  auto& step = f.engine.createObject("S").add<StepOnly>();
  auto& inherits = f.engine.createObject("I").add<InheritsStep>();
  f.frames(60);  // one second: 50 steps of 20 ms
  EXPECT_EQ(late.late, 60);
  EXPECT_EQ(step.steps, 50);
  EXPECT_EQ(inherits.steps, 50);
  // Switched off and on again, each keeps its hooks.
  late.setEnabled(false);
  f.frames(2);
  late.setEnabled(true);
  f.frames(3);
  // 60 frames before, none of the 2 while switched off, and 3 after: 63.
  EXPECT_EQ(late.late, 63);
}

// The frame loop walks only the components that have work in a hook; what changes during the walk
// (a component switched off, switched off and on again, added) meets the same calls in the same
// order as a walk over every live component.
TEST(Lifecycle, ChangesDuringTheUpdateWalkMeetTheCallsAWalkOverEveryComponentMakes) {
  struct Case {
    const char* name;
    std::function<void(Probe& a, Probe& b, Probe& c)> inA;  // what a's update does in the second frame
    Rec updates;                                            // the second and third frames' updates
  };
  const std::vector<Case> cases = {
      {"nothing changes", [](Probe&, Probe&, Probe&) {}, {"a", "b", "c", "a", "b", "c"}},
      {"b is switched off: passed over at once", [](Probe&, Probe& b, Probe&) { b.setEnabled(false); },
       {"a", "c", "a", "c"}},
      {"b is switched off and on again: it runs after c, at its new place",
       [](Probe&, Probe& b, Probe&) {
         b.setEnabled(false);
         b.setEnabled(true);
       },
       {"a", "c", "b", "a", "c", "b"}},
      {"c's object is switched off and on again, then b's",
       [](Probe&, Probe& b, Probe& c) {
         c.gameObject().setActive(false);
         c.gameObject().setActive(true);
         b.gameObject().setActive(false);
         b.gameObject().setActive(true);
       },
       {"a", "c", "b", "a", "c", "b"}},
      {"a new component on b's object starts in the next frame and runs last",
       [](Probe&, Probe& b, Probe&) { b.gameObject().add<Probe>("d"); }, {"a", "b", "c", "a", "b", "c", "d"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Fixture f;
    auto& a = f.engine.createObject("A").add<Probe>("a");
    auto& b = f.engine.createObject("B").add<Probe>("b");
    auto& c = f.engine.createObject("C").add<Probe>("c");
    // Starts all three in order of creation before the walk is disturbed. The callback is set only
    // afterwards, so its count of 1 means the second frame.
    f.frames(1);
    int frame = 0;
    a.onUpdateDo = [&](Probe& self) {
      if (++frame == 1) k.inA(self, b, c);
    };
    f.take();
    f.frames(2);
    Rec updates;
    // Keeps only entries that end in ":update", 7 characters, and cuts that off: "b:update"
    // becomes "b". Enabled, disabled, step and late entries drop out.
    for (const std::string& r : f.take())
      if (r.size() > 7 && r.compare(r.size() - 7, 7, ":update") == 0) updates.push_back(r.substr(0, r.size() - 7));
    EXPECT_EQ(updates, k.updates);
  }
}

// A transform's below version moves with every change of a transform under it, at any depth, and
// with nothing else: not its own changes, not those of its parents or of other trees.
TEST(Transforms, TheBelowVersionMovesWithEveryChangeUnderIt) {
  Fixture f;
  GameObject& root = f.engine.createObject("Root");
  GameObject& mid = root.createChild("Mid");
  GameObject& leaf = mid.createChild("Leaf");
  GameObject& other = f.engine.createObject("Other");
  const struct {
    const char* name;
    std::function<void()> change;
    // Turning the middle also carries the leaf along in the world, yet the leaf's flag is false:
    // what counts is a change made to a transform further down, not one inherited from above.
    bool root, mid, leaf;  // whose below version moves
  } cases[] = {
      {"the leaf moves", [&] { leaf.transform().setLocalPosition({1, 0, 0}); }, true, true, false},
      {"the middle turns", [&] { mid.transform().setLocalRotation(Quat::euler(0, 30, 0)); }, true, false, false},
      {"the root is scaled", [&] { root.transform().setLocalScale({2, 2, 2}); }, false, false, false},
      {"another tree moves", [&] { other.transform().setPosition({5, 0, 0}); }, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Read anew for each case, because the cases share one tree and their changes add up.
    const uint32_t r = root.transform().belowVersion(), m = mid.transform().belowVersion(),
                   l = leaf.transform().belowVersion();
    c.change();
    // Tests only whether the version differs, so a single change may move it by more than one.
    EXPECT_EQ(root.transform().belowVersion() != r, c.root);
    EXPECT_EQ(mid.transform().belowVersion() != m, c.mid);
    EXPECT_EQ(leaf.transform().belowVersion() != l, c.leaf);
  }
}
