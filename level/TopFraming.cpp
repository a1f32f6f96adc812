#include "level/TopFraming.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/adsdk/AdSdk.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace level {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kMinSide = 40;     // pixels; a narrower gap is no free area at all
constexpr float kMinFrame = 0.2f;  // share of the screen's shorter side an area must span to frame in
// Shares of the screen's shorter side: a widget this close to an edge, and reaching no farther
// from it than the depth, is one of the edge's row.
constexpr float kBarReach = 0.06f;
constexpr float kBarDepth = 0.15f;

// The widgets under o, each frame worked out from its parent's, so the walk is linear in the
// widgets rather than climbing to the canvas again for each of them.
void collect(const engine::GameObject& o, const engine::RectFrame& parent, std::vector<ScreenRect>& out) {
  if (!o.activeInHierarchy()) return;
  const engine::RectFrame f = engine::RectTransform::childFrame(o, parent);
  const auto* g = o.get<engine::Graphic>();
  if (g && g->enabled() && g->color.a > 0.05f && o.get<engine::RectTransform>()) {
    const Vec2 c[4] = {f.toScreen.apply(f.min), f.toScreen.apply({f.min.x, f.max.y}), f.toScreen.apply(f.max),
                       f.toScreen.apply({f.max.x, f.min.y})};
    ScreenRect r{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const Vec2& p : c) {
      r.x0 = std::min(r.x0, p.x);
      r.y0 = std::min(r.y0, p.y);
      r.x1 = std::max(r.x1, p.x);
      r.y1 = std::max(r.y1, p.y);
    }
    if (r.width() > 0 && r.height() > 0) out.push_back(r);
  }
  for (auto& c : o.children()) collect(*c, f, out);
}

}  // namespace

void hudRects(const engine::GameObject& panel, std::vector<ScreenRect>& out) {
  out.clear();
  // The panel itself is the screen; only what is drawn on it counts.
  if (panel.children().empty()) return;
  const engine::RectFrame frame = engine::RectTransform::frameOf(panel);
  for (auto& c : panel.children()) collect(*c, frame, out);
}

void coveredRects(engine::Engine& engine, const engine::GameObject* panel, Vec2 screen, std::vector<ScreenRect>& out,
                  std::vector<engine::adsdk::BannerRect>& banners) {
  if (panel)
    hudRects(*panel, out);
  else
    out.clear();
  banners.clear();
  if (auto* sdk = engine.system<engine::adsdk::AdSdk>()) sdk->bannerRects(screen.x, screen.y, banners);
  for (const engine::adsdk::BannerRect& b : banners) out.push_back({b.x0, b.y0, b.x1, b.y1});
  edgeBars(screen, out);
}

void edgeBars(Vec2 screen, std::vector<ScreenRect>& rects) {
  const float side = std::min(screen.x, screen.y);
  const float reach = kBarReach * side, depth = kBarDepth * side;
  const size_t n = rects.size();
  // Bottom, top, left, right.
  for (int edge = 0; edge < 4; ++edge) {
    const bool across = edge < 2;  // the bar runs across the screen (bottom or top)
    float from = 1e30f, to = -1e30f, deepest = 0;
    for (size_t i = 0; i < n; ++i) {
      const ScreenRect& r = rects[i];
      // From the edge to the widget's near and far sides.
      const float nearSide = edge == 0 ? r.y0 : edge == 1 ? screen.y - r.y1 : edge == 2 ? r.x0 : screen.x - r.x1;
      const float farSide = edge == 0 ? r.y1 : edge == 1 ? screen.y - r.y0 : edge == 2 ? r.x1 : screen.x - r.x0;
      if (nearSide > reach || farSide > depth || farSide <= 0) continue;
      from = std::min(from, across ? r.x0 : r.y0);
      to = std::max(to, across ? r.x1 : r.y1);
      deepest = std::max(deepest, farSide);
    }
    if (to <= from) continue;
    switch (edge) {
      case 0:
        rects.push_back({from, 0, to, deepest});
        break;
      case 1:
        rects.push_back({from, screen.y - deepest, to, screen.y});
        break;
      case 2:
        rects.push_back({0, from, deepest, to});
        break;
      default:
        rects.push_back({screen.x - deepest, from, screen.x, to});
    }
  }
}

