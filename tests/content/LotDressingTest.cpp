// The dressing round each layout's lot: the extent it is built from, the arrows along the way in,
// and what stands round the lot (kerbs, pavement, hedges with the entrance gap, houses, snow
// caps, lamp pools), the hedges and houses with colliders that match what is drawn and stop the
// car; the headlights' pool on the road ahead at night.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "content/LevelLoader.h"
#include "content/assets/Assets.h"
#include "content/assets/Model.h"
#include "content/scenes/LotDressing.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "level/Gamemanager.h"
#include "levels/CarGeometry.h"
#include "levels/LevelFormat.h"
#include "tests/content/FreshGame.h"

namespace {

using content::LevelLayout;
using content::LotExtent;

const std::vector<LevelLayout>& shipped() {
  static const content::ParseResult all = content::embeddedLevels();
  return all.levels;
}

bool inside(const LotExtent& e, float x, float z, float slack = 1e-3f) {
  return x >= e.minX - slack && x <= e.maxX + slack && z >= e.minZ - slack && z <= e.maxZ + slack;
}

// World bounds of a renderer's mesh (the dressing's meshes are built in world space).
engine::Bounds boundsOf(engine::GameObject& o) {
  return o.get<engine::MeshRenderer>()->mesh()->bounds();
}

TEST(LotExtent, HoldsEverythingTheLayoutPlacesAndItsWholeDriveWithAMargin) {
  ASSERT_EQ(shipped().size(), 220u);
  for (const LevelLayout& l : shipped()) {
    const LotExtent e = content::lotExtent(l);
    auto holds = [&](const content::Footprint& f, const char* what) {
      for (const content::Vec2f& c : content::corners(f)) {
        ASSERT_TRUE(inside(e, c.x, c.z)) << "level " << l.index << ": " << what << " corner " << c.x << "," << c.z;
        // The margin: nothing reaches the kerb.
        EXPECT_GE(std::min({c.x - e.minX, e.maxX - c.x, c.z - e.minZ, e.maxZ - c.z}), content::kLotMargin - 1e-3f)
            << "level " << l.index << ": " << what;
      }
    };
    holds(content::carFootprint(l.start), "start");
    holds({l.bay.pose, l.bay.width, l.bay.length}, "bay");
    for (const auto& o : l.obstacles) holds(o.box, "obstacle");
    for (const auto& d : l.decor) holds(d.box, "decor");
    for (const auto& d : l.drive) holds(content::carFootprint(d.pose), "drive");
    // The chase camera's place behind the car at the start is over the lot too.
    const float h = l.start.heading * engine::kDeg2Rad;
    EXPECT_TRUE(inside(e, l.start.x - std::sin(h) * content::kCameraRoom, l.start.z - std::cos(h) * content::kCameraRoom))
        << "level " << l.index;
  }
}

TEST(LotArrows, PointTheWayTheCarDrivesForwardClearOfTheStartAndTheBay) {
  int levelsWithArrows = 0;
  for (const LevelLayout& l : shipped()) {
    const auto arrows = content::arrowPoses(l);
    levelsWithArrows += arrows.empty() ? 0 : 1;
    const LotExtent e = content::lotExtent(l);
    for (const content::Pose2& a : arrows) {
      EXPECT_TRUE(inside(e, a.x, a.z)) << "level " << l.index;
      EXPECT_GT(std::hypot(a.x - l.start.x, a.z - l.start.z), 4.0f) << "level " << l.index;
      EXPECT_GT(std::hypot(a.x - l.bay.pose.x, a.z - l.bay.pose.z), 5.0f) << "level " << l.index;
      // It stands on a forward step of the drive and faces along it.
      bool onForwardStep = false;
      for (size_t i = 1; i < l.drive.size() && !onForwardStep; ++i) {
        const auto &p = l.drive[i - 1].pose, &q = l.drive[i].pose;
        if (l.drive[i].reverse || q.x != a.x || q.z != a.z) continue;
        const float along = std::atan2(q.x - p.x, q.z - p.z) * engine::kRad2Deg;
        onForwardStep = std::fabs(std::remainder(along - a.heading, 360.0f)) < 1.0f &&
                        std::fabs(std::remainder(q.heading - a.heading, 360.0f)) < 10.0f;
      }
      EXPECT_TRUE(onForwardStep) << "level " << l.index << " arrow at " << a.x << "," << a.z << " heading " << a.heading;
    }
  }
  EXPECT_GT(levelsWithArrows, 150) << "most lots show the way in";
}

// A hand-made layout: a lot 20 m across with a lamp, a parked car and a forward drive.
LevelLayout handMade(int index) {
  LevelLayout l;
  l.index = index;
  l.start = {0, -10, 0};
  l.bay = {{0, 10, 0}, 3, 5.6f};
  l.obstacles.push_back({content::ObstacleKind::ParkedCar, {{4, 10, 0}, 1.8f, 4.3f}});
  l.decor.push_back({content::DecorKind::Lamp, {{-6, 0, 0}, 0.4f, 0.4f}});
  l.decor.push_back({content::DecorKind::Lamp, {{6, 2, 0}, 0.4f, 0.4f}});
  for (int i = 0; i <= 20; ++i) l.drive.push_back({false, {0, -10.0f + static_cast<float>(i), 0}});
  return l;
}

class LotDressing : public FreshGame {
 protected:
  engine::GameObject& dress(const LevelLayout& l) {
    engine::GameObject& layout = e.createObject("levelGameobj" + std::to_string(l.index));
    return content::dressLot(layout, l, content::Assets::of(e));
  }
};

TEST_F(LotDressing, StandsRoundTheLotOneMeshPerMaterialAndSideTheWallsApart) {
  const LevelLayout l = handMade(0);
  engine::GameObject& d = dress(l);
  const LotExtent ext = content::lotExtent(l);
  std::set<std::string> names;
  for (const auto& c : d.children()) {
    names.insert(c->name());
    if (c->name() == "Walls") continue;  // the colliders, drawn by nothing (below)
    EXPECT_EQ(c->get<engine::Collider>(), nullptr) << c->name();
    auto* r = c->get<engine::MeshRenderer>();
    ASSERT_NE(r, nullptr) << c->name();
    EXPECT_TRUE(r->mesh()->valid()) << c->name();
    EXPECT_TRUE(c->children().empty()) << c->name();
  }
  for (const char* n : {"LotSurface", "Arrows", "Kerbs", "Pavement", "HedgeSouth", "HedgeEast", "HedgeNorth", "HedgeWest"})
    EXPECT_TRUE(names.count(n)) << n;
  // Houses on two sides, never on the entrance's (the start is nearest the south side).
  int houses = 0;
  for (const char* n : {"HousesSouth", "HousesEast", "HousesNorth", "HousesWest"}) houses += names.count(n) ? 1 : 0;
  EXPECT_EQ(houses, 2);
  EXPECT_FALSE(names.count("HousesSouth"));
  // Day: no snow and no lamp light.
  EXPECT_FALSE(names.count("SnowOnCars"));
  EXPECT_FALSE(names.count("LampPools"));

  // The surface covers exactly the extent, over the ground and under the markings.
  const engine::Bounds s = boundsOf(*d.findDescendant("LotSurface"));
  EXPECT_NEAR(s.min.x, ext.minX, 1e-3f);
  EXPECT_NEAR(s.max.z, ext.maxZ, 1e-3f);
  EXPECT_FLOAT_EQ(s.max.y, content::kLotSurfaceY);
  // Nothing that stands up is on the lot: the hedges and houses are all outside it.
  for (const auto& c : d.children()) {
    if (!c->get<engine::MeshRenderer>()) continue;
    const engine::Bounds b = boundsOf(*c);
    if (b.max.y <= content::kKerbHeight + 1e-4f) continue;
    const bool clear = b.max.x <= ext.minX || b.min.x >= ext.maxX || b.max.z <= ext.minZ || b.min.z >= ext.maxZ;
    EXPECT_TRUE(clear) << c->name() << " stands on the lot";
  }
}

// The surface's cells meet corner to corner, each shared corner at exactly the same point, so
// the rasteriser leaves no pixel open between two cells (the ground under the lot showed through
// such seams as specks): a corner inside the lot is shared by four cells, one on its edge by two,
// and only the lot's own corners stand alone.
TEST_F(LotDressing, TheSurfaceCellsShareTheirCornersExactly) {
  const auto& all = shipped();
  for (size_t i = 0; i < all.size(); i += 11) {
    const LevelLayout& l = all[i];
    const LotExtent ext = content::lotExtent(l);
    engine::GameObject& d = dress(l);
    const engine::Mesh& m = *d.findDescendant("LotSurface")->get<engine::MeshRenderer>()->mesh();
    std::map<std::pair<float, float>, int> shared;
    for (const engine::Vec3& p : m.positions) ++shared[{p.x, p.z}];
    for (const auto& [at, n] : shared) {
      const bool edgeX = at.first == ext.minX || at.first == ext.maxX;
      const bool edgeZ = at.second == ext.minZ || at.second == ext.maxZ;
      const int want = edgeX && edgeZ ? 1 : edgeX || edgeZ ? 2 : 4;
      EXPECT_EQ(n, want) << "layout " << l.index << " at " << at.first << ", " << at.second;
    }
    d.setActive(false);
  }
}

// A wall collider's box in world space (the dressing's objects stand unscaled and unturned).
struct WallBox {
  std::string name;
  engine::Vec3 lo, hi;
};
std::vector<WallBox> wallBoxes(engine::GameObject& dressing) {
  std::vector<WallBox> out;
  engine::GameObject* walls = dressing.findDescendant("Walls");
  if (!walls) return out;
  for (const auto& c : walls->children()) {
    auto* box = c->get<engine::BoxCollider>();
    if (!box) continue;
    const engine::Vec3 at = c->transform().position() + box->center, half = box->size * 0.5f;
    out.push_back({c->name(), at - half, at + half});
  }
  return out;
}

// What the player sees is what they hit: each hedge piece and house drawn is one solid, untagged,
// static box collider, and the two agree within a few centimetres both ways (every drawn corner
// lies in a collider, every collider's corners are drawn), in every mode.
TEST_F(LotDressing, HedgesAndHousesCollideAsTheyAreDrawn) {
  constexpr float kSlack = 0.03f;
  for (int index : {0, 61, 100, 140, 180}) {
    SCOPED_TRACE("level " + std::to_string(index));
    const LevelLayout l = handMade(index);
    engine::GameObject& d = dress(l);
    const std::vector<WallBox> boxes = wallBoxes(d);
    engine::GameObject* walls = d.findDescendant("Walls");
    ASSERT_NE(walls, nullptr);
    for (const auto& c : walls->children()) {
      auto* box = c->get<engine::BoxCollider>();
      ASSERT_NE(box, nullptr) << c->name();
      EXPECT_FALSE(box->isTrigger) << c->name();
      EXPECT_EQ(box->attachedRigidbody(), nullptr) << c->name();
      EXPECT_FALSE(c->compareTag("Fail")) << c->name() << ": a wall costs no chance";
    }
    std::vector<engine::Vec3> drawn;
    int hedges = 0, houses = 0;
    for (const auto& c : d.children()) {
      const bool hedge = c->name().rfind("Hedge", 0) == 0, house = c->name().rfind("Houses", 0) == 0;
      if (!hedge && !house) continue;
      const engine::Mesh& m = *c->get<engine::MeshRenderer>()->mesh();
      (hedge ? hedges : houses) += 1;
      for (const engine::Vec3& p : m.positions) {
        drawn.push_back(p);
        const bool held = std::any_of(boxes.begin(), boxes.end(), [&](const WallBox& b) {
          return b.name.rfind(hedge ? "Hedge" : "House", 0) == 0 && p.x >= b.lo.x - kSlack && p.x <= b.hi.x + kSlack &&
                 p.y >= b.lo.y - kSlack && p.y <= b.hi.y + kSlack && p.z >= b.lo.z - kSlack && p.z <= b.hi.z + kSlack;
        });
        EXPECT_TRUE(held) << c->name() << " drawn at " << p.x << "," << p.y << "," << p.z << " with no collider";
      }
    }
    EXPECT_EQ(hedges, 4);
    EXPECT_EQ(houses, 2);
    for (const WallBox& b : boxes)
      for (int k = 0; k < 8; ++k) {
        const engine::Vec3 corner{k & 1 ? b.hi.x : b.lo.x, k & 2 ? b.hi.y : b.lo.y, k & 4 ? b.hi.z : b.lo.z};
        const bool seen = std::any_of(drawn.begin(), drawn.end(),
                                      [&](const engine::Vec3& p) { return (p - corner).magnitude() < kSlack; });
        EXPECT_TRUE(seen) << b.name << " corner " << corner.x << "," << corner.y << "," << corner.z << " is not drawn";
      }
  }
}

// The camera's sight checks treat each drawn box at least 0.35 m tall as something that may stand
// between the camera and the car: no piece of the dressing, in any mode, may have a box that
// reaches over the lot (it would be taken for in the way from everywhere); nor may the sky.
TEST_F(LotDressing, NoTallPieceReachesOverTheLot) {
  for (int index : {0, 100, 140, 180}) {
    const LevelLayout l = handMade(index);
    engine::GameObject& d = dress(l);
    const LotExtent ext = content::lotExtent(l);
    for (const auto& c : d.children()) {
      if (!c->get<engine::MeshRenderer>()) continue;  // no box: the sight checks pass it by
      const engine::Bounds b = boundsOf(*c);
      if (b.size().y < 0.35f) continue;
      const bool clear = b.max.x <= ext.minX || b.min.x >= ext.maxX || b.max.z <= ext.minZ || b.min.z >= ext.maxZ;
      EXPECT_TRUE(clear) << "level " << index << ": " << c->name();
    }
  }
  auto& assets = content::Assets::of(e);
  for (int k = 0; k <= content::kSkySectors; ++k) {
    const auto& mesh = assets.mesh(k < content::kSkySectors ? "sky_sector" + std::to_string(k) : std::string("sky_cap"));
    const engine::Bounds b = mesh->bounds();
    const bool clear = b.max.x <= -80 || b.min.x >= 80 || b.max.z <= -80 || b.min.z >= 80 || b.min.y >= 80;
    EXPECT_TRUE(clear) << mesh->name;
  }
}

TEST_F(LotDressing, LeavesAGapInTheHedgeWhereTheCarComesIn) {
  const LevelLayout l = handMade(0);
  engine::GameObject& d = dress(l);
  const engine::Mesh& south = *d.findDescendant("HedgeSouth")->get<engine::MeshRenderer>()->mesh();
  // No hedge vertex within the gap's half width of the start's x, on the south side.
  for (const engine::Vec3& p : south.positions) EXPECT_GE(std::fabs(p.x - l.start.x), 3.99f) << p.x;
  const engine::Mesh& north = *d.findDescendant("HedgeNorth")->get<engine::MeshRenderer>()->mesh();
  const engine::Bounds nb = north.bounds();
  EXPECT_LT(nb.min.x, l.start.x - 10);
  EXPECT_GT(nb.max.x, l.start.x + 10);
}

TEST_F(LotDressing, EachModeDressesItsLotItsOwnWay) {
  struct Case {
    int index;
    const char* surface;  // the material of the lot's surface
    bool snowCaps, lampPools;
  } cases[] = {{0, "lot_asphalt", false, false},
               {100, "lot_asphalt", false, true},
               {140, "lot_snow", true, false},
               {180, "lot_wet", false, false}};
  for (const Case& c : cases) {
    const LevelLayout l = handMade(c.index);
    engine::GameObject& d = dress(l);
    EXPECT_EQ(d.findDescendant("LotSurface")->get<engine::MeshRenderer>()->material()->name, c.surface) << c.index;
    // The parked cars' snow is their models' own where the game reads models; else a layer on top.
    EXPECT_EQ(d.findDescendant("SnowOnCars") != nullptr, c.snowCaps && !content::modelsSupported()) << c.index;
    EXPECT_EQ(d.findDescendant("SnowCapsNorth") != nullptr, c.snowCaps) << c.index;
    engine::GameObject* pools = d.findDescendant("LampPools");
    ASSERT_EQ(pools != nullptr, c.lampPools) << c.index;
    if (!pools) continue;
    // One pool on the ground under each lamp, blended over it: an octagon of six triangles.
    const engine::Mesh& m = *pools->get<engine::MeshRenderer>()->mesh();
    ASSERT_EQ(m.triangleCount(), 12u);
    for (const auto& lamp : l.decor) {
      bool under = false;
      for (size_t q = 0; q < m.positions.size(); q += 8) {
        const engine::Vec3 mid = (m.positions[q] + m.positions[q + 4]) * 0.5f;
        under = under || (std::fabs(mid.x - lamp.box.pose.x) < 1e-3f && std::fabs(mid.z - lamp.box.pose.z) < 1e-3f);
      }
      EXPECT_TRUE(under) << "lamp at " << lamp.box.pose.x << "," << lamp.box.pose.z;
    }
    EXPECT_EQ(pools->get<engine::MeshRenderer>()->material()->shader, "particle");
  }
}

// A lamp's pool is drawn as an octagon, not the square its texture fills: the octagon must still
// hold every texel the pool's texture lights, or the light's rim would be cut off.
TEST_F(LotDressing, ALampPoolsOctagonHoldsAllTheLightOfItsTexture) {
  engine::GameObject& d = dress(handMade(100));
  const engine::Mesh& m = *d.findDescendant("LampPools")->get<engine::MeshRenderer>()->mesh();
  ASSERT_GE(m.uvs.size(), 8u);
  const std::shared_ptr<engine::Texture> pool = content::Assets::of(e).texture("LampPool");
  const std::vector<uint8_t>& rgba = pool->rgba();  // painted on need; row 0 at v = 0
  const int w = pool->width, h = pool->height;
  int lit = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] == 0) continue;
      ++lit;
      const engine::Vec2 t{(x + 0.5f) / static_cast<float>(w), (y + 0.5f) / static_cast<float>(h)};
      // Inside the first pool's convex outline in uv space: on the inner side of every edge.
      for (int k = 0; k < 8; ++k) {
        const engine::Vec2 a = m.uvs[k], b = m.uvs[(k + 1) % 8];
        const float side = (b.x - a.x) * (t.y - a.y) - (b.y - a.y) * (t.x - a.x);
        EXPECT_GE(side, 0) << "texel " << x << "," << y << " outside edge " << k;
        if (side < 0) return;
      }
    }
  EXPECT_GT(lit, 8000);  // the disc of a 128-texel texture
}

