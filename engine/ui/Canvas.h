#pragma once
// The root of a UI tree, laid out at a reference resolution and scaled to the screen. Canvases
// draw in order of sortingOrder, then in scene order; later ones draw on top.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectFrame.h"

namespace engine {

class UiSystem;

class Canvas : public Component {
  CARPARK_COMPONENT(Canvas)

 public:
  Vec2 referenceResolution{1280, 720};
  // 0 scales by width, 1 by height, between blends the two (logarithmically).
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;

  // Canvas units to screen pixels.
  float scaleFactor() const;
  // The canvas's own rectangle: the whole screen, origin at the bottom-left, in canvas units.
  RectFrame rootFrame() const;
  // False for a canvas nested inside another one: it lays out as a plain rectangle.
  bool isRootCanvas() const;

  void onEnable() override;
  void onDisable() override;

 private:
  UiSystem* system_ = nullptr;
};

}  // namespace engine
