#include "level/FreeLook.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "level/FollowCamera.h"

namespace level {

void FreeLook::onPointerDown(const engine::PointerEvent& ev) {
  if (finger_ < 0) finger_ = ev.pointerId;
}

void FreeLook::onDrag(const engine::PointerEvent& ev) {
  if (ev.pointerId != finger_ || !Camera) return;
  const float h = engine().screenSize().y;
  if (h <= 0) return;
  // Dragging right swings the camera round to the car's left, as if pushing the view; dragging
  // up lowers it, as a finger pulls the picture.
  const float k = degreesPerScreen / h;
  Camera->look(ev.delta.x * k, -ev.delta.y * k);
}

void FreeLook::onPointerUp(const engine::PointerEvent& ev) {
  if (ev.pointerId != finger_) return;
  finger_ = -1;
  if (Camera) Camera->releaseLook();
}

// The play panel went (a pause, a result): the finger's press is gone with it.
void FreeLook::onDisable() {
  if (finger_ >= 0 && Camera) Camera->releaseLook();
  finger_ = -1;
}

}  // namespace level