// At night some of the houses' windows are lit: panes of warm light just in front of the house
// fronts, each over the window glass of the facade's texture; and a glow stands round each lamp's
// lantern. By day there are neither.
TEST_F(LotDressing, AtNightSomeWindowsAreLitAndTheLampsGlow) {
  const std::shared_ptr<engine::Texture> facade = content::Assets::of(e).texture("Facade");
  for (int index : {0, 100}) {
    SCOPED_TRACE(index);
    const bool night = index == 100;
    const LevelLayout l = handMade(index);
    engine::GameObject& d = dress(l);
    int panes = 0;
    for (const char* side : {"South", "East", "North", "West"}) {
      engine::GameObject* lit = d.findDescendant(std::string("LitWindows") + side);
      engine::GameObject* houses = d.findDescendant(std::string("Houses") + side);
      if (!night || !houses) {
        EXPECT_EQ(lit, nullptr);
        continue;
      }
      ASSERT_NE(lit, nullptr) << side;
      EXPECT_EQ(lit->get<engine::MeshRenderer>()->material()->shader, "unlit") << "glows by itself";
      const engine::Mesh& m = *lit->get<engine::MeshRenderer>()->mesh();
      const engine::Mesh& h = *houses->get<engine::MeshRenderer>()->mesh();
      for (size_t q = 0; q + 3 < m.positions.size(); q += 4, ++panes) {
        const engine::Vec3 n = m.normals[q];
        const engine::Vec3 mid = (m.positions[q] + m.positions[q + 2]) * 0.5f - n * 0.02f;
        // The house face under the pane: facing the same way, through the point, holding it.
        bool onGlass = false;
        for (size_t f = 0; f + 3 < h.positions.size() && !onGlass; f += 4) {
          if (engine::Vec3::dot(h.normals[f], n) < 0.99f) continue;
          const engine::Vec3 a = h.positions[f], ab = h.positions[f + 1] - a, ad = h.positions[f + 3] - a;
          if (std::fabs(engine::Vec3::dot(mid - a, n)) > 1e-3f) continue;
          const float s = engine::Vec3::dot(mid - a, ab) / ab.sqrMagnitude();
          const float t = engine::Vec3::dot(mid - a, ad) / ad.sqrMagnitude();
          if (s < 0 || s > 1 || t < 0 || t > 1) continue;
          const engine::Vec2 ua = h.uvs[f], uv = ua + (h.uvs[f + 1] - ua) * s + (h.uvs[f + 3] - ua) * t;
          auto wrap = [](float v, int size) {
            const float frac = v - std::floor(v);
            return std::min(size - 1, static_cast<int>(frac * static_cast<float>(size)));
          };
          const engine::Color c = facade->pixel(wrap(uv.x, facade->width), wrap(uv.y, facade->height));
          onGlass = c.b > c.r;  // the glass is blue-grey, the brick and frames are not
        }
        EXPECT_TRUE(onGlass) << side << " pane at " << mid.x << "," << mid.y << "," << mid.z;
      }
    }
    if (night) {
      EXPECT_GT(panes, 8) << "some windows are lit";
    }
    engine::GameObject* glows = d.findDescendant("LampGlows");
    ASSERT_EQ(glows != nullptr, night);
    if (!glows) continue;
    const auto lights = glows->get<engine::ParticleSystem>()->particles();
    ASSERT_EQ(lights.size(), 2u) << "one glow for each lamp";
    for (size_t i = 0; i < lights.size(); ++i) {
      const auto& lamp = l.decor[i].box.pose;
      EXPECT_NEAR(lights[i].position.x, lamp.x, 1e-4f);
      EXPECT_NEAR(lights[i].position.z, lamp.z, 1e-4f);
      // Round the lantern, near the top of the post.
      EXPECT_GT(lights[i].position.y, 0.85f * content::decorHeight(content::DecorKind::Lamp));
      EXPECT_LT(lights[i].position.y, content::decorHeight(content::DecorKind::Lamp));
    }
  }
}

