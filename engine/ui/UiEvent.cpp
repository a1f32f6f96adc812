/*
 * Resolves operation names to table entries when they are bound, so that invoke() only has to call
 * through stored pointers.
 */
#include "engine/ui/UiEvent.h"

#include <stdexcept>
#include <string>

#include "engine/core/Component.h"

namespace engine {

namespace {

const OpEntry& lookup(Component& target, std::string_view name) {
  const OpEntry* op = target.operations().find(name);
  if (!op)
    throw UnknownOperation(std::string("UI binding: ") + target.className() + " has no operation \"" +
                           std::string(name) + "\"");
  return *op;
}

}  // namespace

// The lookup throws before anything is stored, so a failed bind leaves the event unchanged. Target
// and entry are kept as plain pointers and must outlive the binding.
void UiEvent::bind(Component& target, std::string_view name) {
  bindings_.push_back({&target, &lookup(target, name), 0});
}

void UiEvent::bind(Component& target, std::string_view name, int arg) {
  const OpEntry& op = lookup(target, name);
  if (!op.takesInt)
    throw std::invalid_argument(std::string("UI binding: ") + target.className() + "." + op.name +
                                " takes no argument");
  bindings_.push_back({&target, &op, arg});
}

void UiEvent::addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }

void UiEvent::clear() {
  bindings_.clear();
  listeners_.clear();
}

// The size is read again each turn, so a binding added by a handler runs in this same pass. An
// exception from one call leaves the later ones uncalled.
void UiEvent::invoke() const {
  // By index: a handler may add bindings while this runs.
  for (size_t i = 0; i < bindings_.size(); ++i) bindings_[i].op->call(*bindings_[i].target, bindings_[i].arg);
  for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i]();
}

}  // namespace engine
