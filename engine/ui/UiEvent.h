#pragma once
// A UI event (a click, a value change) bound to component operations by name, as scene data
// binds them, plus code listeners. A name the target's class does not have throws
// UnknownOperation at binding time, so a scene with a bad binding fails while it is built.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Operations.h"

namespace engine {

class Component;

class UiEvent {
 public:
  // Binds operation `name` of target. An operation taking an int gets 0.
  void bind(Component& target, std::string_view name);
  // Binds operation `name` of target with a fixed int argument; the operation must take one.
  void bind(Component& target, std::string_view name, int arg);
  void addListener(std::function<void()> fn);
  void clear();
  size_t bindingCount() const { return bindings_.size() + listeners_.size(); }

  // Calls the bindings in order, then the listeners.
  void invoke() const;

  struct Binding {
    Component* target;
    const OpEntry* op;
    int arg;
  };
  const std::vector<Binding>& bindings() const { return bindings_; }

 private:
  std::vector<Binding> bindings_;
  std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
