#pragma once
// A report that several handlers subscribe to. Each subscription names its owner; once the owner
// is gone its handler is skipped, so a report queued for a destroyed object never reaches it.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine::adsdk {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // Adds a handler; every call adds one more (there is no de-duplication).
  void subscribe(std::weak_ptr<const void> owner, Handler fn) {
    prune();
    slots_.push_back({std::move(owner), std::move(fn)});
  }

  // Runs the handlers of live owners in subscription order. A handler subscribed while the
  // report runs waits for the next one.
  void emit(Args... args) const {
    std::vector<Slot> snapshot = slots_;
    for (const Slot& s : snapshot)
      if (!s.owner.expired() && s.fn) s.fn(args...);
  }

  // Subscriptions whose owner is still alive.
  size_t size() const {
    size_t n = 0;
    for (const Slot& s : slots_)
      if (!s.owner.expired()) ++n;
    return n;
  }

 private:
  struct Slot {
    std::weak_ptr<const void> owner;
    Handler fn;
  };
  void prune() {
    std::erase_if(slots_, [](const Slot& s) { return s.owner.expired(); });
  }
  std::vector<Slot> slots_;
};

}  // namespace engine::adsdk
