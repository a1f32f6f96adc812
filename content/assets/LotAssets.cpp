// The recipes of the lot's surroundings: worn asphalt, grass, paving, kerbs, hedges, facades,
// the sky of each mode with its sun or moon, the horizon's tree line and hills, and the soft
// decals of lamp light and headlights. All procedural and deterministic.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "content/assets/Assets.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace content {

namespace {

using engine::Color;
using engine::Mesh;
using engine::Texture;
using engine::Vec2;
using engine::Vec3;
using engine::unitHash;

float smooth(float t) { return t * t * (3 - 2 * t); }

// Value noise on a lattice of `cells` per side, wrapping so the texture tiles.
float valueNoise(float x, float y, int cells, uint32_t seed) {
  const float fx = x * cells, fy = y * cells;
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = smooth(fx - x0), ty = smooth(fy - y0);
  auto at = [&](int i, int j) {
    return unitHash(static_cast<uint32_t>(((i % cells) + cells) % cells), static_cast<uint32_t>(((j % cells) + cells) % cells),
                  seed);
  };
  const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Octaves of value noise, 0..1.
float fbm(float x, float y, int cells, uint32_t seed, int octaves = 4) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * valueNoise(x, y, cells << o, seed + static_cast<uint32_t>(o) * 101u);
    norm += amp;
    amp *= 0.5f;
  }
  return sum / norm;
}

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color times(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// A square picture being painted, in floats; features wrap round its edges so it tiles.
struct Picture {
  int size;
  std::vector<Color> px;
  explicit Picture(int s, Color c = {}) : size(s), px(static_cast<size_t>(s) * s, c) {}
  Color& at(int x, int y) { return px[static_cast<size_t>(((y % size) + size) % size) * size + ((x % size) + size) % size]; }
  // Darkens (k < 1) or lightens a soft disc round (cx, cy), radius r texels, edge of `soft`.
  void blob(float cx, float cy, float r, float k, float soft = 0.5f) {
    const int r0 = static_cast<int>(r) + 2;
    for (int y = -r0; y <= r0; ++y)
      for (int x = -r0; x <= r0; ++x) {
        const float d = std::sqrt(static_cast<float>(x * x + y * y)) / r;
        if (d >= 1) continue;
        const float w = d < 1 - soft ? 1.0f : (1 - d) / soft;
        Color& c = at(static_cast<int>(cx) + x, static_cast<int>(cy) + y);
        c = mix(c, times(c, k), w);
      }
  }
  std::shared_ptr<Texture> texture(std::string name) const {
    auto t = std::make_shared<Texture>(std::move(name), size, size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) t->setPixel(x, y, px[static_cast<size_t>(y) * size + x]);
    t->markChanged();
    return t;
  }
};

// The lot surfaces' tiles are this many texels square.
constexpr int kLotTexels = 512;

// Asphalt of a lot: grain, resurfaced patches with darker seams, oil drips, tyre marks and cracks.
// One tile covers 16 m; the lot's surface turns it so the repeat never lines up with the bays.
Picture asphalt(uint32_t seed, Color dark, Color light) {
  const int n = kLotTexels;
  Picture p(n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
      const float grain = unitHash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed);
      const float tone = fbm(u, v, 4, seed + 1, 4);
      p.at(x, y) = mix(dark, light, std::clamp(0.15f + 0.6f * tone + 0.35f * (grain - 0.5f), 0.0f, 1.0f));
    }
  // Patches: rectangles of newer, darker asphalt with a sealed seam round them.
  for (int i = 0; i < 7; ++i) {
    const int w = 30 + static_cast<int>(unitHash(i, 1, seed) * 110), h = 24 + static_cast<int>(unitHash(i, 2, seed) * 80);
    const int x0 = static_cast<int>(unitHash(i, 3, seed) * n), y0 = static_cast<int>(unitHash(i, 4, seed) * n);
    const float k = 0.84f + 0.12f * unitHash(i, 5, seed);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Color& c = p.at(x0 + x, y0 + y);
        const bool seam = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
        c = times(c, seam ? 0.72f : k);
      }
  }
  // Oil drips: soft dark blobs in clusters, where cars stand.
  for (int i = 0; i < 26; ++i) {
    const float cx = unitHash(i, 6, seed) * n, cy = unitHash(i, 7, seed) * n;
    for (int j = 0; j < 3; ++j)
      p.blob(cx + (unitHash(i, 8 + j, seed) - 0.5f) * 18, cy + (unitHash(i, 11 + j, seed) - 0.5f) * 18,
             3 + unitHash(i, 14 + j, seed) * 8, 0.72f + 0.18f * unitHash(i, 17, seed), 0.8f);
  }
  // Tyre marks: pairs of long faint curves.
  for (int i = 0; i < 9; ++i) {
    float x = unitHash(i, 20, seed) * n, y = unitHash(i, 21, seed) * n;
    float a = unitHash(i, 22, seed) * 6.2831853f;
    const float bend = (unitHash(i, 23, seed) - 0.5f) * 0.02f;
    const int len = 120 + static_cast<int>(unitHash(i, 24, seed) * 200);
    for (int s = 0; s < len; ++s) {
      a += bend;
      x += std::cos(a);
      y += std::sin(a);
      const float fade = std::sin(3.1415926f * static_cast<float>(s) / static_cast<float>(len));
      for (float side : {-7.0f, 7.0f}) {
        const float px = x - std::sin(a) * side, py = y + std::cos(a) * side;
        for (int w = -1; w <= 1; ++w) {
          Color& c = p.at(static_cast<int>(px - std::sin(a) * w), static_cast<int>(py + std::cos(a) * w));
          c = mix(c, times(c, 0.75f), 0.5f * fade);
        }
      }
    }
  }
  // Cracks: thin dark wandering lines.
  for (int i = 0; i < 12; ++i) {
    float x = unitHash(i, 30, seed) * n, y = unitHash(i, 31, seed) * n, a = unitHash(i, 32, seed) * 6.2831853f;
    const int len = 30 + static_cast<int>(unitHash(i, 33, seed) * 90);
    for (int s = 0; s < len; ++s) {
      a += (unitHash(i, 100 + s, seed) - 0.5f) * 0.9f;
      x += std::cos(a);
      y += std::sin(a);
      Color& c = p.at(static_cast<int>(x), static_cast<int>(y));
      c = times(c, 0.68f);
    }
  }
  return p;
}

