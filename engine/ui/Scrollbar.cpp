/*
 * Converts between a value in 0..1 and a handle positioned by its anchors inside its parent's
 * rectangle. A press on the handle records where it was grabbed, and one on the track steps the
 * value; drags turn the pointer back into a value through valueAt, less that grab offset. Pointer
 * changes go through setValue, which snaps, moves the handle and only then notifies.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Scrollbar::snap(float v) const {
  // NaN never equals itself, so a stored one would defeat the unchanged test in setValue.
  if (std::isnan(v)) v = 0.0f;
  v = clamp01(v);
  if (numberOfSteps > 1) {
    float steps = static_cast<float>(numberOfSteps - 1);
    // Five steps have four gaps: 0.3 * 4 = 1.2 rounds to 1 and gives 0.25.
    v = std::round(v * steps) / steps;
  }
  return v;
}

void Scrollbar::setValueWithoutNotify(float v) {
  value_ = snap(v);
  updateHandle();
}

void Scrollbar::setValue(float v) {
  float next = snap(v);
  if (next == value_) return;
  value_ = next;
  updateHandle();
  onValueChanged.invoke();
}

void Scrollbar::updateHandle() {
  if (!handleRect) return;
  float s = clamp01(size);
  // The handle's start can travel only 1 - s: value 0.5 at size 0.2 puts the anchors at 0.4 and
  // 0.6.
  float pos = (reversed() ? 1.0f - value_ : value_) * (1.0f - s);
  int axis = vertical() ? 1 : 0;
  Vec2 amin{0, 0}, amax{1, 1};
  (axis ? amin.y : amin.x) = pos;
  (axis ? amax.y : amax.x) = pos + s;
  handleRect->anchorMin = amin;
  handleRect->anchorMax = amax;
}

bool Scrollbar::pointerOnHandle(Vec2 screen) const { return handleRect && handleRect->containsScreenPoint(screen); }

bool Scrollbar::valueAt(Vec2 screen, float& out) const {
  if (!handleRect || !handleRect->gameObject().parent()) return false;
  RectFrame area = RectTransform::frameOf(*handleRect->gameObject().parent());
  Vec2 p;
  if (!area.toScreen.inverseApply(screen, p)) return false;
  int axis = vertical() ? 1 : 0;
  float lo = axis ? area.min.y : area.min.x, hi = axis ? area.max.y : area.max.x;
  float handle = (hi - lo) * clamp01(size);
  float travel = (hi - lo) - handle;
  // A handle that fills the area has no travel to divide by, so the pointer gives no value.
  if (travel <= 1e-6f) return false;
  float centre = (axis ? p.y : p.x) - grabOffset_;
  float v = (centre - lo - handle * 0.5f) / travel;
  out = reversed() ? 1.0f - v : v;
  return true;
}

void Scrollbar::onPointerDown(const PointerEvent& ev) {
  Selectable::onPointerDown(ev);
  grabOffset_ = 0.0f;
  if (!isInteractable() || !handleRect) return;
  if (pointerOnHandle(ev.position)) {
    // Keep the point of the handle that was grabbed under the finger.
    RectFrame area = RectTransform::frameOf(*handleRect->gameObject().parent());
    RectFrame h = handleRect->frame();
    Vec2 p, c;
    Vec2 hc = h.toScreen.apply((h.min + h.max) * 0.5f);
    if (area.toScreen.inverseApply(ev.position, p) && area.toScreen.inverseApply(hc, c))
      grabOffset_ = vertical() ? p.y - c.y : p.x - c.x;
    return;
  }
  // A press on the track moves one step (or one handle size) toward the press.
  float target;
  if (!valueAt(ev.position, target)) return;
  float step = numberOfSteps > 1 ? 1.0f / static_cast<float>(numberOfSteps - 1) : clamp01(size);
  // snap clamps the result, so a step past either end stops there.
  setValue(target > value_ ? value_ + step : value_ - step);
}

void Scrollbar::onDrag(const PointerEvent& ev) {
  if (!isInteractable() || !isPressed()) return;
  float v;
  if (valueAt(ev.position, v)) setValue(v);
}

}  // namespace engine