// Day level 1 in the game scene: the car driven at a hedge from the lot, and at a house from
// behind it, stops at what is drawn there and keeps its chances.
TEST_F(FreshGameScene, TheCarStopsAtTheHedgesAndHousesAndKeepsItsChances) {
  auto* gm = e.liveInstance<level::Gamemanager>();
  ASSERT_NE(gm, nullptr);
  const LevelLayout& l = shipped()[0];
  ASSERT_EQ(l.index, 0);
  for (int i = 0; i < 220; ++i) gm->levelGameobj[i]->setActive(i == 0);
  engine::GameObject& player = *gm->Player;
  player.setActive(true);
  auto* body = player.get<engine::RigidBody>();
  ASSERT_NE(body, nullptr);
  engine::GameObject* dressing = gm->levelGameobj[0]->findDescendant("Dressing");
  ASSERT_NE(dressing, nullptr);
  const LotExtent ext = content::lotExtent(l);
  const float cx = (ext.minX + ext.maxX) / 2, cz = (ext.minZ + ext.maxZ) / 2;
  const float halfLength = content::car_geometry::kLength / 2;

  for (const char* kind : {"Hedge", "House"}) {
    SCOPED_TRACE(kind);
    // The longest piece of the kind, and the way out of the lot across it.
    const WallBox* wall = nullptr;
    auto span = [](const WallBox& b) { return std::max(b.hi.x - b.lo.x, b.hi.z - b.lo.z); };
    const std::vector<WallBox> boxes = wallBoxes(*dressing);
    for (const WallBox& b : boxes)
      if (b.name.rfind(kind, 0) == 0 && (!wall || span(b) > span(*wall))) wall = &b;
    ASSERT_NE(wall, nullptr);
    const engine::Vec3 mid = (wall->lo + wall->hi) * 0.5f;
    const bool alongX = wall->hi.x - wall->lo.x > wall->hi.z - wall->lo.z;
    const engine::Vec3 out = alongX ? engine::Vec3{0, 0, mid.z > cz ? 1.0f : -1.0f}
                                    : engine::Vec3{mid.x > cx ? 1.0f : -1.0f, 0, 0};
    const float inner = alongX ? (out.z > 0 ? wall->lo.z : -wall->hi.z) : (out.x > 0 ? wall->lo.x : -wall->hi.x);
    const float outer = alongX ? (out.z > 0 ? wall->hi.z : -wall->lo.z) : (out.x > 0 ? wall->hi.x : -wall->lo.x);
    // At a hedge from the lot's side, at a house from its far side; 3 m clear of it either way.
    const bool fromInside = std::string(kind) == "Hedge";
    const float dir = fromInside ? 1.0f : -1.0f;
    const float startAt = fromInside ? inner - 3 - halfLength : outer + 3 + halfLength;
    const float along = alongX ? mid.x : mid.z;
    engine::Vec3 start = alongX ? engine::Vec3{along, 0.05f, startAt * out.z} : engine::Vec3{startAt * out.x, 0.05f, along};
    const engine::Vec3 heading = out * dir;
    player.transform().setPosition(start);
    player.transform().setRotation(engine::Quat::lookRotation(heading));
    body->stop();
    const int chances = level::Gamemanager::Chance;
    e.tick(16'666'667);
    body->setVelocity(heading * 8.0f);
    for (int i = 0; i < 180; ++i) e.tick(16'666'667);
    // Where the car's nose is, measured outward across the wall.
    const engine::Vec3 p = player.transform().position();
    const float centre = engine::Vec3::dot(p, out);
    const float face = fromInside ? inner : outer;
    if (fromInside)
      EXPECT_LE(centre + halfLength, face + 0.1f) << "the car went into the hedge";
    else
      EXPECT_GE(centre - halfLength, face - 0.1f) << "the car went into the house";
    EXPECT_GT(centre * dir, (startAt - 0.5f) * dir) << "the car never got going";
    EXPECT_LT(body->velocity().magnitude(), 1.5f);
    EXPECT_EQ(level::Gamemanager::Chance, chances);
  }
}