// Rain on the lot: dark wet asphalt, and puddles that mirror the grey sky.
Picture wetAsphalt() {
  Picture p = asphalt(61, {0.07f, 0.075f, 0.085f, 1}, {0.17f, 0.175f, 0.19f, 1});
  const int n = p.size;
  const Color sky{0.42f, 0.45f, 0.5f, 1};
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
      const float puddle = fbm(u, v, 3, 71, 3);
      if (puddle > 0.6f) {
        // Still water: the sky's grey, a lighter sheen toward the middle of the puddle.
        const float depth = std::min(1.0f, (puddle - 0.6f) * 9);
        Color& c = p.at(x, y);
        c = mix(c, mix(times(sky, 0.6f), sky, fbm(u, v, 16, 73, 2)), depth * 0.85f);
      }
    }
  return p;
}

// The lot under snow: packed snow, greyer where tyres have pressed it to slush.
Picture snowyLot() {
  const int n = kLotTexels;
  Picture p(n);
  const Color packed{0.8f, 0.83f, 0.88f, 1}, fresh{0.97f, 0.98f, 1.0f, 1}, slush{0.55f, 0.57f, 0.62f, 1};
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
      p.at(x, y) = mix(packed, fresh, fbm(u, v, 6, 81, 4));
    }
  for (int i = 0; i < 10; ++i) {
    float x = unitHash(i, 1, 83) * n, y = unitHash(i, 2, 83) * n, a = unitHash(i, 3, 83) * 6.2831853f;
    const float bend = (unitHash(i, 4, 83) - 0.5f) * 0.015f;
    for (int s = 0; s < 420; ++s) {
      a += bend;
      x += std::cos(a);
      y += std::sin(a);
      for (float side : {-8.0f, 8.0f})
        for (int w = -2; w <= 2; ++w) {
          Color& c = p.at(static_cast<int>(x - std::sin(a) * (side + w)), static_cast<int>(y + std::cos(a) * (side + w)));
          c = mix(c, slush, 0.45f);
        }
    }
  }
  return p;
}

