#pragma once
// Public operations of a component class. Each class that has operations lists them once, in its
// class body, with CARPARK_OPERATIONS; the list gives both the by-name table (delayed calls,
// button bindings in scene data, the script driver) and the compile-time check behind the typed
// delayed call `Invoke<&Class::Member>(delay)`.
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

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

// Two member pointers name the same member exactly when they are the same template argument;
// this avoids comparing member-function pointers in constant expressions.
template <auto>
struct MemberTag {};
template <auto A, auto B>
consteval bool sameMember() {
  return std::is_same_v<MemberTag<A>, MemberTag<B>>;
}
}  // namespace detail

// The table entry of member M, shown to data under `name`: a void() or a void(int) member.
template <auto M>
constexpr OpEntry op(const char* name) {
  using C = typename detail::MemberOf<decltype(M)>::type;
  if constexpr (requires(C & c) { (c.*M)(); }) {
    return {name, [](Component& c, int) { (static_cast<C&>(c).*M)(); }, false};
  } else {
    return {name, [](Component& c, int a) { (static_cast<C&>(c).*M)(a); }, true};
  }
}

}  // namespace engine

// --- Preprocessor helpers for the operation list ------------------------------------------------
// A list entry is either a member name (`OnComplete`, shown to data as "OnComplete") or a
// parenthesised member and name for the few operations that data knows by another name
// (`(play, "Play")`).

#define CARPARK_PP_CAT(a, b) CARPARK_PP_CAT_(a, b)
#define CARPARK_PP_CAT_(a, b) a##b
#define CARPARK_PP_SECOND(a, b, ...) b
#define CARPARK_PP_IS_PAREN(x) CARPARK_PP_IS_PAREN_CHECK(CARPARK_PP_IS_PAREN_PROBE x)
#define CARPARK_PP_IS_PAREN_PROBE(...) ~, 1
#define CARPARK_PP_IS_PAREN_CHECK(...) CARPARK_PP_SECOND(__VA_ARGS__, 0, ~)
#define CARPARK_PP_FIRST(a, ...) a
#define CARPARK_PP_REST(a, ...) __VA_ARGS__

// CARPARK_PP_FOR_EACH(m, ctx, a, b, c) gives m(ctx, a), m(ctx, b), m(ctx, c): up to 256 entries.
#define CARPARK_PP_FOR_EACH(m, ctx, ...) __VA_OPT__(CARPARK_PP_EXPAND(CARPARK_PP_FOR_EACH_(m, ctx, __VA_ARGS__)))
#define CARPARK_PP_FOR_EACH_(m, ctx, a, ...) \
  m(ctx, a) __VA_OPT__(, CARPARK_PP_FOR_EACH_AGAIN CARPARK_PP_PARENS(m, ctx, __VA_ARGS__))
#define CARPARK_PP_PARENS ()
#define CARPARK_PP_FOR_EACH_AGAIN() CARPARK_PP_FOR_EACH_
#define CARPARK_PP_EXPAND(...) CARPARK_PP_X3(CARPARK_PP_X3(CARPARK_PP_X3(CARPARK_PP_X3(__VA_ARGS__))))
#define CARPARK_PP_X3(...) CARPARK_PP_X2(CARPARK_PP_X2(CARPARK_PP_X2(CARPARK_PP_X2(__VA_ARGS__))))
#define CARPARK_PP_X2(...) CARPARK_PP_X1(CARPARK_PP_X1(CARPARK_PP_X1(CARPARK_PP_X1(__VA_ARGS__))))
#define CARPARK_PP_X1(...) __VA_ARGS__

// The member an entry names, and its table entry.
#define CARPARK_OP_MEMBER(x) CARPARK_PP_CAT(CARPARK_OP_MEMBER_, CARPARK_PP_IS_PAREN(x))(x)
#define CARPARK_OP_MEMBER_0(x) x
#define CARPARK_OP_MEMBER_1(x) CARPARK_PP_FIRST x
#define CARPARK_OP_NAME(x) CARPARK_PP_CAT(CARPARK_OP_NAME_, CARPARK_PP_IS_PAREN(x))(x)
#define CARPARK_OP_NAME_0(x) #x
#define CARPARK_OP_NAME_1(x) CARPARK_PP_REST x
#define CARPARK_OP_ENTRY(Class, x) ::engine::op<&Class::CARPARK_OP_MEMBER(x)>(CARPARK_OP_NAME(x))
#define CARPARK_OP_IS(Class, x) ::engine::detail::sameMember<M, &Class::CARPARK_OP_MEMBER(x)>()

// Declares a component class's name. Goes first in the class body.
#define CARPARK_COMPONENT(Class)                                \
 public:                                                        \
  static constexpr const char* kClassName = #Class;             \
  const char* className() const override { return kClassName; } \
                                                                \
 private:

// Lists a component class's operations, each once, in its class body after CARPARK_COMPONENT:
// CARPARK_OPERATIONS(Gamemanager, StartUp, OpenLevel, ...). A class without operations leaves it
// out. operationIndex<&Class::Member>() is the member's place in the list, or -1.
#define CARPARK_OPERATIONS(Class, ...)                                                                      \
 public:                                                                                                    \
  static const ::engine::OpTable& operationTable() {                                                        \
    static const ::engine::OpEntry entries[] = {CARPARK_PP_FOR_EACH(CARPARK_OP_ENTRY, Class, __VA_ARGS__)}; \
    static const ::engine::OpTable table{#Class, entries};                                                  \
    return table;                                                                                           \
  }                                                                                                         \
  const ::engine::OpTable& operations() const override { return operationTable(); }                         \
  template <auto M>                                                                                         \
  static consteval int operationIndex() {                                                                   \
    constexpr bool listed[] = {CARPARK_PP_FOR_EACH(CARPARK_OP_IS, Class, __VA_ARGS__)};                     \
    for (int i = 0; i < static_cast<int>(std::size(listed)); ++i)                                           \
      if (listed[i]) return i;                                                                              \
    return -1;                                                                                              \
  }                                                                                                         \
                                                                                                            \
 private:
