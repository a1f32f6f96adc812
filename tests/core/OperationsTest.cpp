// Operation lists: names given to data, and delayed calls named by member or by name.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Nanoseconds per tick, rounded up, so 30 frames come to just over 0.5 s and 10 frames to just
// under 0.17 s.
constexpr int64_t kFrame = 16'666'667;  // 60 fps

class Caller : public Component {
  CARPARK_COMPONENT(Caller)
  CARPARK_OPERATIONS(Caller, Ping, PingArg, Boom, (quiet, "Loud"), (explode, "Blast"))
 public:
  void Ping() { calls.push_back("Ping"); }
  void PingArg(int a) { calls.push_back("PingArg" + std::to_string(a)); }
  void Boom() { throw std::runtime_error("boom"); }
  void quiet() { calls.push_back("quiet"); }
  void explode() { throw std::runtime_error("blast"); }
  void notListed() { calls.push_back("notListed"); }
  std::vector<std::string> calls;
};

// A component with no operations needs no list at all.
class Plain : public Component {
  CARPARK_COMPONENT(Plain)
};

// The index is the place in the CARPARK_OPERATIONS list, counted from 0 and looked up by member:
// quiet is 3 although its listed name is "Loud".
static_assert(Caller::operationIndex<&Caller::Ping>() == 0);
static_assert(Caller::operationIndex<&Caller::quiet>() == 3);
static_assert(Caller::operationIndex<&Caller::notListed>() == -1);
// A member of another class gives -1 instead of failing to compile, so a typed call on the wrong
// component is left to be refused at run time.
static_assert(Plain::operationIndex<&Caller::Ping>() == -1);

// Both pointers are null until the scene's builder has run, and point at components that belong to
// the scene. The builder captures this, so a Rig has to stay where it was constructed.
struct Rig {
  Engine engine;
  Caller* caller = nullptr;
  Plain* plain = nullptr;
  Rig() {
    engine.log().setEcho(false);
    engine.registerScene(0, "ops", [this](Scene& s) {
      caller = &s.create("X").add<Caller>();
      plain = &s.create("Y").add<Plain>();
    });
    engine.loadSceneNow(0);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.tick(kFrame);
  }
};

TEST(Operations, TheListNamesEachOperationOnceWithItsArgument) {
  Rig r;
  const OpTable& ops = r.caller->operations();
  EXPECT_STREQ(ops.className, "Caller");
  struct Case {
    const char* name;
    bool listed, takesInt;
  } cases[] = {{"Ping", true, false},  {"PingArg", true, true}, {"Boom", true, false},     {"Loud", true, false},
               {"Blast", true, false}, {"quiet", false, false}, {"explode", false, false}, {"notListed", false, false}};
  for (const Case& c : cases) {
    const OpEntry* e = ops.find(c.name);
    ASSERT_EQ(e != nullptr, c.listed) << c.name;
    if (e) {
      EXPECT_EQ(e->takesInt, c.takesInt) << c.name;
    }
  }
  // Three plain names and two renamed ones; notListed adds no entry.
  EXPECT_EQ(ops.entries.size(), 5u);
  EXPECT_TRUE(r.plain->operations().entries.empty());
  EXPECT_THROW(r.plain->Invoke("Ping", 0.1f), UnknownOperation);
}

TEST(Operations, TypedAndNamedDelayedCallsRunInOneQueueByDueTime) {
  Rig r;
  Caller& c = *r.caller;
  c.Invoke<&Caller::PingArg>(0.3f, 3);
  c.Invoke("PingArg", 0.1f, 1);
  c.Invoke<&Caller::Ping>(0.1f);  // due with the one before: scheduled later, runs later
  c.Invoke<&Caller::quiet>(0.2f);
  c.Invoke("Loud", 0.25f);
  EXPECT_EQ(r.engine.pendingInvokes(), 5u);
  r.frames(30);
  // By due time: PingArg1 and Ping at 0.1 s in scheduling order, quiet at 0.2, quiet again at 0.25
  // through its name "Loud", then PingArg3 at 0.3, though it was scheduled first.
  EXPECT_EQ(c.calls, (std::vector<std::string>{"PingArg1", "Ping", "quiet", "quiet", "PingArg3"}));
  EXPECT_EQ(r.engine.pendingInvokes(), 0u);
}

TEST(Operations, ATypedCallIsRecordedUnderTheOperationsName) {
  // A failing operation is logged with the name it is recorded under, the name data knows.
  struct Case {
    void (*schedule)(Caller&);
    const char* logged;
  } cases[] = {{[](Caller& c) { c.Invoke<&Caller::Boom>(0.1f); }, "Exception in Caller.Boom on \"X\": boom"},
               {[](Caller& c) { c.Invoke<&Caller::explode>(0.1f); }, "Exception in Caller.Blast on \"X\": blast"},
               {[](Caller& c) { c.Invoke("Blast", 0.1f); }, "Exception in Caller.Blast on \"X\": blast"}};
  for (const Case& k : cases) {
    // A new engine for each case gives an empty log; the last two cases expect the same text, so a
    // shared log would let the second of them pass on the first one's line.
    Rig r;
    k.schedule(*r.caller);
    r.frames(10);
    EXPECT_TRUE(r.engine.log().contains(k.logged)) << k.logged;
  }
}

TEST(Operations, ATypedCallOnAComponentOfAnotherClassIsRefused) {
  Rig r;
  // The refusal comes when the call is scheduled, not when it falls due, so nothing enters the
  // queue.
  EXPECT_THROW(r.plain->Invoke<&Caller::Ping>(0.1f), UnknownOperation);
  EXPECT_EQ(r.engine.pendingInvokes(), 0u);
  r.frames(10);
  EXPECT_TRUE(r.caller->calls.empty());
}

}  // namespace
