#pragma once
// Routines: C++20 coroutines owned by a component, resumed by the engine between frames.
//   Routine WaitBefore() { co_await WaitForSeconds(0.5f); ... }
// They stop when their component is disabled or destroyed.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

class Engine;

class Routine;
namespace detail {
void stampWait(void* promise);
}

class Routine {
 public:
  enum class Wait { None, Seconds, NextFrame, EndOfFrame, Until };
  struct promise_type {
    Wait wait = Wait::None;
    int64_t dueNs = 0;  // scaled time at which a Seconds wait ends
    std::function<bool()> until;
    Engine* engine = nullptr;
    int64_t frame = 0;    // frame in which it last waited
    uint64_t serial = 0;  // order of waits, so a pass never resumes a wait made during it
    std::exception_ptr error;
    Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

// Wait for this many seconds of scaled game time.
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resume in the next frame, after that frame's delayed calls.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::Wait::NextFrame;
    detail::stampWait(&h.promise());
  }
  void await_resume() const noexcept {}
};

// Resume at the end of the current frame (after rendering).
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::Wait::EndOfFrame;
    detail::stampWait(&h.promise());
  }
  void await_resume() const noexcept {}
};

// Resume in the first frame in which the condition holds (checked once per frame). The condition
// must be a named callable: g++ 12 destroys a lambda temporary written inside a co_await
// expression twice, so `co_await WaitUntil([..] {..})` is refused at compile time.
//   auto done = [request] { return request->isDone(); };
//   co_await WaitUntil(done);
struct WaitUntil {
  std::function<bool()> condition;
  template <class F>
  explicit WaitUntil(F& c) : condition(c) {}
  template <class F>
  requires(!std::is_lvalue_reference_v<F>) WaitUntil(F&&)
  = delete;
  bool await_ready() const { return condition && condition(); }
  void await_suspend(Routine::Handle h) {
    h.promise().wait = Routine::Wait::Until;
    h.promise().until = std::move(condition);
    detail::stampWait(&h.promise());
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
