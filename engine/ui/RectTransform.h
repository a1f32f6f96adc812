#pragma once
// The layout rectangle of a UI object, placed inside its parent's rectangle by anchors, a pivot,
// a size delta and an anchored position, all in canvas units. The object's transform adds its
// local rotation (about Z) and scale about the pivot.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectFrame.h"

namespace engine {

class RectTransform : public Component {
  CARPARK_COMPONENT(RectTransform)

 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};
  Vec2 anchoredPosition{0, 0};

  // Fixed-size rectangle anchored at one point of the parent.
  RectTransform& place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotPoint = {0.5f, 0.5f});
  // Fills the parent, inset by the given margins (left, bottom, right, top).
  RectTransform& stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

  // Where this rectangle is now.
  RectFrame frame() const;
  // Local rectangle size in canvas units.
  Vec2 size() const { return frame().size(); }
  // The four corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> getWorldCorners() const;
  // The screen rectangle's centre in pixels.
  Vec2 screenCenter() const;
  bool containsScreenPoint(Vec2 screen) const { return frame().contains(screen); }

  // A screen-space canvas's world space is the screen: a world point's screen point is its x, y.
  static Vec2 worldToScreenPoint(Vec3 world) { return {world.x, world.y}; }

  // The frame of any object: a root canvas fills the screen at its scale, a RectTransform is
  // placed in its parent's frame, and any other object passes its parent's frame through.
  static RectFrame frameOf(const GameObject& obj);
  // The frame of obj given its parent's frame.
  static RectFrame childFrame(const GameObject& obj, const RectFrame& parent);
};

}  // namespace engine
