#pragma once
// The components that exist (added to an object of a loaded scene and not yet destroyed), listed
// by class as they come and go, so that finding the live instance of a class, by type or by name,
// costs the same however many objects the scenes hold. Also the small numbers that give each C++
// type asked about its slot in these lists and in the engine's typed system slots.
#include <atomic>
#include <cstddef>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;

namespace detail {
size_t nextTypeSlot();
// A number of its own for each type asked about, the same for every engine.
template <class T>
size_t typeSlot() {
  static const size_t slot = nextTypeSlot();
  return slot;
}
}  // namespace detail

class InstanceIndex {
 public:
  // The component as the asked type, or null when it is not one (a dynamic_cast).
  using Cast = void* (*)(Component&);

  void add(Component& c);
  void remove(Component& c);

  // The oldest component of the class named `className` whose object is not being destroyed.
  Component* first(std::string_view className) const;
  // The oldest such component that `cast` accepts, cast; `slot` is the asked type's typeSlot.
  // Which classes the type accepts is worked out once per class and type.
  void* first(size_t slot, Cast cast);

 private:
  // The members of one class in the order they were added; a removed member leaves a hole that
  // is squeezed out once holes are half the list.
  struct ClassList {
    std::vector<Component*> members;
    size_t front = 0;  // no member before this index
    size_t holes = 0;
    Component* first() const;
  };
  // The classes a type asked about accepts, in the order the classes first appeared.
  struct Query {
    Cast cast = nullptr;
    std::vector<size_t> classes;
    std::vector<bool> tested;  // by class: already tried against this type
  };
  size_t classOf(Component& c);
  void tryClass(Query& q, size_t k, Component& sample);

  std::vector<ClassList> classes_;
  std::unordered_map<std::type_index, size_t> byType_;
  std::unordered_multimap<std::string_view, size_t> byName_;
  std::vector<Query> queries_;  // by type slot; cast null: never asked
};

}  // namespace engine
