/*
 * Keeps the pressed state that widgets build on: a press counts only if interactable is set at
 * that moment, and release clears it. The disabled tint takes priority over the pressed one.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace engine {

Color Selectable::tintColor() const {
  if (!interactable) return colors.disabledColor;
  return pressed_ ? colors.pressedColor : colors.normalColor;
}

Graphic* Selectable::graphic() const { return targetGraphic ? targetGraphic : gameObject().get<Graphic>(); }

void Selectable::onPointerDown(const PointerEvent&) { pressed_ = interactable; }
void Selectable::onPointerUp(const PointerEvent&) { pressed_ = false; }

UiSystem* Selectable::ui() const { return engine().system<UiSystem>(); }

}  // namespace engine
