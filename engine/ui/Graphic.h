#pragma once
// Something drawn on a canvas (an image or a text label). A graphic that is a raycast target
// catches the pointer over its rectangle: the press goes to the nearest handler at or above it,
// and nothing beneath it is hit.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

  bool acceptsPointer() const override { return raycastTarget; }
};

}  // namespace engine
