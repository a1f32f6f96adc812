/*
 * Keeps the list of enabled canvases in draw order and routes pointer events to the widgets under
 * them. A Down raycasts from the top canvas, climbs to a handler, records the press and delivers
 * the event; a Move or Up goes to the recorded object without a new raycast. Presses and the
 * selection are plain pointers to objects that may be gone, so stillThere() has to confirm them
 * before use.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

UiSystem::UiSystem(std::filesystem::path fontPath, std::filesystem::path fallbackPath)
    : fontPath_(std::move(fontPath)), fallbackPath_(std::move(fallbackPath)) {
  presses_.reserve(10);
  canvases_.reserve(8);
}

UiSystem::~UiSystem() = default;

const Font& UiSystem::defaultFont() {
  if (!font_) font_ = Font::withFallback(fontPath_, fallbackPath_);
  return *font_;
}

// Enabling a canvas twice lists it once. Removal needs no new scene order, since erasing keeps the
// others in sequence.
void UiSystem::canvasEnabled(Canvas& c) {
  if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
  orderDirty_ = true;
}

void UiSystem::canvasDisabled(Canvas& c) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &c), canvases_.end());
}

// Const because queries such as raycast() sort on demand. Until an engine is attached the flag
// stays set, and ties in sortingOrder keep the order in which canvases were enabled.
void UiSystem::sortCanvases() const {
  if (orderDirty_ && engine_) {
    // Scene order, found once per change of the set of canvases.
    orderScratch_.clear();
    size_t index = 0;
    engine_->forEachObject([&](GameObject& o) {
      if (Canvas* c = o.get<Canvas>())
        if (std::find(canvases_.begin(), canvases_.end(), c) != canvases_.end()) orderScratch_.push_back({c, index});
      ++index;
      return true;
    });
    for (size_t i = 0; i < orderScratch_.size(); ++i) canvases_[i] = orderScratch_[i].first;
    orderDirty_ = false;
  }
  // Sorting order may change at any time; an insertion sort keeps scene order among equals.
  for (size_t i = 1; i < canvases_.size(); ++i)
    for (size_t j = i; j > 0 && canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder; --j)
      std::swap(canvases_[j - 1], canvases_[j]);
}

const std::vector<Canvas*>& UiSystem::canvases() const {
  sortCanvases();
  return canvases_;
}

// A graphic can catch a press but does not handle it, so a press on a label inside a button climbs
// to the button.
bool UiSystem::isHandler(const Component& c) {
  return c.acceptsPointer() && c.isActiveAndEnabled() && dynamic_cast<const Graphic*>(&c) == nullptr;
}

GameObject* UiSystem::handlerFor(GameObject* obj) {
  for (; obj; obj = obj->parent())
    for (auto& c : obj->components())
      if (isHandler(*c)) return obj;
  return nullptr;
}

// Children are tried before the object and from last to first, the reverse of drawing. They are
// tested even when the point is outside the parent's rectangle, so a child that sticks out can
// still be hit.
GameObject* UiSystem::hit(GameObject& obj, const RectFrame& frame, Vec2 p) const {
  if (!obj.activeInHierarchy()) return nullptr;
  for (size_t i = obj.childCount(); i-- > 0;) {
    GameObject& child = *obj.child(i);
    if (!child.activeInHierarchy()) continue;
    if (GameObject* h = hit(child, RectTransform::childFrame(child, frame), p)) return h;
  }
  bool catches = false;
  for (auto& c : obj.components())
    if (c->acceptsPointer() && c->isActiveAndEnabled()) {
      catches = true;
      break;
    }
  return catches && frame.contains(p) ? &obj : nullptr;
}

GameObject* UiSystem::raycast(Vec2 screen) const {
  const auto& list = canvases();
  for (size_t i = list.size(); i-- > 0;) {
    Canvas& c = *list[i];
    if (!c.isActiveAndEnabled() || !c.isRootCanvas()) continue;
    if (GameObject* h = hit(c.gameObject(), c.rootFrame(), screen)) return h;
  }
  return nullptr;
}

GameObject* UiSystem::handlerAt(Vec2 screen) const { return handlerFor(raycast(screen)); }

GameObject* UiSystem::pressedObject(int pointerId) const {
  for (const Press& p : presses_)
    if (p.pointerId == pointerId) return stillThere(p.target) ? p.target : nullptr;
  return nullptr;
}

// obj is compared and never read, so it may point to freed memory.
bool UiSystem::inTree(const GameObject& root, const GameObject* obj) const {
  if (&root == obj) return true;
  for (auto& ch : root.children())
    if (inTree(*ch, obj)) return true;
  return false;
}

bool UiSystem::stillThere(const GameObject* obj) const {
  // Compared by address only: a widget destroyed since the press must not be touched.
  if (!obj) return false;
  // Only an address found in a live tree is dereferenced. A widget whose canvas was disabled after
  // the press is not found, so its drags and release are dropped.
  for (Canvas* c : canvases_)
    if (inTree(c->gameObject(), obj)) return !obj->destroyed();
  return false;
}

GameObject* UiSystem::currentSelectedGameObject() const { return stillThere(selected_) ? selected_ : nullptr; }

// An exception is logged and the remaining handlers still run. isHandler() is asked again for each
// component, so one that an earlier handler disabled is skipped.
void UiSystem::deliver(GameObject& target, const PointerEvent& ev) {
  // By index: a handler may add components to its object.
  for (size_t i = 0; i < target.components().size(); ++i) {
    Component& c = *target.components()[i];
    if (!isHandler(c)) continue;
    try {
      switch (ev.type) {
        case PointerEvent::Type::Down:
          c.onPointerDown(ev);
          break;
        case PointerEvent::Type::Move:
          c.onDrag(ev);
          break;
        case PointerEvent::Type::Up:
          c.onPointerUp(ev);
          break;
      }
    } catch (const std::exception& e) {
      if (engine_)
        engine_->log().error(std::string("Exception in ") + c.className() + " pointer handler on \"" + target.name() +
                             "\": " + e.what());
    }
  }
}

void UiSystem::handlePointer(const PointerEvent& ev) {
  auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointerId == ev.pointerId; });
  if (ev.type == PointerEvent::Type::Down) {
    // A second Down for the same pointer replaces the old press, and the old target gets no Up.
    if (it != presses_.end()) presses_.erase(it);
    GameObject* target = handlerFor(raycast(ev.position));
    GameObject* select = nullptr;
    if (target)
      for (auto& c : target->components())
        if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->isInteractable()) select = target;
    // A press on empty space, or on something not interactable, clears the selection. It is set
    // before delivery, so a handler can still change it.
    selected_ = select;
    if (!target) return;
    // Recorded before delivery, so pressedObject() already answers inside onPointerDown.
    presses_.push_back({ev.pointerId, target});
    deliver(*target, ev);
    return;
  }
  if (it == presses_.end()) return;
  // Copied first because the erase invalidates the iterator. The press is gone before the Up is
  // delivered, so the handler sees the pointer as released.
  GameObject* target = it->target;
  if (ev.type == PointerEvent::Type::Up) presses_.erase(it);
  if (stillThere(target)) deliver(*target, ev);
}

// A finger still down across the load has its moves and release ignored until its next Down.
void UiSystem::sceneUnloading(Scene&) {
  // The only load replaces every widget a finger could be holding; forget them all.
  presses_.clear();
  selected_ = nullptr;
}

}  // namespace engine
