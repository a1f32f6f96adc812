#pragma once
// An invisible surface that takes presses and drags over its rectangle and forwards them to a
// component (a camera that turns with the drag). Derive from it to handle the drag directly.
#include "engine/core/Component.h"
#include "engine/core/Input.h"

namespace engine {

class DragSurface : public Component {
  CARPARK_COMPONENT(DragSurface)

 public:
  DragSurface() = default;
  explicit DragSurface(Component* t) : target(t) {}

  Component* target = nullptr;  // receives onPointerDown, onDrag and onPointerUp

  bool acceptsPointer() const override { return true; }
  void onPointerDown(const PointerEvent& ev) override;
  void onDrag(const PointerEvent& ev) override;
  void onPointerUp(const PointerEvent& ev) override;

  bool dragging() const { return dragging_; }
  // Motion of the last drag event, screen pixels.
  Vec2 lastDelta() const { return lastDelta_; }

 private:
  bool dragging_ = false;
  Vec2 lastDelta_{};
};

}  // namespace engine
