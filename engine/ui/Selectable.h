#pragma once
// Base of the widgets a player operates (buttons, scroll bars): an interactable flag, a colour
// tint per state for the target graphic, and the pressed state. A press on an interactable one
// makes it the currently selected widget.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Graphic;
class UiSystem;

struct ColorBlock {
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component {
 public:
  bool interactable = true;
  ColorBlock colors;
  Graphic* targetGraphic = nullptr;  // null: the graphic on this object

  bool acceptsPointer() const override { return true; }
  bool isInteractable() const { return interactable && isActiveAndEnabled(); }
  bool isPressed() const { return pressed_; }
  // The tint a renderer multiplies the target graphic's colour by.
  Color tintColor() const;
  Graphic* graphic() const;

  void onPointerDown(const PointerEvent& ev) override;
  void onPointerUp(const PointerEvent& ev) override;
  void onDisable() override { pressed_ = false; }

 protected:
  UiSystem* ui() const;

 private:
  bool pressed_ = false;
};

}  // namespace engine
