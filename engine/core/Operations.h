#pragma once
// Public operations of a component class, by name. One table per class serves delayed calls,
// button bindings in scene data and the script driver.
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class Component;

struct OpEntry {
  const char* name;
  void (*call)(Component&, int);
  bool takesInt;
};

struct OpTable {
  const char* className;
  std::span<const OpEntry> entries;
  const OpEntry* find(std::string_view name) const {
    for (const OpEntry& e : entries)
      if (name == e.name) return &e;
    return nullptr;
  }
};

// Thrown when a binding or a delayed call names an operation its class does not have.
struct UnknownOperation : std::runtime_error {
  using std::runtime_error::runtime_error;
};

namespace detail {
template <class T>
struct MemberOf;
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...)> {
  using type = C;
};
}  // namespace detail

// op<&Cls::Member>("Member") for void(), op<&Cls::Member>("Member") for void(int) too.
template <auto M>
constexpr OpEntry op(const char* name) {
  using C = typename detail::MemberOf<decltype(M)>::type;
  if constexpr (requires(C& c) { (c.*M)(); }) {
    return {name, [](Component& c, int) { (static_cast<C&>(c).*M)(); }, false};
  } else {
    return {name, [](Component& c, int a) { (static_cast<C&>(c).*M)(a); }, true};
  }
}

}  // namespace engine

// Declares a component class's name and operation table; define the table in the .cpp with
// CARPARK_OPERATIONS(Class, op<&Class::A>("A"), ...).
#define CARPARK_COMPONENT(Class)                                            \
 public:                                                                    \
  static constexpr const char* kClassName = #Class;                         \
  const char* className() const override { return kClassName; }            \
  const ::engine::OpTable& operations() const override;                    \
                                                                            \
 private:

#define CARPARK_OPERATIONS(Class, ...)                                      \
  const ::engine::OpTable& Class::operations() const {                     \
    using ::engine::op;                                                     \
    static const ::engine::OpEntry entries[] = {__VA_ARGS__};               \
    static const ::engine::OpTable table{#Class, entries};                  \
    return table;                                                           \
  }

#define CARPARK_NO_OPERATIONS(Class)                                        \
  const ::engine::OpTable& Class::operations() const {                     \
    static const ::engine::OpTable table{#Class, {}};                       \
    return table;                                                           \
  }