void freeRects(Vec2 screen, const std::vector<ScreenRect>& hud, std::vector<ScreenRect>& out,
               FreeRectScratch& scratch) {
  std::vector<float>& xs = scratch.xs;
  xs.clear();
  xs.push_back(0);
  xs.push_back(screen.x);
  for (const ScreenRect& r : hud) {
    xs.push_back(std::clamp(r.x0, 0.0f, screen.x));
    xs.push_back(std::clamp(r.x1, 0.0f, screen.x));
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  // The widgets bottom to top once, so each column meets its widgets already in order.
  std::vector<ScreenRect>& byY = scratch.byY;
  byY.assign(hud.begin(), hud.end());
  std::sort(byY.begin(), byY.end(),
            [](const ScreenRect& a, const ScreenRect& b) { return a.y0 < b.y0 || (a.y0 == b.y0 && a.y1 < b.y1); });
  // A free rectangle of a column is the largest it can be when it cannot be widened: the
  // column one edge wider on either side (more widgets across it, so only smaller gaps) leaves
  // no gap round it. Columns wider still meet more widgets again, so those two decide.
  auto widens = [&](float xl, float xr, float y0, float y1) {
    for (const ScreenRect& r : byY) {
      if (r.y0 >= y1) break;  // this one and every later one lie above
      if (r.x0 < xr && xl < r.x1 && r.y1 > y0) return false;
    }
    return true;
  };
  out.clear();
  for (size_t i = 0; i < xs.size(); ++i)
    for (size_t j = i + 1; j < xs.size(); ++j) {
      const float xl = xs[i], xr = xs[j];
      if (xr - xl < kMinSide) continue;
      // The widgets across this column; the gaps between them are free from top to bottom.
      float y = 0;
      auto gap = [&](float top) {
        if (top - y < kMinSide) return;
        if (i > 0 && widens(xs[i - 1], xr, y, top)) return;
        if (j + 1 < xs.size() && widens(xl, xs[j + 1], y, top)) return;
        out.push_back({xl, y, xr, top});
      };
      for (const ScreenRect& r : byY) {
        if (!(r.x0 < xr && xl < r.x1)) continue;
        if (r.y0 > y) gap(std::min(r.y0, screen.y));
        y = std::max(y, r.y1);
      }
      gap(screen.y);
    }
}

std::vector<ScreenRect> freeRects(Vec2 screen, const std::vector<ScreenRect>& hud) {
  std::vector<ScreenRect> out;
  FreeRectScratch scratch;
  freeRects(screen, hud, out, scratch);
  return out;
}

namespace {

// A group of points seen from straight above. Along one screen axis, a point at a (its place along
// the axis) and h above the ground lands f (a - c) / (H - h) from the screen's middle, for a camera
// at c along the axis and H above the ground. Inside a rectangle whose edges lie L and U from the
// middle means L (H - h) <= f (a - c) <= U (H - h): linear in H and c, so the lowest camera that
// puts every group inside its rectangle comes straight from the points' extremes.
struct Group {
  const Vec3* points = nullptr;
  size_t count = 0;
};

struct Axes {
  Vec3 right, up;
  float along(const Vec3& p, int axis) const { return Vec3::dot(p, axis == 0 ? right : up); }
};

// The rectangle's edges along an axis, from the middle, each moved in by half of `margin` (a share
// of the screen's shorter side): the same room from every widget and every edge of the screen.
void edges(const ScreenRect& r, int axis, Vec2 screen, float margin, float& lo, float& hi) {
  const float m = std::min(screen.x, screen.y) * margin * 0.5f;
  const float mid = (axis == 0 ? screen.x : screen.y) * 0.5f;
  lo = (axis == 0 ? r.x0 : r.y0) + m - mid;
  hi = (axis == 0 ? r.x1 : r.y1) - m - mid;
}

// min over the group of f a + k h, or max when `most`.
float extreme(const Group& g, const Axes& ax, int axis, float f, float k, float ground, bool most) {
  float v = most ? -1e30f : 1e30f;
  for (size_t i = 0; i < g.count; ++i) {
    const float t = f * ax.along(g.points[i], axis) + k * (g.points[i].y - ground);
    v = most ? std::max(v, t) : std::min(v, t);
  }
  return v;
}

struct Placement {
  bool ok = false;
  float height = 0;  // above the ground
  float a = 0, b = 0;  // the camera's place along right and up
};

// The lowest camera, no lower than `lowest`, that puts each group g inside area[g].
Placement placeGroups(const Group* groups, const ScreenRect* const* area, int count, const Axes& ax, Vec2 screen,
                      float f, float margin, float ground, float lowest) {
  float lower = lowest, upper = 1e30f;
  for (int axis = 0; axis < 2; ++axis)
    for (int gp = 0; gp < count; ++gp)
      for (int gq = 0; gq < count; ++gq) {
        // Every point p of gp at its area's high edge must leave the camera room for every point q
        // of gq at its area's low edge: H (L - U) <= f (a_q - a_p) + L h_q - U h_p.
        float lp, up, lq, uq;
        edges(*area[gp], axis, screen, margin, lp, up);
        edges(*area[gq], axis, screen, margin, lq, uq);
        const float alpha = lq - up;
        const float beta = extreme(groups[gq], ax, axis, f, lq, ground, false) -
                           extreme(groups[gp], ax, axis, f, up, ground, true);
        if (alpha < 0)
          lower = std::max(lower, beta / alpha);
        else if (alpha > 0)
          upper = std::min(upper, beta / alpha);
        else if (beta < 0)
          return {};
      }
  if (lower > upper * (1 + 1e-5f) + 1e-4f) return {};
  Placement out{true, lower, 0, 0};
  // Along each axis, the middle of the camera places every point allows at that height.
  for (int axis = 0; axis < 2; ++axis) {
    float from = -1e30f, to = 1e30f;
    for (int g = 0; g < count; ++g) {
      float lo, hi;
      edges(*area[g], axis, screen, margin, lo, hi);
      for (size_t i = 0; i < groups[g].count; ++i) {
        const Vec3& p = groups[g].points[i];
        const float d = lower - (p.y - ground), a = ax.along(p, axis);
        from = std::max(from, a - hi * d / f);
        to = std::min(to, a - lo * d / f);
      }
    }
    (axis == 0 ? out.a : out.b) = (from + to) * 0.5f;
  }
  return out;
}

TopFrame frameGroups(const Group* groups, int count, Vec3 up, Vec2 screen, float fovDeg,
                     const std::vector<ScreenRect>& free, float ground, float margin, float minHeight) {
  const Axes ax{Vec3::cross(up, Vec3{0, -1, 0}).normalized(), up};
  const float f = screen.y * 0.5f / std::tan(fovDeg * 0.5f * engine::kDeg2Rad);
  float ytop = 0;
  for (int g = 0; g < count; ++g)
    for (size_t i = 0; i < groups[g].count; ++i) ytop = std::max(ytop, groups[g].points[i].y - ground);
  // Never down among the points: a camera just over the car's roof frames nothing sensibly.
  const float lowest = std::max(minHeight, ytop + 0.5f);
  // Without free areas, the whole screen (no copy of the list: nothing allocated per frame).
  const ScreenRect whole{0, 0, screen.x, screen.y};
  const bool none = free.empty();
  const ScreenRect* areas = none ? &whole : free.data();
  const size_t areaCount = none ? 1 : free.size();
  // A sliver beside a widget would show the car or the bay as a speck.
  auto usable = [&](const ScreenRect& r) {
    return none || std::min(r.width(), r.height()) >= kMinFrame * std::min(screen.x, screen.y);
  };

  TopFrame best{{}, whole, whole};
  float bestScore = 1e30f;
  auto consider = [&](size_t i, size_t j) {
    const ScreenRect* pick[2] = {&areas[i], &areas[j]};
    const Placement p = placeGroups(groups, pick, count, ax, screen, f, margin, ground, lowest);
    const float score = p.height * (i == j ? 1.0f : kApartGain);
    if (!p.ok || score >= bestScore) return;
    bestScore = score;
    best.position = ax.right * p.a + ax.up * p.b;
    best.position.y = ground + p.height;
    best.area = areas[i];
    best.bayArea = areas[j];
  };
  // Both groups in one area first.
  for (size_t i = 0; i < areaCount; ++i)
    if (usable(areas[i])) consider(i, i);
  if (count > 1) {
    // Then apart. How low each group alone lets the camera stand in each area bounds every pair
    // with that area for it, so most pairs are passed over without working them out.
    constexpr size_t kBounded = 64;
    std::array<float, kBounded> alone[2];
    const bool bounded = areaCount <= kBounded;
    for (size_t i = 0; bounded && i < areaCount; ++i)
      for (int g = 0; g < 2; ++g) {
        const ScreenRect* pick[1] = {&areas[i]};
        const Placement p = usable(areas[i]) ? placeGroups(&groups[g], pick, 1, ax, screen, f, margin, ground, lowest)
                                             : Placement{};
        alone[g][i] = p.ok ? p.height : 1e30f;
      }
    for (size_t i = 0; i < areaCount; ++i)
      for (size_t j = 0; j < areaCount; ++j) {
        if (i == j || !usable(areas[i]) || !usable(areas[j])) continue;
        if (bounded && std::max(alone[0][i], alone[1][j]) * kApartGain >= bestScore) continue;
        consider(i, j);
      }
  }
  if (bestScore < 1e29f) return best;
  // Nothing free is large enough: the whole screen, the widgets over it.
  if (!none) return frameGroups(groups, count, up, screen, fovDeg, {}, ground, margin, minHeight);
  best.position = Vec3{0, ground + lowest, 0};
  return best;
}

}  // namespace

TopFrame frameTop(const std::vector<Vec3>& points, Vec3 up, Vec2 screen, float fovDeg,
                  const std::vector<ScreenRect>& free, float ground, float margin, float minHeight) {
  const Group g{points.data(), points.size()};
  return frameGroups(&g, 1, up, screen, fovDeg, free, ground, margin, minHeight);
}

TopFrame frameTop(const std::vector<Vec3>& car, const std::vector<Vec3>& bay, Vec3 up, Vec2 screen, float fovDeg,
                  const std::vector<ScreenRect>& free, float ground, float margin, float minHeight) {
  const Group g[2] = {{car.data(), car.size()}, {bay.data(), bay.size()}};
  return frameGroups(g, bay.empty() ? 1 : 2, up, screen, fovDeg, free, ground, margin, minHeight);
}

}  // namespace level