// Two trees of objects alike: the same objects in the same order, each with the same name, tag,
// switches, local pose and components; renderers with the same mesh data, material and shadows,
// colliders of the same box, particle systems with the same posed particles.
void expectSameTree(const engine::GameObject& got, const engine::GameObject& want, const std::string& path = "") {
  const std::string at = path + "/" + want.name();
  SCOPED_TRACE(at);
  ASSERT_EQ(got.name(), want.name());
  EXPECT_EQ(got.tag(), want.tag());
  EXPECT_EQ(got.activeSelf(), want.activeSelf());
  EXPECT_EQ(got.transform().localPosition(), want.transform().localPosition());
  EXPECT_EQ(got.transform().localScale(), want.transform().localScale());
  const engine::Quat gq = got.transform().localRotation(), wq = want.transform().localRotation();
  EXPECT_TRUE(gq.x == wq.x && gq.y == wq.y && gq.z == wq.z && gq.w == wq.w);
  ASSERT_EQ(got.components().size(), want.components().size());
  for (size_t i = 0; i < want.components().size(); ++i)
    EXPECT_STREQ(got.components()[i]->className(), want.components()[i]->className());
  if (auto* r = want.get<engine::MeshRenderer>()) {
    auto* g = got.get<engine::MeshRenderer>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->castShadows, r->castShadows);
    EXPECT_EQ(g->receiveShadows, r->receiveShadows);
    EXPECT_EQ(g->enabled(), r->enabled());
    ASSERT_NE(g->mesh(), nullptr);
    EXPECT_EQ(g->mesh()->positions, r->mesh()->positions);
    EXPECT_EQ(g->mesh()->indices, r->mesh()->indices);
    const engine::Material &gm = *g->material(), &wm = *r->material();
    EXPECT_EQ(gm.shader, wm.shader);
    EXPECT_EQ(gm.name, wm.name);
    EXPECT_TRUE(gm.color.r == wm.color.r && gm.color.g == wm.color.g && gm.color.b == wm.color.b &&
                gm.color.a == wm.color.a);
    EXPECT_TRUE(gm.emission.r == wm.emission.r && gm.emission.g == wm.emission.g && gm.emission.b == wm.emission.b);
    EXPECT_EQ(gm.mainTexture, wm.mainTexture);
    EXPECT_EQ(gm.smoothness, wm.smoothness);
  }
  if (auto* b = want.get<engine::BoxCollider>()) {
    auto* g = got.get<engine::BoxCollider>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->size, b->size);
    EXPECT_EQ(g->center, b->center);
    EXPECT_EQ(g->isTrigger, b->isTrigger);
  }
  if (auto* p = want.get<engine::ParticleSystem>()) {
    auto* g = got.get<engine::ParticleSystem>();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->particles().size(), p->particles().size());
    for (size_t i = 0; i < p->particles().size(); ++i) EXPECT_EQ(g->particles()[i].position, p->particles()[i].position);
  }
  ASSERT_EQ(got.children().size(), want.children().size());
  for (size_t k = 0; k < want.children().size(); ++k) expectSameTree(*got.children()[k], *want.children()[k], at);
}

