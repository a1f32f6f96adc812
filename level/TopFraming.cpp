#include "level/TopFraming.h"

#include <algorithm>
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

TopFrame frameTop(const std::vector<Vec3>& points, Vec3 up, Vec2 screen, float fovDeg,
                  const std::vector<ScreenRect>& free, float ground, float margin, float minHeight) {
  // Screen right for a camera looking down with `up` at the top of the screen.
  const Vec3 right = Vec3::cross(up, Vec3{0, -1, 0}).normalized();
  const float f = screen.y * 0.5f / std::tan(fovDeg * 0.5f * engine::kDeg2Rad);
  float amin = 1e30f, amax = -1e30f, bmin = 1e30f, bmax = -1e30f, ytop = 0;
  for (const Vec3& p : points) {
    const float a = Vec3::dot(p, right), b = Vec3::dot(p, up);
    amin = std::min(amin, a);
    amax = std::max(amax, a);
    bmin = std::min(bmin, b);
    bmax = std::max(bmax, b);
    ytop = std::max(ytop, p.y - ground);
  }
  // Without free areas, the whole screen (no copy of the list: nothing allocated per frame).
  const ScreenRect whole{0, 0, screen.x, screen.y};
  const ScreenRect* areas = free.empty() ? &whole : free.data();
  const size_t areaCount = free.empty() ? 1 : free.size();

  TopFrame best{{}, {0, 0, screen.x, screen.y}};
  float bestHeight = 1e30f;
  for (size_t k = 0; k < areaCount; ++k) {
    const ScreenRect& r = areas[k];
    const float w = r.width() * (1 - 2 * margin), h = r.height() * (1 - 2 * margin);
    // A sliver beside a widget would show the car and the bay as a speck.
    if (w <= 0 || h <= 0 || std::min(r.width(), r.height()) < kMinFrame * std::min(screen.x, screen.y)) continue;
    float hc = std::max(minHeight, ytop + f * std::max((amax - amin) / w, (bmax - bmin) / h));
    const float cx = (r.x0 + r.x1) * 0.5f, cy = (r.y0 + r.y1) * 0.5f;
    Vec3 at{};
    bool fits = false;
    // Points nearer the camera spread wider than the ground does: raise it until all fit.
    for (int round = 0; round < 60; ++round) {
      const float d = hc - ytop * 0.5f;
      const float ca = (amin + amax) * 0.5f - (cx - screen.x * 0.5f) * d / f;
      const float cb = (bmin + bmax) * 0.5f - (cy - screen.y * 0.5f) * d / f;
      at = right * ca + up * cb;
      at.y = ground + hc;
      fits = true;
      for (const Vec3& p : points) {
        const float dist = hc - (p.y - ground);
        const Vec2 s{screen.x * 0.5f + f * (Vec3::dot(p, right) - ca) / dist,
                     screen.y * 0.5f + f * (Vec3::dot(p, up) - cb) / dist};
        const float mx = r.width() * margin * 0.5f, my = r.height() * margin * 0.5f;
        if (s.x < r.x0 + mx || s.x > r.x1 - mx || s.y < r.y0 + my || s.y > r.y1 - my) fits = false;
      }
      if (fits) break;
      hc *= 1.05f;
    }
    if (fits && hc < bestHeight) {
      bestHeight = hc;
      best = {at, r};
    }
  }
  // Nothing free is large enough: the whole screen, the widgets over it.
  if (bestHeight > 1e29f && !free.empty()) return frameTop(points, up, screen, fovDeg, {}, ground, margin, minHeight);
  if (bestHeight > 1e29f)
    best.position = Vec3{0, ground + minHeight, 0} + right * ((amin + amax) * 0.5f) + up * ((bmin + bmax) * 0.5f);
  return best;
}

}  // namespace level
