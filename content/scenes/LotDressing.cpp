#include "content/scenes/LotDressing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::unitHash;

// A mesh being put together from faces.
struct Geometry {
  engine::Mesh m;

  // A flat four-sided face a, b, c, d (in order round it) facing n, with its uvs.
  void face(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud) {
    const auto base = static_cast<uint32_t>(m.positions.size());
    for (auto [p, uv] : {std::pair{a, ua}, {b, ub}, {c, uc}, {d, ud}}) {
      m.positions.push_back(p);
      m.normals.push_back(n);
      m.uvs.push_back(uv);
    }
    // (b - a) x (c - a) points out of the surface: the way n does.
    const bool along = Vec3::dot(Vec3::cross(b - a, c - a), n) >= 0;
    if (along)
      m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
      m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }

  // A flat rectangle at height y, centred at (x, z), turned by heading, its uvs from the world's
  // x and z over `tile` metres turned by `uvTurn` degrees (so a repeat never lines up with it).
  void flat(float x, float z, float y, float sx, float sz, float heading, float tile, float uvTurn = 0) {
    const float h = heading * engine::kDeg2Rad, s = std::sin(h), c = std::cos(h);
    auto at = [&](float lx, float lz) { return Vec3{x + lx * c + lz * s, y, z - lx * s + lz * c}; };
    const float t = uvTurn * engine::kDeg2Rad, ts = std::sin(t), tc = std::cos(t);
    auto uv = [&](Vec3 p) { return Vec2{(p.x * tc - p.z * ts) / tile, (p.x * ts + p.z * tc) / tile}; };
    const Vec3 a = at(-sx / 2, -sz / 2), b = at(sx / 2, -sz / 2), cc = at(sx / 2, sz / 2), d = at(-sx / 2, sz / 2);
    face(a, b, cc, d, Vec3::up(), uv(a), uv(b), uv(cc), uv(d));
  }

  // A flat rectangle at height y from (x0, z0) to (x1, z1), its uvs as flat() gives them. Cells
  // that share an edge share its corners exactly, so no pixel between them goes unfilled.
  void cell(float x0, float z0, float x1, float z1, float y, float tile, float uvTurn) {
    const float t = uvTurn * engine::kDeg2Rad, ts = std::sin(t), tc = std::cos(t);
    auto uv = [&](Vec3 p) { return Vec2{(p.x * tc - p.z * ts) / tile, (p.x * ts + p.z * tc) / tile}; };
    const Vec3 a{x0, y, z0}, b{x1, y, z0}, cc{x1, y, z1}, d{x0, y, z1};
    face(a, b, cc, d, Vec3::up(), uv(a), uv(b), uv(cc), uv(d));
  }

  // A soft disc's decal: the octagon whose sides touch the circle `size` across at height y, its
  // uvs running 0..1 over the square round the circle, so every pixel inside samples what a
  // square decal's would. The square's corners, where the disc's texture is clear, are not drawn: a
  // blended decal costs every pixel it covers, seen or not.
  void discDecal(float x, float z, float y, float size) {
    const auto base = static_cast<uint32_t>(m.positions.size());
    const float corner = size / 2 / std::cos(engine::kPi / 8);  // its sides lie on the square's
    for (int k = 0; k < 8; ++k) {
      const float a = (static_cast<float>(k) + 0.5f) * engine::kPi / 4;
      const float lx = corner * std::cos(a), lz = corner * std::sin(a);
      m.positions.push_back({x + lx, y, z + lz});
      m.normals.push_back(Vec3::up());
      m.uvs.push_back({0.5f + lx / size, 0.5f + lz / size});
    }
    // Round from +x toward +z turns downward: each fan triangle goes the other way, facing up.
    for (uint32_t k = 1; k + 1 < 8; ++k) m.indices.insert(m.indices.end(), {base, base + k + 1, base + k});
  }