Picture noisePicture(int n, uint32_t seed, Color a, Color b, int cells, float grain) {
  Picture p(n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
      const float g = unitHash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) - 0.5f;
      p.at(x, y) = mix(a, b, std::clamp(fbm(u, v, cells, seed, 4) + g * grain, 0.0f, 1.0f));
    }
  return p;
}

// Paving slabs of 0.6 m, four to a tile, with dark joints.
Picture paving() {
  Picture p = noisePicture(128, 91, {0.38f, 0.37f, 0.355f, 1}, {0.48f, 0.47f, 0.45f, 1}, 4, 0.3f);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const int sx = x / 32, sy = y / 32;
      Color& c = p.at(x, y);
      c = times(c, 0.94f + 0.1f * unitHash(static_cast<uint32_t>(sx), static_cast<uint32_t>(sy), 93));
      if (x % 32 == 0 || y % 32 == 0) c = times(c, 0.6f);
    }
  return p;
}

// A house front: a storey of 3 m with two windows across 5 m, a band of darker brick at the foot.
Picture facade() {
  const int n = 128;
  Picture p = noisePicture(n, 95, {0.4f, 0.29f, 0.23f, 1}, {0.5f, 0.37f, 0.29f, 1}, 8, 0.4f);
  const Color glass{0.12f, 0.16f, 0.21f, 1}, frame{0.6f, 0.59f, 0.56f, 1};
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int wx = x % 64;
      const bool inWindow = wx >= 16 && wx < 48 && y >= 40 && y < 104;
      const bool onFrame = wx >= 13 && wx < 51 && y >= 37 && y < 107;
      Color& c = p.at(x, y);
      if (inWindow) {
        c = mix(glass, {0.3f, 0.37f, 0.45f, 1}, static_cast<float>(y - 40) / 64.0f * 0.6f);
        if (wx == 31 || wx == 32 || y == 72) c = frame;
      } else if (onFrame) {
        c = frame;
      } else if (y < 8) {
        c = times(c, 0.7f);
      }
    }
  return p;
}

// The sky over one mode, with the colours of its horizon: rows 0-7 the tree line's, 8-15 the
// hills', and from row 16 up the sky from 15 degrees under the horizon to the zenith.
constexpr int kHorizonRows = 16, kSkyRows = 256;
// A starry sky needs columns for its stars; the others are the same all round.
constexpr int skyColumns(bool stars) { return stars ? 1024 : 8; }
constexpr float kTreesV = 4.0f / (kHorizonRows + kSkyRows), kHillsV = 12.0f / (kHorizonRows + kSkyRows);
float skyV(float elevationDeg) {
  return (kHorizonRows + kSkyRows * (elevationDeg + 15.0f) / 105.0f) / (kHorizonRows + kSkyRows);
}

std::shared_ptr<Texture> skyTexture(std::string name, Color horizon, Color zenith, Color below, bool stars, Color trees,
                                    Color hills) {
  const int w = skyColumns(stars), h = kHorizonRows + kSkyRows;
  auto t = std::make_shared<Texture>(std::move(name), w, h);
  for (int y = 0; y < kHorizonRows; ++y)
    for (int x = 0; x < w; ++x) t->setPixel(x, y, y < kHorizonRows / 2 ? trees : hills);
  for (int y = 0; y < kSkyRows; ++y) {
    const float elev = -15.0f + 105.0f * (static_cast<float>(y) + 0.5f) / kSkyRows;
    Color c = elev < 0 ? mix(horizon, below, std::min(1.0f, -elev / 6.0f))
                       : mix(horizon, zenith, std::pow(std::min(1.0f, elev / 90.0f), 0.55f));
    for (int x = 0; x < w; ++x) t->setPixel(x, kHorizonRows + y, c);
  }
  if (stars) {
    // Stars above 14 degrees (clear of the hills), denser and brighter overhead; a few larger ones.
    const int lowest = kHorizonRows + static_cast<int>(kSkyRows * 29.0f / 105.0f);
    for (int i = 0; i < 1500; ++i) {
      const int x = static_cast<int>(unitHash(i, 1, 97) * w);
      const float up = unitHash(i, 2, 97);
      const int y = std::min(h - 1, lowest + static_cast<int>((h - lowest) * std::sqrt(up)));
      const float b = 0.35f + 0.65f * unitHash(i, 3, 97) * unitHash(i, 4, 97);
      const Color base = t->pixel(x, y);
      const Color star = mix(base, {0.95f, 0.96f, 1.0f, 1}, b);
      t->setPixel(x, y, star);
      if (b > 0.8f)
        for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}}) t->setPixel((x + dx) % w, std::min(y + dy, h - 1), mix(base, star, 0.5f));
    }
  }
  t->markChanged();
  return t;
}

