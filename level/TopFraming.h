#pragma once
// Framing for the overhead view: where a camera looking straight down must stand so that given
// points (the car's and the bay's corners) land inside the part of the screen that the HUD leaves
// free. The free part is a set of rectangles, each as large as it can be without reaching under
// any of the HUD's visible widgets; the framing takes the one that shows the points largest, or
// two of them, the car in one and the bay in the other, when that shows them larger still.
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Engine;
class GameObject;
namespace adsdk {
struct BannerRect;
}
}  // namespace engine

namespace level {

// Screen pixels, origin bottom-left.
struct ScreenRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
  bool contains(engine::Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
  bool overlaps(const ScreenRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool operator==(const ScreenRect&) const = default;
};

// Screen rectangles of the visible widgets under `panel` (active, drawn with some opacity).
void hudRects(const engine::GameObject& panel, std::vector<ScreenRect>& out);
// What covers the lot on a screen of `screen` pixels: the widgets under `panel` (if any), the
// advert banners on screen (the stand-in networks' views, where the window game draws them) and
// the bars their rows along the screen's edges make (edgeBars).
// banners is scratch room, kept by the caller so that nothing is allocated once it has room.
void coveredRects(engine::Engine& engine, const engine::GameObject* panel, engine::Vec2 screen,
                  std::vector<ScreenRect>& out, std::vector<engine::adsdk::BannerRect>& banners);

// A row of shallow widgets along an edge of the screen (the level's labels, the coin counter and
// the pause button along the top; a banner and the pedals' feet along the bottom) reads as one
// bar: the gaps between them and the strip between them and the edge are no place for the car or
// the bay. Appends, for each edge with such widgets, the bar from that edge to the farthest of
// their inner sides, across all of them; nothing is allocated once `rects` has room for four more.
void edgeBars(engine::Vec2 screen, std::vector<ScreenRect>& rects);

// The largest rectangles of the screen that overlap none of `hud`, each not inside another.
std::vector<ScreenRect> freeRects(engine::Vec2 screen, const std::vector<ScreenRect>& hud);
// The same into out, with room kept by the caller: nothing is allocated once the vectors have room.
struct FreeRectScratch {
  std::vector<float> xs;
  std::vector<ScreenRect> byY;
};
void freeRects(engine::Vec2 screen, const std::vector<ScreenRect>& hud, std::vector<ScreenRect>& out,
               FreeRectScratch& scratch);

struct TopFrame {
  engine::Vec3 position;  // the camera's place
  ScreenRect area;        // the free rectangle the points (the car's, when framed apart) are framed in
  ScreenRect bayArea;     // the one the bay's points are framed in: the same as area when one holds both
};

// The camera looks straight down with `up` (flat, unit) pointing to the top of the screen; its
// vertical field of view is fovDeg. Every point lands inside one free rectangle, half of `margin` (a
// share of the screen's shorter side) clear of its edges, with the camera at least minHeight above
// `ground`.
// The camera stands as low as that allows. Without a free rectangle, or none large enough to hold
// them, the whole screen is used.
TopFrame frameTop(const std::vector<engine::Vec3>& points, engine::Vec3 up, engine::Vec2 screen, float fovDeg,
                  const std::vector<ScreenRect>& free, float ground, float margin, float minHeight);
// The same for two groups, the car's points and the bay's: each group lands inside one free
// rectangle, both in the same one or each in its own (the bay above the controls and the car beside
// them), whichever lets the camera stand lowest; one rectangle is kept unless two show them at
// least kApartGain larger. bay may be empty.
inline constexpr float kApartGain = 1.05f;
TopFrame frameTop(const std::vector<engine::Vec3>& car, const std::vector<engine::Vec3>& bay, engine::Vec3 up,
                  engine::Vec2 screen, float fovDeg, const std::vector<ScreenRect>& free, float ground, float margin,
                  float minHeight);

}  // namespace level