  // An axis-aligned block standing on y0: four sides and a top, uvs in metres over `tileU`
  // (along) and `tileV` (up); the top's uvs from x and z over tileU, or all at `topUv` when set.
  void block(Vec3 lo, Vec3 hi, float tileU, float tileV, const Vec2* topUv = nullptr) {
    const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
    const float vu = (y1 - y0) / tileV;
    auto side = [&](Vec3 a, Vec3 b, Vec3 n) {
      const float len = (b - a).magnitude() / tileU;
      face(a, b, {b.x, y1, b.z}, {a.x, y1, a.z}, n, {0, 0}, {len, 0}, {len, vu}, {0, vu});
    };
    side({x0, y0, z0}, {x1, y0, z0}, {0, 0, -1});
    side({x1, y0, z0}, {x1, y0, z1}, {1, 0, 0});
    side({x1, y0, z1}, {x0, y0, z1}, {0, 0, 1});
    side({x0, y0, z1}, {x0, y0, z0}, {-1, 0, 0});
    auto top = [&](float x, float z) { return topUv ? *topUv : Vec2{x / tileU, z / tileU}; };
    face({x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, Vec3::up(), top(x0, z0), top(x1, z0), top(x1, z1),
         top(x0, z1));
  }

  // The lit panes of a block's windows, where the facade texture has them (two windows across
  // each 5 m, one storey of them each 3 m, each of four panes), `out` metres in front of its
  // sides; a window is lit when lit(storey, window along the side, side) says so.
  template <class Lit>
  void litWindows(Vec3 lo, Vec3 hi, int storeys, float out, Lit&& lit) {
    // Across the 128 texels of a 5 m tile and up the 128 of a 3 m storey (texel 0 at the foot).
    constexpr float kTile = 5.0f, kStorey = 3.0f, kTexels = 128.0f;
    constexpr float panesU[2][2] = {{16, 31}, {33, 48}}, panesV[2][2] = {{40, 72}, {73, 104}};
    const Vec3 corners[4][2] = {{{lo.x, 0, lo.z}, {hi.x, 0, lo.z}},
                                {{hi.x, 0, lo.z}, {hi.x, 0, hi.z}},
                                {{hi.x, 0, hi.z}, {lo.x, 0, hi.z}},
                                {{lo.x, 0, hi.z}, {lo.x, 0, lo.z}}};
    const Vec3 normals[4] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
    for (int side = 0; side < 4; ++side) {
      const Vec3 a = corners[side][0], b = corners[side][1], n = normals[side];
      const float len = (b - a).magnitude();
      const Vec3 along = (b - a) / len;
      for (int storey = 0; storey < storeys; ++storey)
        for (int w = 0; w * kTile / 2 < len; ++w) {
          const float start = static_cast<float>(w / 2) * kTile + (w % 2 == 1 ? kTile / 2 : 0.0f);
          if (!lit(storey, w, side)) continue;
          for (const auto& pu : panesU)
            for (const auto& pv : panesV) {
              const float u0 = start + pu[0] / kTexels * kTile, u1 = start + pu[1] / kTexels * kTile;
              if (u1 > len) continue;
              const float v0 = lo.y + storey * kStorey + pv[0] / kTexels * kStorey;
              const float v1 = lo.y + storey * kStorey + pv[1] / kTexels * kStorey;
              const Vec3 p0 = a + along * u0 + n * out, p1 = a + along * u1 + n * out;
              const Vec2 c{0.5f, 0.5f};
              face({p0.x, v0, p0.z}, {p1.x, v0, p1.z}, {p1.x, v1, p1.z}, {p0.x, v1, p0.z}, n, c, c, c, c);
            }
        }
    }
  }

  bool empty() const { return m.indices.empty(); }
};

// The lamp model's lantern, as a share of the post's height.
constexpr float kLanternHeight = 0.935f;

// The four sides of the lot, in order: -Z, +X, +Z, -X.
enum Side { kSouth, kEast, kNorth, kWest };

void include(LotExtent& e, float x, float z) {
  e.minX = std::min(e.minX, x), e.maxX = std::max(e.maxX, x);
  e.minZ = std::min(e.minZ, z), e.maxZ = std::max(e.maxZ, z);
}
void include(LotExtent& e, const Footprint& f) {
  for (const Vec2f& c : corners(f)) include(e, c.x, c.z);
}

// A piece of the dressing, built switched off: when the lot is dressed on its first activation,
// the piece's components are set up in full (a collider's size, a renderer's shadows) before they
// wake, and the pieces wake in the order they were built, as a walk of the tree would wake them.
engine::GameObject& piece(engine::GameObject& root, const std::string& name) {
  engine::GameObject& o = root.createChild(name);
  o.setActive(false);
  return o;
}

void addRenderer(engine::GameObject& parent, const char* name, Geometry&& g, const std::shared_ptr<engine::Material>& m,
                 bool shadows) {
  if (g.empty()) return;
  g.m.name = name;
  g.m.markChanged();
  engine::GameObject& o = piece(parent, name);
  auto& r = o.add<engine::MeshRenderer>(std::make_shared<engine::Mesh>(std::move(g.m)), m);
  r.castShadows = shadows;
}

// A hedge piece or a house: the box it is drawn as, in world space.
struct StandingBox {
  const char* kind;
  Vec3 lo, hi;
};

// "Walls": a static box collider for each hedge piece and house, the very box it is drawn as, so
// the car stops where the player sees it. Untagged: touching one stops the car but costs no
// chance (only the layout's own obstacles do). Static solids sleep, so they cost the physics step
// nothing while the car is elsewhere; they are in the world only while their layout is active.
void addWalls(engine::GameObject& parent, const std::vector<StandingBox>& boxes) {
  if (boxes.empty()) return;
  engine::GameObject& walls = piece(parent, "Walls");
  for (size_t i = 0; i < boxes.size(); ++i) {
    const StandingBox& b = boxes[i];
    engine::GameObject& o = walls.createChild(std::string(b.kind) + std::to_string(i));
    o.transform().setLocalPosition((b.lo + b.hi) * 0.5f);
    o.add<engine::BoxCollider>().size = b.hi - b.lo;
  }
}

// An arrow painted on the ground at p: a stem and a head, 2.6 m long in all.
void arrow(Geometry& g, const Pose2& p) {
  const float h = p.heading * engine::kDeg2Rad, s = std::sin(h), c = std::cos(h);
  auto at = [&](float lx, float lz) { return Vec3{p.x + lx * c + lz * s, kArrowY, p.z - lx * s + lz * c}; };
  const Vec2 white{0.5f, 0.5f};
  g.face(at(-0.13f, -1.3f), at(0.13f, -1.3f), at(0.13f, 0.4f), at(-0.13f, 0.4f), Vec3::up(), white, white, white, white);
  // The head as a flat quad folded to a point.
  g.face(at(-0.45f, 0.4f), at(0.45f, 0.4f), at(0.001f, 1.3f), at(-0.001f, 1.3f), Vec3::up(), white, white, white, white);
}

}  // namespace