// A soft round glow: a solid core to `core` of the radius, then falling off to nothing at the edge.
std::shared_ptr<Texture> glowTexture(std::string name, int n, float core, float power) {
  auto t = std::make_shared<Texture>(std::move(name), n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      const float r = std::sqrt(dx * dx + dy * dy);
      float a = r < core ? 1.0f : r >= 1 ? 0.0f : std::pow(1 - (r - core) / (1 - core), power);
      t->setPixel(x, y, {1, 1, 1, a});
    }
  t->markChanged();
  return t;
}

// The headlights' light on the road: a fan widening away from the car (v from the bumper at 0 to
// the far end at 1), brightest near the car and fading out at the far end and the sides.
constexpr int kHeadlightTexels = 128;
std::shared_ptr<Texture> headlightTexture() {
  const int n = kHeadlightTexels;
  auto t = std::make_shared<Texture>("HeadlightPool", n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float v = (y + 0.5f) / n, u = (x + 0.5f) / n * 2 - 1;
      const float halfWidth = 0.28f + 0.72f * v;
      const float across = std::fabs(u) / halfWidth;
      float a = across >= 1 ? 0.0f : std::pow(1 - across * across, 1.5f);
      a *= std::min(1.0f, v * 8) * std::pow(1 - v, 1.2f);
      t->setPixel(x, y, {1, 1, 1, a});
    }
  t->markChanged();
  return t;
}

// The sky round the lot comes in kSkySectors wedges of azimuth and a cap overhead, so that no
// piece's box holds the lot (the camera's sight checks treat each drawn box as something that
// could stand between the camera and the car). A wedge holds, in one mesh: the dome from 15
// degrees under the horizon to 60 degrees up, the hills in front of it and the tree line in front
// of them, all seen from inside.
constexpr float kDomeRadius = kSkyRadius, kCapFrom = 60;
constexpr float kTreesRadius = 210, kHillsRadius = 290;

Vec3 onSphere(float azimuthDeg, float elevationDeg, float r) {
  const float az = azimuthDeg * engine::kDeg2Rad, el = elevationDeg * engine::kDeg2Rad;
  return Vec3{std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az)} * r;
}

// A grid of quads seen from inside: columns along azimuth, rows up; at(c, r) is a vertex.
template <class At, class Uv>
void insideGrid(Mesh& m, int columns, int rows, At at, Uv uv) {
  const auto base = static_cast<uint32_t>(m.positions.size());
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= columns; ++c) {
      const Vec3 p = at(c, r);
      m.positions.push_back(p);
      m.normals.push_back(Vec3{-p.x, 0, -p.z}.normalized());
      m.uvs.push_back(uv(c, r));
    }
  const auto row = static_cast<uint32_t>(columns + 1);
  for (uint32_t r = 0; r < static_cast<uint32_t>(rows); ++r)
    for (uint32_t c = 0; c < static_cast<uint32_t>(columns); ++c) {
      // Seen from the centre, (b - a) x (c - a) points inward.
      const uint32_t a = base + r * row + c, b = a + 1, up = a + row, d = up + 1;
      m.indices.insert(m.indices.end(), {a, up, b, b, up, d});
    }
}

// The height of the tree line or the hills at an azimuth (degrees): a looping noise round the
// ring; the tree line has crowns, alternate columns a little lower.
float ridge(float azimuthDeg, bool trees, int column) {
  const float f = azimuthDeg / 360.0f;
  if (trees) {
    const float h = 9 + 8 * fbm(f, 0.5f, 24, 111, 3);
    return column % 2 == 0 ? h * 0.86f : h * (1.0f + 0.12f * unitHash(static_cast<uint32_t>(column), 9, 111));
  }
  return 14 + 32 * fbm(f, 0.5f, 5, 113, 3);
}

