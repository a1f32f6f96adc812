/*
 * Records the drag state, then forwards each pointer event to target if set; the last delta stays
 * readable after release.
 */
#include "engine/ui/DragSurface.h"

namespace engine {

void DragSurface::onPointerDown(const PointerEvent& ev) {
  dragging_ = true;
  lastDelta_ = {};
  if (target) target->onPointerDown(ev);
}

void DragSurface::onDrag(const PointerEvent& ev) {
  lastDelta_ = ev.delta;
  if (target) target->onDrag(ev);
}

void DragSurface::onPointerUp(const PointerEvent& ev) {
  dragging_ = false;
  if (target) target->onPointerUp(ev);
}

}  // namespace engine