int layoutMode(int index) {
  for (size_t m = 0; m < kModeFiles.size(); ++m)
    if (index >= kModeFiles[m].first && index < kModeFiles[m].first + kModeFiles[m].count) return static_cast<int>(m);
  return 0;
}

LotExtent lotExtent(const LevelLayout& l) {
  LotExtent e{l.start.x, l.start.x, l.start.z, l.start.z};
  include(e, carFootprint(l.start));
  // Room behind the start for the chase camera, so the first view is of the lot from over it.
  const float h = l.start.heading * engine::kDeg2Rad;
  include(e, Footprint{{l.start.x - std::sin(h) * kCameraRoom, l.start.z - std::cos(h) * kCameraRoom, l.start.heading},
                       car_geometry::kWidth, car_geometry::kLength});
  include(e, Footprint{l.bay.pose, l.bay.width, l.bay.length});
  for (const Obstacle& o : l.obstacles) include(e, o.box);
  for (const Decor& d : l.decor) include(e, d.box);
  for (const DrivePose& d : l.drive) include(e, carFootprint(d.pose));
  e.minX -= kLotMargin, e.minZ -= kLotMargin, e.maxX += kLotMargin, e.maxZ += kLotMargin;
  return e;
}

std::vector<Pose2> arrowPoses(const LevelLayout& l) {
  std::vector<Pose2> out;
  const float spacing = 11.0f, clearOfStart = 4.0f, clearOfBay = 5.0f;
  float run = 0;
  for (size_t i = 1; i < l.drive.size(); ++i) {
    const DrivePose &a = l.drive[i - 1], &b = l.drive[i];
    const float dx = b.pose.x - a.pose.x, dz = b.pose.z - a.pose.z;
    const float step = std::sqrt(dx * dx + dz * dz);
    if (b.reverse || step < 1e-4f) {
      run = 0;
      continue;
    }
    run += step;
    const float fromStart = std::hypot(b.pose.x - l.start.x, b.pose.z - l.start.z);
    const float toBay = std::hypot(b.pose.x - l.bay.pose.x, b.pose.z - l.bay.pose.z);
    // Straight on here: the heading hardly turns between the steps either side.
    const bool straight = std::fabs(std::remainder(b.pose.heading - a.pose.heading, 360.0f)) < 2.0f;
    // And the car goes the way it faces.
    const float along = std::atan2(dx, dz) * engine::kRad2Deg;
    const bool ahead = std::fabs(std::remainder(along - b.pose.heading, 360.0f)) < 10.0f;
    if (run >= spacing && straight && ahead && fromStart > clearOfStart && toBay > clearOfBay) {
      out.push_back({b.pose.x, b.pose.z, along});
      run = 0;
    }
  }
  return out;
}

