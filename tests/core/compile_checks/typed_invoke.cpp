// Delayed calls named by member, compiled once per CARPARK_CASE by tests/core/compile_checks.cmake:
// case 0 must compile; every other case is a mistake that must not.
#include "engine/core/Component.h"

namespace {

class Target : public engine::Component {
  CARPARK_COMPONENT(Target)
  CARPARK_OPERATIONS(Target, Ping, PingArg, (quiet, "Loud"))
 public:
  void Ping() {}
  void PingArg(int) {}
  void quiet() {}
  void notListed() {}
};

class Bare : public engine::Component {
  CARPARK_COMPONENT(Bare)
 public:
  void Ping() {}
};

[[maybe_unused]] void schedule(Target& t, Bare& b) {
  (void)b;
#if CARPARK_CASE == 0
  t.Invoke<&Target::Ping>(1.0f);
  t.Invoke<&Target::PingArg>(1.0f, 2);
  t.Invoke<&Target::quiet>(1.0f);
#elif CARPARK_CASE == 1
  t.Invoke<&Target::Pong>(1.0f);  // no such member
#elif CARPARK_CASE == 2
  t.Invoke<&Target::notListed>(1.0f);  // a member, but not an operation
#elif CARPARK_CASE == 3
  b.Invoke<&Bare::Ping>(1.0f);  // a class without operations
#elif CARPARK_CASE == 4
  t.Invoke<&Target::PingArg>(1.0f);  // the operation takes an int
#elif CARPARK_CASE == 5
  t.Invoke<&Target::Ping>(1.0f, 2);  // the operation takes none
#endif
}

}  // namespace