std::shared_ptr<Mesh> skySector(int k) {
  Mesh m;
  m.name = "sky_sector" + std::to_string(k);
  const float span = 360.0f / kSkySectors, from = span * static_cast<float>(k);
  const int columns = kSkyColumns / kSkySectors;
  insideGrid(
      m, columns, 10,
      [&](int c, int r) {
        return onSphere(from + span * c / columns, kSkyRimDegrees + (kCapFrom - kSkyRimDegrees) * r / 10, kDomeRadius);
      },
      [&](int c, int r) {
        return Vec2{(from + span * c / columns) / 360.0f, skyV(kSkyRimDegrees + (kCapFrom - kSkyRimDegrees) * r / 10)};
      });
  // The hills, then the tree line: one row each from under the ground to the ridge.
  for (bool trees : {false, true}) {
    const int cols = trees ? 40 : 16;
    const float radius = trees ? kTreesRadius : kHillsRadius;
    // Columns counted round the whole ring, so the crowns run on across the wedges.
    const int first = k * cols;
    insideGrid(
        m, cols, 1,
        [&](int c, int r) {
          const float az = from + span * c / cols;
          Vec3 p = onSphere(az, 0, radius);
          p.y = r == 0 ? -4.0f : ridge(az, trees, first + c);
          return p;
        },
        [&](int, int) { return Vec2{0.5f, trees ? kTreesV : kHillsV}; });
  }
  return std::make_shared<Mesh>(std::move(m));
}

std::shared_ptr<Mesh> skyCap() {
  Mesh m;
  m.name = "sky_cap";
  const int columns = kSkyColumns;
  insideGrid(
      m, columns, 6,
      [&](int c, int r) { return onSphere(360.0f * c / columns, kCapFrom + (90.0f - kCapFrom) * r / 6, kDomeRadius); },
      [&](int c, int r) { return Vec2{static_cast<float>(c) / columns, skyV(kCapFrom + (90.0f - kCapFrom) * r / 6)}; });
  return std::make_shared<Mesh>(std::move(m));
}

template <class F>
void picture(Assets& a, const char* name, int size, F paint) {
  textureOnNeed(a, name, size, size, [name, paint] { return paint().texture(name); });
}

void material(Assets& a, const char* name, const char* shader, Color c, const char* texture, float smoothness) {
  a.materials.recipe(name, [&a, name, shader, c, texture, smoothness] {
    auto m = engine::Material::create(shader, c);
    m->name = name;
    if (texture) m->mainTexture = a.texture(texture);
    m->smoothness = smoothness;
    return m;
  });
}

}  // namespace