engine::GameObject& dressLot(engine::GameObject& layoutObject, const LevelLayout& l, Assets& assets) {
  engine::GameObject& root = layoutObject.createChild("Dressing");
  fillDressing(root, l, assets);
  return root;
}

void fillDressing(engine::GameObject& root, const LevelLayout& l, Assets& assets) {
  const int mode = layoutMode(l.index);
  const bool snow = mode == 2, rain = mode == 3, night = mode == 1;
  const LotExtent e = lotExtent(l);
  const auto seed = static_cast<uint32_t>(l.index + 1);

  // The surface: one plane in cells of about 8 m (so lighting worked out per vertex still has
  // points to work with), its texture turned against the lot.
  {
    Geometry g;
    const float w = e.maxX - e.minX, d = e.maxZ - e.minZ;
    const int nx = std::max(1, static_cast<int>(std::ceil(w / 8))), nz = std::max(1, static_cast<int>(std::ceil(d / 8)));
    const float turn = 13.0f + 40.0f * unitHash(seed, 1, 7);
    for (int j = 0; j < nz; ++j)
      for (int i = 0; i < nx; ++i)
        g.cell(e.minX + w * static_cast<float>(i) / nx, e.minZ + d * static_cast<float>(j) / nz,
               i + 1 == nx ? e.maxX : e.minX + w * static_cast<float>(i + 1) / nx,
               j + 1 == nz ? e.maxZ : e.minZ + d * static_cast<float>(j + 1) / nz, kLotSurfaceY, 16.0f, turn);
    const char* m = snow ? "lot_snow" : rain ? "lot_wet" : "lot_asphalt";
    addRenderer(root, "LotSurface", std::move(g), assets.material(m), false);
  }
  // Arrows along the way in, painted like the bay lines.
  {
    Geometry g;
    for (const Pose2& p : arrowPoses(l)) arrow(g, p);
    addRenderer(root, "Arrows", std::move(g), assets.material("decor_line"), false);
  }
  // Kerbs round the lot, the pavement outside them; the long sides run past the corners.
  const float k0 = 0, k1 = kKerbWidth, p1 = k1 + kPavementWidth;
  {
    Geometry kerb, pave;
    auto ring = [&](Geometry& g, float in, float out, float height, float tile) {
      g.block({e.minX - out, 0, e.minZ - out}, {e.maxX + out, height, e.minZ - in}, tile, tile);
      g.block({e.minX - out, 0, e.maxZ + in}, {e.maxX + out, height, e.maxZ + out}, tile, tile);
      g.block({e.minX - out, 0, e.minZ - in}, {e.minX - in, height, e.maxZ + in}, tile, tile);
      g.block({e.maxX + in, 0, e.minZ - in}, {e.maxX + out, height, e.maxZ + in}, tile, tile);
    };
    ring(kerb, k0, k1, kKerbHeight, 1.0f);
    ring(pave, k1, p1, kPavementHeight, 2.4f);
    addRenderer(root, "Kerbs", std::move(kerb), assets.material(snow ? "lot_snowcap" : "lot_kerb"), false);
    addRenderer(root, "Pavement", std::move(pave), assets.material(snow ? "lot_snowcap" : "lot_paving"), false);
  }
  // Hedges beyond a strip of verge, with a gap where the car comes in (the side nearest the start).
  const float h0 = p1 + kVergeWidth, h1 = h0 + kHedgeDepth;
  const float toSide[4] = {l.start.z - e.minZ, e.maxX - l.start.x, e.maxZ - l.start.z, l.start.x - e.minX};
  const int entrance = static_cast<int>(std::min_element(toSide, toSide + 4) - toSide);
  // Snow on the hedges and roofs, one mesh per side like the hedges and houses it lies on.
  Geometry sideCaps[4];
  const float capLift = 0.12f, kHedgeSnowDrape = 0.3f;
  // Every hedge piece and house as drawn, for their colliders.
  std::vector<StandingBox> standing;
  {
    const char* names[4] = {"HedgeSouth", "HedgeEast", "HedgeNorth", "HedgeWest"};
    for (int side = 0; side < 4; ++side) {
      Geometry g;
      // The side as a run along its own axis: from a to b at distance h0..h1 outside the lot.
      const bool alongX = side == kSouth || side == kNorth;
      const float a = (alongX ? e.minX : e.minZ) - h1, b = (alongX ? e.maxX : e.maxZ) + h1;
      float gapAt = alongX ? l.start.x : l.start.z;
      const float gap = side == entrance ? 8.0f : 0.0f;
      auto piece = [&](float from, float to) {
        if (to - from < 0.5f) return;
        Vec3 lo, hi;
        if (alongX) {
          const float z0 = side == kSouth ? e.minZ - h1 : e.maxZ + h0, z1 = z0 + kHedgeDepth;
          lo = {from, 0, z0}, hi = {to, kHedgeHeight, z1};
        } else {
          const float x0 = side == kWest ? e.minX - h1 : e.maxX + h0, x1 = x0 + kHedgeDepth;
          lo = {x0, 0, from}, hi = {x1, kHedgeHeight, to};
        }
        g.block(lo, hi, 1.5f, 1.5f);
        standing.push_back({"Hedge", lo, hi});
        // The snow lies on the hedge's top and hangs down over the top of its sides, so it reads
        // as snow from the low chase camera too, not only from above.
        if (snow)
          sideCaps[side].block({lo.x - 0.06f, kHedgeHeight - kHedgeSnowDrape, lo.z - 0.06f},
                               {hi.x + 0.06f, kHedgeHeight + capLift, hi.z + 0.06f}, 2, 2);
      };
      gapAt = std::clamp(gapAt, a + gap, b - gap);
      if (gap > 0) {
        piece(a, gapAt - gap / 2);
        piece(gapAt + gap / 2, b);
      } else {
        piece(a, b);
      }
      addRenderer(root, names[side], std::move(g), assets.material("lot_hedge"), true);
    }
  }
  // Low houses behind the hedges on the two sides that face the entrance's opposite and its left.
  {
    const int sides[2] = {(entrance + 2) % 4, (entrance + 1 + 2 * static_cast<int>(l.index % 2)) % 4};
    const char* names[4] = {"HousesSouth", "HousesEast", "HousesNorth", "HousesWest"};
    const float setBack = h1 + 4.0f, depth = 8.0f;
    const char* windowNames[4] = {"LitWindowsSouth", "LitWindowsEast", "LitWindowsNorth", "LitWindowsWest"};
    for (int side : sides) {
      Geometry g;
      Geometry windows;  // at night, the panes lit behind some of the windows, one mesh per side too
      const bool alongX = side == kSouth || side == kNorth;
      const float a = (alongX ? e.minX : e.minZ) - 6, b = (alongX ? e.maxX : e.maxZ) + 6;
      float at = a;
      for (uint32_t n = 0; at < b - 5; ++n) {
        const float width = 7 + 6 * unitHash(seed, 10 + n, static_cast<uint32_t>(side));
        const float storeys = unitHash(seed, 40 + n, static_cast<uint32_t>(side)) < 0.45f ? 2.0f : 1.0f;
        const float height = 3.0f * storeys + 0.4f;
        const float to = std::min(b, at + width);
        Vec3 lo, hi;
        if (alongX) {
          const float z0 = side == kSouth ? e.minZ - setBack - depth : e.maxZ + setBack;
          lo = {at, 0, z0}, hi = {to, height, z0 + depth};
        } else {
          const float x0 = side == kWest ? e.minX - setBack - depth : e.maxX + setBack;
          lo = {x0, 0, at}, hi = {x0 + depth, height, to};
        }
        // The roof is the flat wall colour between the windows; the walls a storey of windows every 3 m.
        const Vec2 roof{0.03f, 0.9f};
        g.block(lo, hi, 5.0f, 3.0f, &roof);
        standing.push_back({"House", lo, hi});
        if (night)
          windows.litWindows(lo, hi, static_cast<int>(storeys), 0.02f, [&](int storey, int w, int face) {
            return unitHash(seed, 100 + n * 16 + static_cast<uint32_t>(storey * 4 + face),
                            static_cast<uint32_t>(side * 64 + w)) < 0.4f;
          });
        if (snow) sideCaps[side].block({lo.x - 0.1f, height, lo.z - 0.1f}, {hi.x + 0.1f, height + 0.25f, hi.z + 0.1f}, 3, 3);
        at = to + 2 + 3 * unitHash(seed, 70 + n, static_cast<uint32_t>(side));
      }
      addRenderer(root, names[side], std::move(g), assets.material("lot_facade"), true);
      addRenderer(root, windowNames[side], std::move(windows), assets.material("lit_window"), false);
    }
  }
  addWalls(root, standing);
  // Snow on the walls and barriers, and on the parked cars' roofs where their models have no snow
  // of their own: a flat layer per kind (each mesh flat, so the camera's sight checks never take
  // the lot-wide mesh for something in the way).
  if (snow) {
    const bool carsSnowed = assets.models.has("car_hatchback_snow");
    const char* sideNames[4] = {"SnowCapsSouth", "SnowCapsEast", "SnowCapsNorth", "SnowCapsWest"};
    for (int side = 0; side < 4; ++side)
      addRenderer(root, sideNames[side], std::move(sideCaps[side]), assets.material("lot_snowcap"), false);
    Geometry onCars, onWalls, onBarriers;
    for (const Obstacle& o : l.obstacles) {
      if (o.kind != ObstacleKind::ParkedCar && o.kind != ObstacleKind::Wall && o.kind != ObstacleKind::Barrier) continue;
      if (o.kind == ObstacleKind::ParkedCar && carsSnowed) continue;
      Geometry& caps = o.kind == ObstacleKind::ParkedCar ? onCars : o.kind == ObstacleKind::Wall ? onWalls : onBarriers;
      const float top = obstacleHeight(o.kind);
      const bool car = o.kind == ObstacleKind::ParkedCar;
      const float sx = o.box.sizeX * (car ? 0.8f : 1.02f), sz = o.box.sizeZ * (car ? 0.42f : 1.02f);
      const float hd = o.box.pose.heading * engine::kDeg2Rad;
      const float back = car ? -0.05f * o.box.sizeZ : 0.0f;
      const float x = o.box.pose.x + back * std::sin(hd), z = o.box.pose.z + back * std::cos(hd);
      // A layer of snow lying on the roof.
      caps.flat(x, z, top + 0.04f, sx, sz, o.box.pose.heading, 2);
    }
    addRenderer(root, "SnowOnCars", std::move(onCars), assets.material("lot_snowcap"), false);
    addRenderer(root, "SnowOnWalls", std::move(onWalls), assets.material("lot_snowcap"), false);
    addRenderer(root, "SnowOnBarriers", std::move(onBarriers), assets.material("lot_snowcap"), false);
  }
  // Night: each lamp's pool of light on the ground under it, and a soft glow round its lantern
  // (near the top of the post) that faces the camera.
  if (night) {
    Geometry pools;
    int lamps = 0;
    for (const Decor& d : l.decor)
      if (d.kind == DecorKind::Lamp) {
        pools.discDecal(d.box.pose.x, d.box.pose.z, 0.025f, 11.0f);
        ++lamps;
      }
    addRenderer(root, "LampPools", std::move(pools), assets.material("lamp_pool"), false);
    if (lamps > 0) {
      auto& glows = piece(root, "LampGlows").add<engine::ParticleSystem>();
      glows.playOnAwake = false;
      glows.maxParticles = lamps;
      glows.material = assets.material("lamp_glow");
      auto posed = glows.posed(lamps);
      size_t i = 0;
      for (const Decor& d : l.decor)
        if (d.kind == DecorKind::Lamp && i < posed.size()) {
          engine::Particle& p = posed[i++];
          p.position = {d.box.pose.x, kLanternHeight * decorHeight(DecorKind::Lamp), d.box.pose.z};
          p.size = 1.8f;
          p.color = {1.0f, 0.86f, 0.6f, 0.7f};
        }
    }
  }
  for (const auto& part : root.children()) part->setActive(true);
}

}  // namespace content