// A layout is built when it is first active, not when the scene is built: what it places (the
// start, the bay and its volumes, the obstacles, the decor) and then its lot's dressing, and it
// comes out as the layout built at once from the same data: the same objects in the same order,
// the same meshes and shadows, everything active; the obstacles' and the walls' colliders in the
// world at their drawn size (a ray down onto each lands on its top). Switched off and on again, it
// is not built a second time.
TEST_F(FreshGameScene, ALayoutIsBuiltWhenFirstActiveAsItWouldBeAtOnce) {
  auto* gm = e.liveInstance<level::Gamemanager>();
  auto* world = e.system<engine::PhysicsWorld>();
  ASSERT_NE(gm, nullptr);
  ASSERT_NE(world, nullptr);
  // Levels of each mode that the fresh scene has not opened.
  for (int index : {1, 100, 140, 180}) {
    SCOPED_TRACE("level " + std::to_string(index));
    const LevelLayout& l = shipped()[static_cast<size_t>(index)];
    ASSERT_EQ(l.index, index);
    engine::GameObject& layout = *gm->levelGameobj[index];
    EXPECT_TRUE(layout.children().empty()) << "built before the level was opened";
    for (int i = 0; i < 220; ++i) gm->levelGameobj[i]->setActive(i == index);
    engine::GameObject& atOnce = e.createObject("AtOnce");
    atOnce.setActive(false);  // its colliders stay out of the world
    engine::GameObject& want = content::buildLevelLayout(atOnce, l);
    content::dressLot(want, l, content::Assets::of(e));
    want.setActive(true);  // as the layout in play is; the tree above keeps it out of the world
    // The layout's object holds only its builder; below it, the layout built at once.
    ASSERT_EQ(layout.components().size(), 1u);
    EXPECT_STREQ(layout.components()[0]->className(), "LayoutBuilder");
    EXPECT_TRUE(want.components().empty());
    ASSERT_EQ(layout.children().size(), want.children().size());
    for (size_t k = 0; k < want.children().size(); ++k) expectSameTree(*layout.children()[k], *want.children()[k]);
    ASSERT_FALSE(layout.children().empty());
    for (const auto& c : layout.children()) EXPECT_TRUE(c->activeInHierarchy()) << c->name();
    EXPECT_EQ(layout.children().back()->name(), "Dressing");
    engine::GameObject* dressing = layout.findChild("Dressing");
    ASSERT_NE(dressing, nullptr);
    // Every solid of the layout: its obstacles and its lot's walls.
    std::vector<WallBox> solids = wallBoxes(*dressing);
    ASSERT_FALSE(solids.empty());
    for (const auto& c : layout.children()) {
      if (!c->compareTag("Fail")) continue;
      auto* box = c->get<engine::BoxCollider>();
      ASSERT_NE(box, nullptr) << c->name();
      const engine::Vec3 at = c->transform().position();
      const float top = at.y + box->size.y * c->transform().lossyScale().y;
      solids.push_back({c->name(), at, {at.x, top, at.z}});
    }
    ASSERT_GT(solids.size(), wallBoxes(*dressing).size()) << "the level has obstacles";
    for (const WallBox& s : solids) {
      const engine::Vec3 mid = (s.lo + s.hi) * 0.5f;
      engine::RaycastHit hit;
      ASSERT_TRUE(world->raycast({mid.x, 30, mid.z}, {0, -1, 0}, 40, hit)) << s.name;
      EXPECT_NEAR(hit.point.y, s.hi.y, 1e-3f) << s.name;
    }
    // Off and on again: the very same objects.
    const engine::GameObject* first = layout.children().front().get();
    const size_t count = layout.children().size(), dressed = dressing->children().size();
    layout.setActive(false);
    layout.setActive(true);
    EXPECT_EQ(layout.children().size(), count);
    EXPECT_EQ(layout.children().front().get(), first);
    EXPECT_EQ(dressing->children().size(), dressed);
    layout.setActive(false);
    e.destroy(atOnce);
    e.tick(16'666'667);
  }
}

