// The interface's icons, drawn from shapes into square textures: white on transparent (so a
// widget's colour tints them) except the coin, which keeps its gold. Edges are smoothed by
// sampling each texel 4 x 4 times.
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "content/assets/Assets.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace content {

namespace {

using engine::Color;
using engine::Texture;

constexpr int kIconSize = 96;
constexpr float kPi = 3.14159265f;

// A shape as "what colour is the point (x, y)": x right, y up, both -1..1 across the icon;
// alpha 0 outside it.
using Shape = std::function<Color(float x, float y)>;

std::shared_ptr<Texture> draw(const std::string& name, const Shape& shape) {
  auto t = std::make_shared<Texture>(name, kIconSize, kIconSize);
  t->pixels.assign(static_cast<size_t>(kIconSize) * kIconSize * 4, 0);
  constexpr int n = 4;
  for (int py = 0; py < kIconSize; ++py)
    for (int px = 0; px < kIconSize; ++px) {
      float r = 0, g = 0, b = 0, a = 0;  // premultiplied sums
      for (int sy = 0; sy < n; ++sy)
        for (int sx = 0; sx < n; ++sx) {
          float x = (px + (sx + 0.5f) / n) / kIconSize * 2 - 1;
          float y = (py + (sy + 0.5f) / n) / kIconSize * 2 - 1;
          Color c = shape(x, y);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      Color c = a > 0 ? Color{r / a, g / a, b / a, a / (n * n)} : Color{0, 0, 0, 0};
      t->setPixel(px, py, c);
    }
  t->markChanged();
  return t;
}

const Color kWhite{1, 1, 1, 1}, kClear{0, 0, 0, 0};
Color solid(bool in) { return in ? kWhite : kClear; }

bool box(float x, float y, float x0, float y0, float x1, float y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
bool roundBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
  float dx = std::fmax(std::fabs(x - cx) - (hw - r), 0.0f), dy = std::fmax(std::fabs(y - cy) - (hh - r), 0.0f);
  return dx * dx + dy * dy <= r * r;
}
float dist(float x, float y, float cx, float cy) { return std::hypot(x - cx, y - cy); }

// A five-pointed star, one point up, its outer points on a circle of radius outer.
bool star(float x, float y, float outer) {
  float r = std::hypot(x, y);
  if (r > outer) return false;
  // Fold the angle into one of ten mirror-image wedges, then test against the edge from an
  // outer point to the next inner one.
  float a = std::atan2(x, y);  // 0 straight up
  const float wedge = kPi / 5;
  a = std::fmod(std::fabs(a), 2 * wedge);
  if (a > wedge) a = 2 * wedge - a;
  const float inner = outer * 0.45f;
  // Edge from (0, outer) to inner point at angle wedge, in the wedge's own frame.
  const float ox = 0, oy = outer, ix = inner * std::sin(wedge), iy = inner * std::cos(wedge);
  const float px = r * std::sin(a), py = r * std::cos(a);
  // Inside when on the centre's side of the edge.
  const float cross = (ix - ox) * (py - oy) - (iy - oy) * (px - ox);
  const float centre = (ix - ox) * (0 - oy) - (iy - oy) * (0 - ox);
  return cross * centre >= 0;
}

Color lock(float x, float y) {
  bool body = roundBox(x, y, 0, -0.3f, 0.68f, 0.52f, 0.12f);
  float r = dist(x, y, 0, 0.22f);
  bool shackle = y >= 0.22f ? (r >= 0.32f && r <= 0.52f) : (std::fabs(std::fabs(x) - 0.42f) <= 0.1f && y > -0.1f);
  bool keyhole = dist(x, y, 0, -0.22f) <= 0.14f || box(x, y, -0.06f, -0.56f, 0.06f, -0.22f);
  return solid((body && !keyhole) || (shackle && !body));
}

Color coin(float x, float y) {
  const Color rim{0.78f, 0.5f, 0.05f, 1}, face{1.0f, 0.8f, 0.2f, 1}, mark{0.85f, 0.58f, 0.08f, 1},
      shine{1.0f, 0.93f, 0.6f, 1};
  float r = std::hypot(x, y);
  if (r > 0.94f) return kClear;
  if (r > 0.8f) return rim;
  if (std::fabs(r - 0.62f) < 0.05f) return mark;  // the raised ring
  // The mark in the middle: a bar with two cross bars, the shape of a currency sign.
  if (box(x, y, -0.07f, -0.42f, 0.07f, 0.42f) || box(x, y, -0.26f, 0.1f, 0.26f, 0.2f) ||
      box(x, y, -0.26f, -0.2f, 0.26f, -0.1f))
    return mark;
  if (dist(x, y, -0.3f, 0.32f) < 0.12f) return shine;
  return face;
}

Color pause(float x, float y) {
  return solid(roundBox(x, y, -0.3f, 0, 0.17f, 0.66f, 0.06f) || roundBox(x, y, 0.3f, 0, 0.17f, 0.66f, 0.06f));
}

Color camera(float x, float y) {
  bool body = roundBox(x, y, 0, -0.1f, 0.86f, 0.55f, 0.14f);
  bool top = roundBox(x, y, -0.05f, 0.5f, 0.3f, 0.16f, 0.06f);
  float r = dist(x, y, 0, -0.12f);
  bool lensGap = r > 0.3f && r < 0.42f;
  bool flash = roundBox(x, y, 0.58f, 0.28f, 0.1f, 0.06f, 0.02f);
  return solid((body || top) && !lensGap && !flash);
}

Color gear(float x, float y) {
  float r = std::hypot(x, y);
  float a = std::atan2(y, x);
  const int teeth = 8;
  // Teeth as a square wave around the rim, with slightly rounded flanks.
  float phase = std::fmod(a / (2 * kPi) * teeth + 100.25f, 1.0f);
  float outer = phase < 0.5f ? 0.92f : 0.7f;
  return solid(r <= outer && r >= 0.28f);
}

Color sound(float x, float y) {
  bool box1 = box(x, y, -0.85f, -0.25f, -0.5f, 0.25f);
  // The cone: widening from the box to the right.
  bool cone = x >= -0.52f && x <= 0.0f && std::fabs(y) <= 0.25f + (x + 0.52f) * 1.0f;
  float r = dist(x, y, -0.1f, 0);
  float a = std::fabs(std::atan2(y, x + 0.1f));
  bool waves = a < 0.8f && x > 0.05f && (std::fabs(r - 0.42f) < 0.07f || std::fabs(r - 0.72f) < 0.07f);
  return solid(box1 || cone || waves);
}

}  // namespace

void addIconRecipes(Assets& assets) {
  const std::pair<const char*, Shape> icons[] = {
      {"IconLock", lock},
      {"IconCoin", coin},
      {"IconStar", [](float x, float y) { return solid(star(x, y + 0.06f, 0.98f)); }},
      {"IconPause", pause},
      {"IconCamera", camera},
      {"IconGear", gear},
      {"IconSound", sound},
  };
  for (const auto& [name, shape] : icons) {
    std::string n = name;
    Shape s = shape;
    assets.textures.recipe(n, [n, s] { return draw(n, s); });
  }
}

}  // namespace content
