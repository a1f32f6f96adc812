/*
 * Keeps components in one list per concrete class and answers lookups by name or by type. A class
 * gets its number in classes_ on its first add() and keeps it, so byType_, byName_ and the queries
 * can store plain numbers. A typed query remembers which classes its cast accepts, and add() tests
 * a new class against the queries already asked.
 */
#include "engine/core/InstanceIndex.h"

#include <typeinfo>

#include "engine/core/Component.h"

namespace engine {

size_t detail::nextTypeSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

Component* InstanceIndex::ClassList::first() const {
  for (size_t i = front; i < members.size(); ++i)
    if (Component* c = members[i]; c && !c->gameObject().destroyed()) return c;
  return nullptr;
}

size_t InstanceIndex::classOf(Component& c) {
  auto [it, added] = byType_.try_emplace(std::type_index(typeid(c)), classes_.size());
  if (added) {
    classes_.emplace_back();
    // The key is a view, not a copy, so the text from className() must outlive the index.
    byName_.emplace(std::string_view(c.className()), it->second);
  }
  return it->second;
}

void InstanceIndex::tryClass(Query& q, size_t k, Component& sample) {
  if (q.tested.size() <= k) q.tested.resize(classes_.size(), false);
  if (q.tested[k]) return;
  q.tested[k] = true;
  if (!q.cast(sample)) return;
  // Keep the classes in the order they first appeared, whatever order they were tried in.
  auto at = q.classes.begin();
  while (at != q.classes.end() && *at < k) ++at;
  q.classes.insert(at, k);
}

void InstanceIndex::add(Component& c) {
  size_t k = classOf(c);
  // Taken after classOf(), which may grow classes_ and move its lists.
  ClassList& list = classes_[k];
  c.instanceIndex_ = static_cast<int>(list.members.size());
  list.members.push_back(&c);
  for (Query& q : queries_)
    if (q.cast) tryClass(q, k, c);
}

void InstanceIndex::remove(Component& c) {
  if (c.instanceIndex_ < 0) return;
  // typeid must see the same class as in add(), so remove() has to be called before the
  // component's destructor starts.
  auto it = byType_.find(std::type_index(typeid(c)));
  if (it == byType_.end()) return;
  ClassList& list = classes_[it->second];
  size_t i = static_cast<size_t>(c.instanceIndex_);
  c.instanceIndex_ = -1;
  if (i >= list.members.size() || list.members[i] != &c) return;
  list.members[i] = nullptr;
  ++list.holes;
  while (list.front < list.members.size() && !list.members[list.front]) ++list.front;
  // Squeezing keeps the order and renumbers the members: two holes among four leave two, numbered
  // 0 and 1.
  if (list.holes * 2 < list.members.size()) return;
  size_t kept = 0;
  for (Component* m : list.members)
    if (m) {
      m->instanceIndex_ = static_cast<int>(kept);
      list.members[kept++] = m;
    }
  list.members.resize(kept);
  list.front = 0;
  list.holes = 0;
}

Component* InstanceIndex::first(std::string_view className) const {
  auto [from, to] = byName_.equal_range(className);
  Component* found = nullptr;
  size_t foundClass = 0;
  // Two classes may share a name (test helpers in different files): the one seen first wins.
  for (auto it = from; it != to; ++it)
    if (Component* c = classes_[it->second].first(); c && (!found || it->second < foundClass)) {
      found = c;
      foundClass = it->second;
    }
  return found;
}

void* InstanceIndex::first(size_t slot, Cast cast) {
  if (queries_.size() <= slot) queries_.resize(slot + 1);
  Query& q = queries_[slot];
  if (!q.cast) {
    q.cast = cast;
    // Testing needs an instance, so a class with none to offer now is left for add() to try.
    for (size_t k = 0; k < classes_.size(); ++k)
      if (Component* sample = classes_[k].first()) tryClass(q, k, *sample);
  }
  for (size_t k : q.classes)
    if (Component* c = classes_[k].first()) return q.cast(*c);
  return nullptr;
}

}  // namespace engine
