#pragma once
// A scroll bar: a value 0..1 shown by a handle sliding inside its parent (the sliding area).
// With numberOfSteps > 1 the value snaps to that many evenly spaced values. The player drags the
// handle, or presses the track beside it to move one step toward the press. Every change of
// the value fires onValueChanged.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

class Scrollbar : public Selectable {
  CARPARK_COMPONENT(Scrollbar)

 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Direction direction = Direction::LeftToRight;
  RectTransform* handleRect = nullptr;  // a child of the sliding area
  float size = 0.2f;                    // the handle's share of the sliding area, 0..1
  int numberOfSteps = 0;                // 0 or 1: continuous
  UiEvent onValueChanged;

  float value() const { return value_; }
  // Sets the value (clamped and snapped) and fires onValueChanged when it changed.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  // The value v becomes after clamping and snapping to the steps.
  float snap(float v) const;

  void onCreate() override { updateHandle(); }
  void onPointerDown(const PointerEvent& ev) override;
  void onDrag(const PointerEvent& ev) override;

  // Places the handle for the current value.
  void updateHandle();

 private:
  bool vertical() const { return direction == Direction::BottomToTop || direction == Direction::TopToBottom; }
  bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
  // The value whose handle centre lies under screen point p, offset by the grab point.
  bool valueAt(Vec2 screen, float& out) const;
  bool pointerOnHandle(Vec2 screen) const;

  float value_ = 0.0f;
  float grabOffset_ = 0.0f;  // pointer minus handle centre along the axis at the press, local units
};

}  // namespace engine
