#pragma once
// A push button: its click fires when a press on it is released over it, if it is interactable.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Selectable {
  CARPARK_COMPONENT(Button)

 public:
  UiEvent onClick;

  void onPointerUp(const PointerEvent& ev) override;
};

}  // namespace engine
