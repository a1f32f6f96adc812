#include "engine/ui/Button.h"

#include "engine/core/Input.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Button::onPointerUp(const PointerEvent& ev) {
  bool wasPressed = isPressed();
  Selectable::onPointerUp(ev);
  if (!wasPressed || !isInteractable()) return;
  // A press dragged off the button and released elsewhere is no click.
  UiSystem* sys = ui();
  if (sys && sys->handlerAt(ev.position) != &gameObject()) return;
  onClick.invoke();
}

}  // namespace engine
