#pragma once
// Flat quads for screen-space drawing (the canvases, banners, advert creatives), filled by
// painters and drawn by the renderer after the 3D views, in the order they were added.
// Positions are screen pixels with the origin at the bottom-left, y up, like the engine's
// pointer input. A quad has four corners so rotated widgets (the steering wheel) draw as laid out.
#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct Quad2D {
  // Bottom-left, top-left, top-right, bottom-right: the order RectTransform::getWorldCorners gives.
  std::array<Vec2, 4> corners{};
  // Texture coordinates of the same four corners (row 0 of a texture is its bottom).
  std::array<Vec2, 4> uvs{Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}};
  Color color = Color::white();      // multiplies the texture; the colour itself when untextured
  const Texture* texture = nullptr;  // null: a flat colour; must outlive the frame it is drawn in
};

class DrawList2D {
 public:
  void clear() { quads_.clear(); }
  bool empty() const { return quads_.empty(); }
  const std::vector<Quad2D>& quads() const { return quads_; }

  void add(const Quad2D& q) { quads_.push_back(q); }
  // An axis-aligned rectangle from min to max (pixels), flat or textured over its whole area.
  void rect(Vec2 min, Vec2 max, Color color, const Texture* texture = nullptr) {
    Quad2D q;
    q.corners = {Vec2{min.x, min.y}, Vec2{min.x, max.y}, Vec2{max.x, max.y}, Vec2{max.x, min.y}};
    q.color = color;
    q.texture = texture;
    quads_.push_back(q);
  }

 private:
  std::vector<Quad2D> quads_;
};

}  // namespace engine