void addLotRecipes(Assets& a) {
  picture(a, "LotAsphalt", kLotTexels, [] { return asphalt(51, {0.14f, 0.145f, 0.155f, 1}, {0.29f, 0.29f, 0.3f, 1}); });
  picture(a, "LotWet", kLotTexels, wetAsphalt);
  picture(a, "LotSnow", kLotTexels, snowyLot);
  picture(a, "Grass", 128, [] { return noisePicture(128, 101, {0.15f, 0.28f, 0.1f, 1}, {0.28f, 0.42f, 0.16f, 1}, 4, 0.5f); });
  picture(a, "WetGrass", 128, [] { return noisePicture(128, 103, {0.1f, 0.2f, 0.08f, 1}, {0.2f, 0.3f, 0.14f, 1}, 4, 0.5f); });
  picture(a, "Paving", 128, paving);
  picture(a, "Kerbstone", 64, [] { return noisePicture(64, 105, {0.5f, 0.5f, 0.48f, 1}, {0.62f, 0.62f, 0.6f, 1}, 4, 0.3f); });
  picture(a, "Hedge", 128, [] { return noisePicture(128, 107, {0.06f, 0.2f, 0.06f, 1}, {0.22f, 0.42f, 0.14f, 1}, 8, 0.9f); });
  picture(a, "Facade", 128, facade);
  picture(a, "SnowCap", 64, [] { return noisePicture(64, 109, {0.86f, 0.89f, 0.94f, 1}, {0.99f, 0.99f, 1.0f, 1}, 4, 0.2f); });
  // Each mode's sky, with its tree line and hills: green under blue by day, silhouettes under stars
  // at night, frosted under grey-white in snow, dark under the rain's grey.
  // Horizons in the colours of each mode's air (the fog the game scene sets for it), the tree
  // line and hills hazed toward it as their distance would.
  textureOnNeed(a, "SkyDay", skyColumns(false), kHorizonRows + kSkyRows, [] {
    const Color air = kModeAir[0];
    return skyTexture("SkyDay", air, {0.22f, 0.45f, 0.85f, 1}, air, false, mix({0.16f, 0.3f, 0.14f, 1}, air, 0.35f),
                      mix({0.47f, 0.6f, 0.62f, 1}, air, 0.5f));
  });
  textureOnNeed(a, "SkyNight", skyColumns(true), kHorizonRows + kSkyRows, [] {
    const Color air = kModeAir[1];
    return skyTexture("SkyNight", {0.08f, 0.1f, 0.2f, 1}, {0.01f, 0.015f, 0.06f, 1}, air, true,
                      {0.012f, 0.02f, 0.03f, 1}, {0.03f, 0.045f, 0.09f, 1});
  });
  textureOnNeed(a, "SkySnow", skyColumns(false), kHorizonRows + kSkyRows, [] {
    const Color air = kModeAir[2];
    return skyTexture("SkySnow", air, {0.64f, 0.67f, 0.72f, 1}, air, false, mix({0.4f, 0.46f, 0.45f, 1}, air, 0.45f),
                      mix({0.7f, 0.73f, 0.78f, 1}, air, 0.6f));
  });
  textureOnNeed(a, "SkyRain", skyColumns(false), kHorizonRows + kSkyRows, [] {
    const Color air = kModeAir[3];
    return skyTexture("SkyRain", air, {0.19f, 0.2f, 0.23f, 1}, air, false, mix({0.12f, 0.16f, 0.13f, 1}, air, 0.4f),
                      mix({0.28f, 0.31f, 0.34f, 1}, air, 0.5f));
  });
  textureOnNeed(a, "SunGlow", 128, 128, [] { return glowTexture("SunGlow", 128, 0.16f, 3.0f); });
  textureOnNeed(a, "LampPool", 128, 128, [] { return glowTexture("LampPool", 128, 0.05f, 1.6f); });
  textureOnNeed(a, "HeadlightPool", kHeadlightTexels, kHeadlightTexels, headlightTexture);

  for (int k = 0; k < kSkySectors; ++k) a.meshes.recipe("sky_sector" + std::to_string(k), [k] { return skySector(k); });
  a.meshes.recipe("sky_cap", skyCap);
  a.meshes.recipe("sky_disc", [] { return std::make_shared<Mesh>(Mesh::quad(1, 1)); });
  a.meshes.recipe("light_pool", [] { return std::make_shared<Mesh>(Mesh::plane(1, 1)); });

  material(a, "lot_asphalt", "standard", Color::white(), "LotAsphalt", 0.25f);
  material(a, "lot_wet", "standard", Color::white(), "LotWet", 0.92f);
  material(a, "lot_snow", "standard", Color::white(), "LotSnow", 0.2f);
  material(a, "lot_paving", "standard", Color::white(), "Paving", 0.2f);
  material(a, "lot_kerb", "standard", Color::white(), "Kerbstone", 0.2f);
  material(a, "lot_hedge", "standard", Color::white(), "Hedge", 0.1f);
  material(a, "lot_facade", "standard", Color::white(), "Facade", 0.2f);
  material(a, "lot_snowcap", "standard", Color::white(), "SnowCap", 0.25f);
  // The lamps' light on the ground, blended over it; and the headlights'.
  material(a, "lamp_pool", "particle", {1.0f, 0.83f, 0.52f, 0.6f}, "LampPool", 0);
  material(a, "headlight_pool", "particle", {1.0f, 0.96f, 0.85f, 0.5f}, "HeadlightPool", 0);
  // The glow round a lamp's lantern at night (its particles' colour times the soft disc).
  material(a, "lamp_glow", "particle", Color::white(), "LampPool", 0);
  // The warm light behind the houses' windows at night, glowing by itself.
  material(a, "lit_window", "unlit", {1.0f, 0.78f, 0.45f, 1}, nullptr, 0);
}

}  // namespace content