// Every shipped layout is built and dressed once it is first active, its dressing after what it
// places; the headlights lay their light on the road ahead only while the level is dark.
TEST_F(FreshGameScene, EveryLayoutIsDressedAndTheHeadlightsLightTheRoadAtNight) {
  auto* gm = e.liveInstance<level::Gamemanager>();
  ASSERT_NE(gm, nullptr);
  for (int i = 0; i < 220; ++i) {
    engine::GameObject* layout = gm->levelGameobj[i];
    ASSERT_NE(layout, nullptr) << i;
    const bool wasActive = layout->activeSelf();
    layout->setActive(true);
    int dressings = 0;
    for (const auto& c : layout->children()) dressings += c->name() == "Dressing" ? 1 : 0;
    EXPECT_EQ(dressings, 1) << i;
    ASSERT_FALSE(layout->children().empty()) << i;
    EXPECT_EQ(layout->children().front()->name(), "Player_Position") << i;
    EXPECT_EQ(layout->children().back()->name(), "Dressing") << i;
    layout->setActive(wasActive);
  }
  engine::GameObject* player = gm->Player;
  ASSERT_NE(player, nullptr);
  engine::GameObject* pool = player->findDescendant("HeadlightPool");
  ASSERT_NE(pool, nullptr);
  player->setActive(true);
  struct Case {
    uint8_t ambient;
    bool on;
  } cases[] = {{255, false}, {96, true}, {195, true}, {255, false}};
  for (const Case& c : cases) {
    e.activeScene()->ambientLight = engine::Color::fromBytes(c.ambient, c.ambient, c.ambient, 1);
    e.tick(16'666'667);
    EXPECT_EQ(pool->get<engine::MeshRenderer>()->isActiveAndEnabled(), c.on) << int(c.ambient);
  }
  // Flat on the ground, ahead of the car.
  const engine::Vec3 local = pool->transform().localPosition();
  EXPECT_GT(local.z, 2.0f);
  EXPECT_LT(std::fabs(local.y), 0.1f);
}

}  // namespace
