/*
 * Works out where a UI object lies on the screen. frameOf recurses up to the topmost parent,
 * starts there from the plain screen rectangle, and applies childFrame once per level on the way
 * back down. Frames are not cached, so each call reads the current anchors, transforms and screen
 * size, at a cost that grows with depth.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// Z rotation of a transform's local rotation, degrees.
float zDegrees(const Transform& t) {
  Vec3 r = t.localRotation() * Vec3::right();
  return std::atan2(r.y, r.x) * kRad2Deg;
}

RectFrame screenFrame(const Engine& e) {
  RectFrame f;
  f.max = e.screenSize();
  return f;
}

}  // namespace

RectTransform& RectTransform::place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotPoint) {
  anchorMin = anchorMax = anchor;
  anchoredPosition = position;
  sizeDelta = size;
  pivot = pivotPoint;
  return *this;
}

RectTransform& RectTransform::stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  // With the anchors on the parent's corners, sizeDelta is the difference from the parent's size:
  // left 10 and right 30 give a width 40 smaller, shifted by (10 - 30) * 0.5 = -10.
  sizeDelta = {-(left + right), -(bottom + top)};
  anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
  return *this;
}

RectFrame RectTransform::childFrame(const GameObject& obj, const RectFrame& parent) {
  // A root canvas discards the parent's frame, so transforms above it do not affect its layout.
  if (const Canvas* canvas = obj.get<Canvas>(); canvas && canvas->isRootCanvas()) return canvas->rootFrame();
  const RectTransform* rt = obj.get<RectTransform>();
  if (!rt) return parent;
  Vec2 psize = parent.size();
  Vec2 amin{parent.min.x + rt->anchorMin.x * psize.x, parent.min.y + rt->anchorMin.y * psize.y};
  Vec2 amax{parent.min.x + rt->anchorMax.x * psize.x, parent.min.y + rt->anchorMax.y * psize.y};
  Vec2 size = amax - amin + rt->sizeDelta;
  Vec2 pivotPos{amin.x + (amax.x - amin.x) * rt->pivot.x + rt->anchoredPosition.x,
                amin.y + (amax.y - amin.y) * rt->pivot.y + rt->anchoredPosition.y};
  const Transform& t = obj.transform();
  Vec3 s = t.localScale();
  RectFrame f;
  f.toScreen = parent.toScreen.then(pivotPos, zDegrees(t), {s.x, s.y});
  // The pivot is the local origin, so rotation and scale act about it: width 100 with pivot 0.25
  // spans -25 to 75.
  f.min = {-rt->pivot.x * size.x, -rt->pivot.y * size.y};
  f.max = {(1 - rt->pivot.x) * size.x, (1 - rt->pivot.y) * size.y};
  return f;
}

RectFrame RectTransform::frameOf(const GameObject& obj) {
  const GameObject* p = obj.parent();
  RectFrame parent = p ? frameOf(*p) : screenFrame(obj.engine());
  return childFrame(obj, parent);
}

RectFrame RectTransform::frame() const { return frameOf(gameObject()); }

std::array<Vec3, 4> RectTransform::getWorldCorners() const {
  RectFrame f = frame();
  Vec2 bl = f.toScreen.apply(f.min), tl = f.toScreen.apply({f.min.x, f.max.y});
  Vec2 tr = f.toScreen.apply(f.max), br = f.toScreen.apply({f.max.x, f.min.y});
  return {Vec3{bl.x, bl.y, 0}, Vec3{tl.x, tl.y, 0}, Vec3{tr.x, tr.y, 0}, Vec3{br.x, br.y, 0}};
}

Vec2 RectTransform::screenCenter() const {
  RectFrame f = frame();
  return f.toScreen.apply((f.min + f.max) * 0.5f);
}

}  // namespace engine
