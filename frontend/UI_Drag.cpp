/*
 * Passes drag events to the orbit camera when one is set.
 */
#include "frontend/UI_Drag.h"

#include "frontend/garageOrbit.h"

namespace frontend {

void UI_Drag::onDrag(const engine::PointerEvent& ev) {
  if (Cam) Cam->OnDrag(ev);
}

}  // namespace frontend
