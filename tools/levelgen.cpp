// Writes the game's 220 level layouts into levels/layouts/ (one file per mode); the build makes
// the game's built-in copy from those files. Every layout comes from a designed scenario with fixed seeds; its
// reference drive is found by a hybrid-A* search over the car's bicycle model (forward and reverse
// arcs, Dubins shots onto the bay's approach line) and checked with the game's own layout check.
//
//   levelgen [--out DIR] [--only INDEX] [--stats]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <queue>
#include <string>
#include <tuple>
#include <vector>

#include "levels/LevelFormat.h"

using namespace content;

namespace {

// Radians in one degree. Poses and layouts carry headings in degrees while State carries radians,
// so each crossing between them multiplies or divides by this.
constexpr float kDeg = 0.017453292f;
constexpr float kTwoPi = 6.2831853f;
// The planner steers at most 32 degrees of the car's 40, leaving the driver room to correct.
const float kPlanCurv = std::tan(32.0f * kDeg) / car_geometry::kWheelbase;
// The slack over the check absorbs what changes between the two: the found path is resampled into
// poses up to 1 m apart and rounded to 3 decimals before it is checked.
constexpr float kSearchMargin = 0.36f;  // a little above the check's 0.3 m
constexpr float kCheckMargin = 0.3f;

constexpr float kPi = 3.14159265f;
// Brings an angle into -pi to pi by whole turns, so a difference of two headings measures the
// short way round: 3.5 becomes about -2.78.
float wrapRad(float a) {
  while (a > kPi) a -= kTwoPi;
  while (a < -kPi) a += kTwoPi;
  return a;
}
float mod2pi(float a) {
  // fmod keeps the sign of its argument, so a negative remainder needs one more turn: -0.5 becomes
  // about 5.78.
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}
float lerpf(float a, float b, float t) { return a + (b - a) * t; }

// splitmix64: the same stream on every platform (std distributions are not portable).
struct Rng {
  // The whole state is this one number, so a seed fixes the sequence of draws that follows.
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed) {}
  uint64_t next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Keeps the top 24 bits, which a float holds exactly, so the result runs from 0 up to but not
  // including 1. That makes chance(1) certain and chance(0) impossible, though both still use up a
  // draw.
  float uni() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }
  float range(float a, float b) { return a + (b - a) * uni(); }
  // Both ends are included: irange(3, 6) adds a remainder of 0 to 3. The lower bound must not
  // exceed the upper, or the modulus is no longer a positive count.
  int irange(int a, int b) { return a + static_cast<int>(next() % static_cast<uint64_t>(b - a + 1)); }
  bool chance(float p) { return uni() < p; }
  float sym(float a) { return range(-a, a); }
};

// ---------------------------------------------------------------- rear-axle kinematics

struct State {
  // Heading 0 looks along +Z and grows toward +X, so forward is (sin h, cos h). The axle is
  // tracked because in the bicycle model it is the point that moves exactly along the heading.
  float x, z, h;  // rear axle, heading in radians
};

// Undoes rearOf: kRearAxle is a signed offset along the heading from the pivot to the axle, and
// the heading goes back to degrees. Layout files and collision tests use the pivot, while the
// motion formulas use the axle.
Pose2 pivotOf(const State& s) {
  return {s.x - std::sin(s.h) * car_geometry::kRearAxle, s.z - std::cos(s.h) * car_geometry::kRearAxle, s.h / kDeg};
}
State rearOf(const Pose2& p) {
  float h = p.heading * kDeg;
  return {p.x + std::sin(h) * car_geometry::kRearAxle, p.z + std::cos(h) * car_geometry::kRearAxle, h};
}
// Moves along signed travel ds (negative backward) with curvature k (per metre of forward travel).
State advance(const State& s, float k, float ds) {
  // The arc formula divides by the curvature, so a nearly straight move needs its own case.
  if (std::fabs(k) < 1e-6f) return {s.x + std::sin(s.h) * ds, s.z + std::cos(s.h) * ds, s.h};
  float h = s.h + k * ds;
  // The exact integral of forward motion along an arc. From heading 0 with k = 0.1, a quarter turn
  // (ds about 15.7) ends at x = 10, z = 10. The new heading is left unwrapped, so callers that
  // compare headings wrap the difference themselves.
  return {s.x + (std::cos(s.h) - std::cos(h)) / k, s.z + (std::sin(h) - std::sin(s.h)) / k, h};
}

// One piece of constant curvature. The direction lives in the flag and not in the sign of the
// length, so a reverse piece is driven by passing -len to advance.
struct Segment {
  bool reverse;
  float k;    // curvature
  float len;  // metres, positive
};

// ---------------------------------------------------------------- collision

// An oriented rectangle ready for separating-axis tests.
struct Obb {
  float cx, cz;
  float ux, uz;  // local X axis (across)
  float vx, vz;  // local Z axis (along)
  float hx, hz;  // half sizes
  float radius;  // of the bounding circle
  static Obb of(const Footprint& f, float grow = 0.0f) {
    float h = f.pose.heading * kDeg;
    // At heading 0 the across axis is (1, 0) and the along axis (0, 1); at 90 degrees they become
    // (0, -1) and (1, 0). The growth goes onto the half sizes, so it applies on each side and
    // widens the box by twice its value. The radius starts at 0 and is filled in next from the
    // grown sizes.
    Obb o{f.pose.x,           f.pose.z, std::cos(h), -std::sin(h), std::sin(h), std::cos(h), f.sizeX / 2 + grow,
          f.sizeZ / 2 + grow, 0};
    o.radius = std::hypot(o.hx, o.hz);
    return o;
  }
};

bool obbOverlap(const Obb& a, const Obb& b) {
  float tx = b.cx - a.cx, tz = b.cz - a.cz;
  float rr = a.radius + b.radius;
  // Bounding circles that do not meet settle the far pairs without any projection; comparing
  // squares avoids a root.
  if (tx * tx + tz * tz > rr * rr) return false;
  // Projects both boxes on a unit axis. They are apart on it when the distance between centres
  // exceeds the sum of their half extents, so boxes that just touch count as overlapping.
  auto sep = [&](float lx, float lz) {
    float ra = a.hx * std::fabs(a.ux * lx + a.uz * lz) + a.hz * std::fabs(a.vx * lx + a.vz * lz);
    float rb = b.hx * std::fabs(b.ux * lx + b.uz * lz) + b.hz * std::fabs(b.vx * lx + b.vz * lz);
    return std::fabs(tx * lx + tz * lz) > ra + rb;
  };
  // For two rectangles the four side directions are enough: if none of them separates the boxes,
  // they overlap.
  return !(sep(a.ux, a.uz) || sep(a.vx, a.vz) || sep(b.ux, b.uz) || sep(b.vx, b.vz));
}

// Obstacle boxes with a coarse grid over them. A grid cell lists the boxes near it, so a test
// reads the list of one cell instead of going through the whole lot. Positions on or beyond the
// bounds count as blocked.
class World {
 public:
  World(const std::vector<Obstacle>& obs, float minX, float maxX, float minZ, float maxZ)
      : minX_(minX), maxX_(maxX), minZ_(minZ), maxZ_(maxZ) {
    // Kept in the order of the input, because the grid stores the input's indices and uses them to
    // look up these boxes.
    for (auto& o : obs) boxes_.push_back(Obb::of(o.box));
    // The extra cell takes the remainder: 10 m across makes 3 whole cells and a fourth for the
    // last metre.
    nx_ = static_cast<int>((maxX - minX) / kBucket) + 1;
    nz_ = static_cast<int>((maxZ - minZ) / kBucket) + 1;
    buckets_.resize(static_cast<size_t>(nx_) * nz_);
    for (size_t i = 0; i < obs.size(); ++i) {
      auto c = corners(obs[i].box);
      float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
      for (auto p : c) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
      // Tests look only in the cell under the car's pivot, so a box must also be listed in cells
      // it does not touch itself. The 3.5 m has to cover the reach from the pivot to the
      // footprint's far corner, margin included; a longer car or a wider margin would need more,
      // or hits would be missed.
      for (int bx = cellX(x0 - 3.5f); bx <= cellX(x1 + 3.5f); ++bx)
        for (int bz = cellZ(z0 - 3.5f); bz <= cellZ(z1 + 3.5f); ++bz)
          buckets_[bz * nx_ + bx].push_back(static_cast<int>(i));
    }
  }
  bool inside(float x, float z) const { return x > minX_ && x < maxX_ && z > minZ_ && z < maxZ_; }
  // 0 free, 1 free but close (within 0.8 m), 2 blocked.
  int test(const State& s, float margin) const {
    Pose2 p = pivotOf(s);
    // Only the pivot is held to the bounds, and this must come before the grid lookup, which
    // clamps and would otherwise read an edge cell for an outside point.
    if (!inside(p.x, p.z)) return 2;
    const auto& b = buckets_[cellZ(p.z) * nx_ + cellX(p.x)];
    Obb car = Obb::of(carFootprint(p), margin);
    // The wide outline doubles as a filter: a box that misses it cannot touch the tighter one.
    // This holds while the margin passed in is no more than 0.8.
    Obb near = Obb::of(carFootprint(p), 0.8f);
    int worst = 0;
    for (int i : b) {
      if (!obbOverlap(near, boxes_[i])) continue;
      if (obbOverlap(car, boxes_[i])) return 2;
      // A close box does not end the loop, since a later one in the list may still block.
      worst = 1;
    }
    return worst;
  }
  // Sweeps a segment from s in 0.2 m steps; returns the worst test result.
  int sweep(const State& s, float k, float ds, float margin) const {
    // At least one step, so even a zero length gets its end pose tested. A length of 0.5 gives 3
    // steps of about 0.17.
    int n = std::max(1, static_cast<int>(std::ceil(std::fabs(ds) / 0.2f)));
    int worst = 0;
    for (int i = 1; i <= n; ++i) {
      // Each pose is computed from the segment's start, so rounding does not build up along it.
      // The start pose itself is not tested here; callers must have tested it or reached it by an
      // earlier sweep.
      int t = test(advance(s, k, ds * i / n), margin);
      if (t == 2) return 2;
      worst = std::max(worst, t);
    }
    return worst;
  }
  bool pointFree(float x, float z, float grow) const {
    if (!inside(x, z)) return false;
    // A one-centimetre square grown on each side, so the tested area is an axis-aligned square and
    // not a circle.
    Obb dot = Obb::of({{x, z, 0}, 0.01f, 0.01f}, grow);
    for (int i : buckets_[cellZ(z) * nx_ + cellX(x)])
      if (obbOverlap(dot, boxes_[i])) return false;
    return true;
  }
  // Public because the planner sizes its own grids from these bounds.
  float minX_, maxX_, minZ_, maxZ_;

 private:
  static constexpr float kBucket = 3.0f;
  // Clamping maps points outside the bounds to the edge cells, which the constructor relies on for
  // boxes that reach past them.
  int cellX(float x) const { return std::clamp(static_cast<int>((x - minX_) / kBucket), 0, nx_ - 1); }
  int cellZ(float z) const { return std::clamp(static_cast<int>((z - minZ_) / kBucket), 0, nz_ - 1); }
  std::vector<Obb> boxes_;
  std::vector<std::vector<int>> buckets_;
  int nx_, nz_;
};

// ---------------------------------------------------------------- Dubins shots (forward only)

// Standard Dubins words in a frame where positive curvature turns the heading up; lengths are in
// units of the radius. Each candidate is verified by integration, so only real solutions count.
bool dubins(const State& a, const State& b, float radius, const World& w, std::vector<Segment>& out) {
  // Reduces the problem to three numbers: the distance in radii and the two headings measured from
  // the line joining the ends. The formulas below depend on nothing else.
  float dx = b.x - a.x, dz = b.z - a.z;
  // Map (x, z, h) to the math frame u = z, v = x, theta = h: forward is (cos h, sin h).
  float D = std::hypot(dx, dz) / radius;
  float phi = std::atan2(dx, dz);
  float al = mod2pi(a.h - phi), be = mod2pi(b.h - phi);
  float sa = std::sin(al), sb = std::sin(be), ca = std::cos(al), cb = std::cos(be), cab = std::cos(al - be);
  struct Cand {
    // Lengths in radii, which on an arc equal the angle turned in radians.
    float t, p, q;
    int s0, s1, s2;  // +1 curve up (right turn here), -1 the other way, 0 straight
  };
  std::vector<Cand> c;
  // LSL
  {
    float p2 = 2 + D * D - 2 * cab + 2 * D * (sa - sb);
    if (p2 >= 0) {
      float tmp = std::atan2(cb - ca, D + sa - sb);
      c.push_back({mod2pi(-al + tmp), std::sqrt(p2), mod2pi(be - tmp), 1, 0, 1});
    }
  }
  // RSR
  {
    float p2 = 2 + D * D - 2 * cab + 2 * D * (sb - sa);
    if (p2 >= 0) {
      float tmp = std::atan2(ca - cb, D - sa + sb);
      c.push_back({mod2pi(al - tmp), std::sqrt(p2), mod2pi(-be + tmp), -1, 0, -1});
    }
  }
  // LSR
  {
    // The squared straight length when the path crosses from one turning side to the other. It is
    // negative when the two turning circles have centres less than two radii apart, where no
    // crossing tangent exists and the word is dropped.
    float p2 = -2 + D * D + 2 * cab + 2 * D * (sa + sb);
    if (p2 >= 0) {
      float p = std::sqrt(p2);
      float tmp = std::atan2(-ca - cb, D + sa + sb) - std::atan2(-2.0f, p);
      c.push_back({mod2pi(-al + tmp), p, mod2pi(-be + tmp), 1, 0, -1});
    }
  }
  // RSL
  {
    float p2 = D * D - 2 + 2 * cab - 2 * D * (sa + sb);
    if (p2 >= 0) {
      float p = std::sqrt(p2);
      float tmp = std::atan2(ca + cb, D - sa - sb) - std::atan2(2.0f, p);
      c.push_back({mod2pi(al - tmp), p, mod2pi(be - tmp), -1, 0, 1});
    }
  }
  // RLR
  {
    // The cosine that fixes the middle arc, from the distance between the first and last circles.
    // Beyond four radii no third circle touches both, the value falls below -1 and the word is
    // dropped.
    float tmp = (6 - D * D + 2 * cab + 2 * D * (sa - sb)) / 8;
    if (std::fabs(tmp) <= 1) {
      // The middle arc goes the long way round, usually half a turn or more, so few of these words
      // get under the 3.5 limit further down.
      float p = mod2pi(kTwoPi - std::acos(tmp));
      float t = mod2pi(al - std::atan2(ca - cb, D - sa + sb) + p / 2);
      c.push_back({t, p, mod2pi(al - be - t + p), -1, 1, -1});
    }
  }
  // LRL
  {
    float tmp = (6 - D * D + 2 * cab + 2 * D * (sb - sa)) / 8;
    if (std::fabs(tmp) <= 1) {
      float p = mod2pi(kTwoPi - std::acos(tmp));
      float t = mod2pi(-al - std::atan2(ca - cb, D + sa - sb) + p / 2);
      c.push_back({t, p, mod2pi(be - al - t + p), 1, -1, 1});
    }
  }
  // Shortest first, so the first candidate that clears the obstacles and reaches the goal is the
  // answer and the rest need no sweep.
  std::sort(c.begin(), c.end(), [](const Cand& x, const Cand& y) { return x.t + x.p + x.q < y.t + y.p + y.q; });
  for (auto& cd : c) {
    // A loop of more than 200 degrees is no way a driver would take.
    if (cd.t > 3.5f || cd.q > 3.5f || (cd.s1 != 0 && cd.p > 3.5f)) continue;
    // In the math frame a positive turn raises theta; theta = h here, so it is positive curvature.
    Segment segs[3] = {{false, cd.s0 / radius, cd.t * radius},
                       {false, cd.s1 / radius, cd.p * radius},
                       {false, cd.s2 / radius, cd.q * radius}};
    State s = a;
    bool ok = true;
    for (auto& sg : segs) {
      // Pieces under a tenth of a millimetre are skipped here and left out of the result as well,
      // so what is verified is what is returned.
      if (sg.len < 1e-4f) continue;
      if (w.sweep(s, sg.k, sg.len, kSearchMargin) == 2) {
        ok = false;
        break;
      }
      s = advance(s, sg.k, sg.len);
    }
    if (!ok) continue;
    // The driven end must lie within 2 cm and 0.01 rad (about 0.6 degrees) of the goal; a formula
    // that lands elsewhere is passed over.
    if (std::hypot(s.x - b.x, s.z - b.z) > 0.02f || std::fabs(wrapRad(s.h - b.h)) > 0.01f) continue;
    // The output changes only once a candidate has passed, so a failed call leaves the caller's
    // list as it was.
    out.clear();
    for (auto& sg : segs)
      if (sg.len > 1e-4f) out.push_back(sg);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- hybrid A*

struct PlanStats {
  // Nodes taken from the queue and worked on. It also serves as the search's budget, so it must
  // start at 0 for each search.
  int expanded = 0;
};

// Searches from the start with short arcs in either gear and, along the way, tries to finish with
// a Dubins curve to the goal. On success the path holds the arcs in driving order followed by that
// curve; on failure it is untouched. The start is not tested here, so the caller must know it is
// free.
bool plan(const World& w, const State& start, const State& goal, std::vector<Segment>& path, PlanStats& st) {
  constexpr float kCell = 0.5f;
  constexpr int kHeadings = 72;
  // Longer than a cell's diagonal of about 0.71 m, so a straight step lands in another cell. A
  // shorter one could end in its own cell and heading bin and be thrown away as no improvement.
  constexpr float kStep = 0.8f;
  const float kHdg = kTwoPi / kHeadings;
  int nx = static_cast<int>((w.maxX_ - w.minX_) / kCell) + 1;
  int nz = static_cast<int>((w.maxZ_ - w.minZ_) / kCell) + 1;
  auto cellOf = [&](float x, float z) {
    int cx = std::clamp(static_cast<int>((x - w.minX_) / kCell), 0, nx - 1);
    int cz = std::clamp(static_cast<int>((z - w.minZ_) / kCell), 0, nz - 1);
    return cz * nx + cx;
  };

  // Holonomic distance to the goal over cells wide enough for the car's body.
  std::vector<float> h2(static_cast<size_t>(nx) * nz, 1e9f);
  {
    // Worked out once per cell, because the flood below looks at a cell from up to eight
    // neighbours. The square tested is about 1.7 m wide and ignores the car's heading and length,
    // so the distances are hopeful ones.
    std::vector<uint8_t> freeCell(h2.size());
    for (int cz = 0; cz < nz; ++cz)
      for (int cx = 0; cx < nx; ++cx)
        freeCell[cz * nx + cx] = w.pointFree(w.minX_ + (cx + 0.5f) * kCell, w.minZ_ + (cz + 0.5f) * kCell, 0.85f);
    using QE = std::pair<float, int>;
    // The greater comparison turns the queue round, so the nearest cell comes out first.
    std::priority_queue<QE, std::vector<QE>, std::greater<QE>> q;
    // Seed from the goal's body cells (the pivot lies ahead of the axle).
    Pose2 gp = pivotOf(goal);
    int g0 = cellOf(gp.x, gp.z);
    h2[g0] = 0;
    q.push({0, g0});
    while (!q.empty()) {
      auto [d, c] = q.top();
      q.pop();
      // Cells are queued again when a shorter way is found and the old entries stay in the queue;
      // this drops them as they surface.
      if (d > h2[c]) continue;
      int cx = c % nx, cz = c / nx;
      for (int ox = -1; ox <= 1; ++ox)
        for (int oz = -1; oz <= 1; ++oz) {
          if (!ox && !oz) continue;
          int x = cx + ox, z = cz + oz;
          if (x < 0 || z < 0 || x >= nx || z >= nz) continue;
          int n = z * nx + x;
          if (!freeCell[n] && n != g0) continue;
          float nd = d + kCell * ((ox && oz) ? 1.4142f : 1.0f);
          if (nd < h2[n]) {
            h2[n] = nd;
            q.push({nd, n});
          }
        }
    }
  }
  auto heur = [&](const State& s) {
    Pose2 p = pivotOf(s);
    float hd = h2[cellOf(p.x, p.z)];
    float eu = std::hypot(p.x - pivotOf(goal).x, p.z - pivotOf(goal).z);
    // Cells the flood did not reach still hold 1e9. They get the straight distance plus 30
    // instead, so 10 m away counts as 40 and the search goes there last.
    if (hd > 1e8f) hd = eu + 30.0f;  // cells pinched by obstacles: discourage, do not forbid
    float dh = std::fabs(wrapRad(s.h - goal.h));
    // The larger of the two distances plus 1.5 m per radian of heading error. With 12 m by the
    // cells, 10 m in a line and 90 degrees off, the estimate is 12 + 2.36 = 14.36.
    return std::max(hd, eu) + dh * 1.5f;
  };

  // A reached pose with the step that led to it. The parent is an index because the vector moves
  // its elements as it grows; -1 marks the start.
  struct Node {
    State s;
    float g;
    int parent;
    bool reverse;
    int steer;  // index into curvatures
  };
  // Ordered from full lock one way to full lock the other with straight in the middle at index 2,
  // so the distance between two indices measures how far the wheel has to turn.
  const float curv[5] = {-kPlanCurv, -kPlanCurv * 0.5f, 0, kPlanCurv * 0.5f, kPlanCurv};
  std::vector<Node> nodes;
  // Cheapest known cost for each combination of cell and heading bin. The bin matters: the same
  // spot reached facing another way is a different state.
  std::vector<float> best(static_cast<size_t>(nx) * nz * kHeadings, 1e9f);
  auto key = [&](const State& s) {
    // Rounds to the nearest 5-degree bin, and the modulus joins the ends: 358 degrees gives 72.1,
    // floored to 72, which becomes bin 0.
    int hb = static_cast<int>(std::floor(mod2pi(s.h) / kHdg + 0.5f)) % kHeadings;
    return static_cast<size_t>(cellOf(s.x, s.z)) * kHeadings + hb;
  };
  using QE = std::tuple<float, int>;
  std::priority_queue<QE, std::vector<QE>, std::greater<QE>> open;
  nodes.push_back({start, 0, -1, false, 2});
  best[key(start)] = 0;
  // Weighting the estimate by 1.6 pulls the search toward the goal and saves nodes, at the price
  // that the path found need not be the cheapest.
  open.push({heur(start) * 1.6f, 0});
  std::vector<Segment> shot;
  while (!open.empty() && st.expanded < 250000) {
    auto [f, ni] = open.top();
    open.pop();
    // A copy and not a reference, since adding nodes below can move the vector's storage.
    Node n = nodes[ni];
    // Skips a node whose cell and heading were reached more cheaply after it was queued.
    if (n.g > best[key(n.s)] + 1e-4f) continue;
    ++st.expanded;
    float hh = heur(n.s);
    // A curve attempt costs several sweeps, so it is rationed: at once from the start, on one
    // expansion in three when the estimate is under 28, and on each when it is under 8.
    if ((hh < 28.0f && st.expanded % 3 == 0) || hh < 8.0f || ni == 0) {
      bool got = false;
      // The radius that is a quarter wider is tried first, so the final curve uses the tightest
      // planned lock only when the gentler one does not fit.
      for (float rr : {1.25f / kPlanCurv, 1.0f / kPlanCurv})
        if (!got && dubins(n.s, goal, rr, w, shot)) got = true;
      if (got) {
        std::vector<Segment> rev;
        // Walks back from the last node, so the steps come out last first and are turned round
        // below. The start adds nothing because no step led to it.
        for (int i = ni; nodes[i].parent >= 0; i = nodes[i].parent)
          rev.push_back({nodes[i].reverse, curv[nodes[i].steer], kStep});
        path.assign(rev.rbegin(), rev.rend());
        for (auto& sg : shot) path.push_back(sg);
        return true;
      }
    }
    for (int dir = 0; dir < 2; ++dir) {
      bool reverse = dir == 1;
      for (int si = 0; si < 5; ++si) {
        float ds = reverse ? -kStep : kStep;
        int t = w.sweep(n.s, curv[si], ds, kSearchMargin);
        if (t == 2) continue;
        State ns = advance(n.s, curv[si], ds);
        float cost = kStep * (reverse ? 3.0f : 1.0f);
        // A change of gear costs 5, as much as more than 6 m of forward driving, so manoeuvres
        // appear only where they pay. The start has no gear yet, so setting off backward costs 2
        // instead.
        if (ni != 0 && reverse != n.reverse) cost += 5.0f;
        if (ni == 0 && reverse) cost += 2.0f;
        if (si != 2) cost += 0.08f;
        cost += std::abs(si - n.steer) * 0.12f;
        if (t == 1) cost += 0.6f;
        // Example: from straight forward to full lock in reverse, close to an obstacle, costs 2.4
        // for the metres, 5 for the gear, 0.08 for steering, 0.24 for turning the wheel by two
        // places and 0.6 for closeness, 8.32 in all.
        float g = n.g + cost;
        size_t k = key(ns);
        if (g >= best[k]) continue;
        // Recorded when the node is queued and not when it is taken out, so later and dearer
        // arrivals are refused before they use memory.
        best[k] = g;
        nodes.push_back({ns, g, ni, reverse, si});
        open.push({g + heur(ns) * 1.6f, static_cast<int>(nodes.size() - 1)});
      }
    }
  }
  // Reached when the queue runs dry or the budget is spent; the two cases look the same to the
  // caller.
  return false;
}

// Merges equal neighbours and samples the path as drive poses at most 1 m apart.
std::vector<DrivePose> samplePath(const State& start, const std::vector<Segment>& path) {
  // The search leaves many equal 0.8 m steps. Joining them first lets the sampling divide whole
  // stretches evenly: three straight steps become 2.4 m, cut into 3 pieces.
  std::vector<Segment> merged;
  for (auto& s : path) {
    if (!merged.empty() && merged.back().reverse == s.reverse && std::fabs(merged.back().k - s.k) < 1e-6f)
      merged.back().len += s.len;
    else
      merged.push_back(s);
  }
  std::vector<DrivePose> out;
  out.push_back({false, pivotOf(start)});
  State s = start;
  for (auto& sg : merged) {
    int n = std::max(1, static_cast<int>(std::ceil(sg.len / 1.0f)));
    // The sign carries the gear, as advance expects; a reverse piece of 2.4 m moves -0.8 m three
    // times.
    float ds = (sg.reverse ? -sg.len : sg.len) / n;
    for (int i = 0; i < n; ++i) {
      s = advance(s, sg.k, ds);
      out.push_back({sg.reverse, pivotOf(s)});
    }
  }
  for (auto& d : out) {
    // Headings add up unwrapped along the drive, so 190 degrees is stored as -170.
    d.pose.heading = wrapRad(d.pose.heading * kDeg) / kDeg;
    // Rounded to the file's 3 decimals so the check sees exactly what the game reads.
    d.pose.x = std::round(d.pose.x * 1000) / 1000;
    d.pose.z = std::round(d.pose.z * 1000) / 1000;
    d.pose.heading = std::round(d.pose.heading * 1000) / 1000;
  }
  return out;
}

// ---------------------------------------------------------------- scenario design

enum class Theme { Day, Night, Snow, Rain };

// A layout in its own local frame, before centring, turning and mirroring, with the one planning
// value that the layout does not carry.
struct Design {
  LevelLayout L;
  float approach = 4.0f;  // straight run into the bay
};

// Drawing tools that append to one design. They share the random stream with the scenario
// functions, so the order of draws is part of the result: adding, removing or moving a draw
// changes whatever is drawn after it and so the levels built from the same seeds.
class Builder {
 public:
  Builder(Design& d, Rng& r, Theme t) : d_(d), r_(r), theme_(t) {}
  // The point is the box's centre, the heading is in degrees, and the sizes are across and along
  // that heading.
  void obstacle(ObstacleKind k, float x, float z, float h, float sx, float sz) {
    d_.L.obstacles.push_back({k, {{x, z, h}, sx, sz}});
  }
  // Same arguments as an obstacle, but kept in a separate list that the planner's world does not
  // read, so it blocks nothing.
  void decor(DecorKind k, float x, float z, float h, float sx, float sz) {
    d_.L.decor.push_back({k, {{x, z, h}, sx, sz}});
  }
  // A straight run of one obstacle kind between two points.
  // Long runs are split into pieces of at most 16 m, as walls and kerbs are built.
  void run(ObstacleKind k, float x0, float z0, float x1, float z1, float thick) {
    float len = std::hypot(x1 - x0, z1 - z0);
    if (len < 0.05f) return;
    // The heading points along the run, which makes the piece's second size its length and the
    // first its thickness.
    float h = std::atan2(x1 - x0, z1 - z0) / kDeg;
    // A run of 40 m gives 3 pieces of 13.3 m with their centres at 1/6, 1/2 and 5/6 of the way.
    int n = std::max(1, static_cast<int>(std::ceil(len / 16.0f)));
    for (int i = 0; i < n; ++i) {
      float a = (i + 0.5f) / n;
      obstacle(k, lerpf(x0, x1, a), lerpf(z0, z1, a), h, thick, len / n);
    }
  }
  void wall(float x0, float z0, float x1, float z1) {
    run(theme_ == Theme::Snow ? ObstacleKind::Barrier : ObstacleKind::Wall, x0, z0, x1, z1,
        theme_ == Theme::Snow ? 0.5f : 0.4f);
  }
  void kerb(float x0, float z0, float x1, float z1) { run(ObstacleKind::Kerb, x0, z0, x1, z1, 0.3f); }
  void cone(float x, float z) { obstacle(ObstacleKind::Cone, x, z, r_.sym(40), 0.4f, 0.4f); }
  void parkedCar(float x, float z, float h) {
    // Small random shifts in place, angle and size keep a row from looking ruled. They also move
    // the car toward its neighbours, so a bay beside it can be a little tighter than its lines.
    obstacle(ObstacleKind::ParkedCar, x + r_.sym(0.12f), z + r_.sym(0.2f), h + r_.sym(3.0f), r_.range(1.75f, 1.9f),
             r_.range(4.0f, 4.6f));
  }
  // A row of bays along local X at (cx, cz) facing `h` (0 or 180); returns the centres.
  std::vector<Pose2> row(float cx, float cz, float h, int n, float W, float Lb, int target, float parkedChance) {
    std::vector<Pose2> c;
    float dirZ = h == 0 ? 1.0f : -1.0f;
    for (int i = 0; i < n; ++i) {
      // Centres the row on cx: 4 bays of 3 m lie at -4.5, -1.5, 1.5 and 4.5 from it.
      float x = cx + (i - (n - 1) * 0.5f) * W;
      c.push_back({x, cz, h});
      // The target bay stays empty, and a target of -1 reserves none. The index is compared first,
      // so the target uses no draw.
      if (i != target && r_.chance(parkedChance))
        parkedCar(x, cz + dirZ * r_.sym(0.2f), h + (r_.chance(0.15f) ? 180 : 0));
    }
    for (int i = 0; i <= n; ++i) {
      float x = cx + (i - n * 0.5f) * W;
      decor(DecorKind::Line, x, cz, 0, 0.12f, Lb);
    }
    // The line across the row lies at the end the bays face, so the other end reads as the
    // entrance.
    decor(DecorKind::Line, cx, cz + dirZ * Lb * 0.5f, 0, n * W, 0.12f);
    return c;
  }
  void setBay(const Pose2& p, float W, float Lb) { d_.L.bay = {p, W, Lb}; }
  void setStart(float x, float z, float h) { d_.L.start = {x, z, h}; }
  // Scenery that is no obstacle, scattered just outside the lot's outline.
  void scenery(float x0, float z0, float x1, float z1, int n) {
    for (int i = 0; i < n; ++i) {
      // Sides 0 and 1 are the low and high Z edges, 2 and 3 the low and high X edges. The item is
      // placed anywhere along its edge and 1.5 to 4 m outside it.
      int side = r_.irange(0, 3);
      float t = r_.uni();
      float x = side < 2 ? lerpf(x0, x1, t) : (side == 2 ? x0 - r_.range(1.5f, 4) : x1 + r_.range(1.5f, 4));
      float z = side >= 2 ? lerpf(z0, z1, t) : (side == 0 ? z0 - r_.range(1.5f, 4) : z1 + r_.range(1.5f, 4));
      DecorKind k = DecorKind::Tree;
      switch (theme_) {
        case Theme::Day:
          k = r_.chance(0.5f) ? DecorKind::Tree : (r_.chance(0.5f) ? DecorKind::Bush : DecorKind::Lamp);
          break;
        case Theme::Night:
          k = r_.chance(0.65f) ? DecorKind::Lamp : DecorKind::Bush;
          break;
        case Theme::Snow:
          k = r_.chance(0.5f) ? DecorKind::Snowbank : DecorKind::Tree;
          break;
        case Theme::Rain:
          k = r_.chance(0.5f) ? DecorKind::Lamp : DecorKind::Tree;
          break;
      }
      float s = k == DecorKind::Snowbank ? r_.range(1.5f, 3.5f) : (k == DecorKind::Tree ? r_.range(1.6f, 2.6f) : 0.4f);
      decor(k, x, z, r_.sym(90), s, k == DecorKind::Snowbank ? r_.range(0.8f, 1.6f) : s);
    }
  }
  // Puddles on the drive (rain) and snow patches, flat and harmless.
  void wetPatches(float x0, float z0, float x1, float z1, int n) {
    for (int i = 0; i < n; ++i)
      decor(DecorKind::Puddle, r_.range(x0, x1), r_.range(z0, z1), r_.sym(90), r_.range(1.0f, 3.0f),
            r_.range(0.8f, 2.0f));
  }
  Design& d_;
  Rng& r_;
  Theme theme_;
};

// The order must match the titles below, which are looked up by this value; the last entry is the
// count and sizes that table.
enum Template { Open, Aisle, Slalom, Lane, Tight, ReverseOut, Turnaround, Maze, Angled, kTemplates };
const char* kTemplateTitles[kTemplates] = {"Open lot", "Aisle turn", "Cone slalom", "Narrow lane", "Tight bay",
                                           "Back out", "Dead end",   "Lot maze",    "Angled bays"};

// Bay size by difficulty: roomy first, then barely wider than the car.
void baySize(Rng& r, float D, float& W, float& Lb) {
  // Width falls from 3.5 m at difficulty 0 to 2.55 m at 1, so 0.5 gives about 3.03, each varied by
  // up to 8 cm.
  W = lerpf(3.5f, 2.55f, D) + r.sym(0.08f);
  Lb = lerpf(6.4f, 5.3f, D) + r.sym(0.08f);
}

// One row of bays straight ahead, with the car starting well short of it on open ground.
// Difficulty moves the two further apart, skews the start and adds cones and parked cars.
void designOpen(Builder& b, float D, float widen) {
  Rng& r = b.r_;
  float W, Lb;
  baySize(r, D, W, Lb);
  int n = r.irange(3, 6);
  int target = r.irange(0, n - 1);
  float rowZ = r.range(10, 16) + D * 8;
  auto bays = b.row(0, rowZ, 0, n, W, Lb, target, lerpf(0.1f, 0.7f, D));
  b.setBay(bays[target], W, Lb);
  float head = rowZ + Lb / 2 + 0.9f;
  b.kerb(-n * W / 2 - 1.5f, head, n * W / 2 + 1.5f, head);
  float sx = r.sym(lerpf(1.5f, 10.0f, D)), sz = -r.range(18, 26) - D * 8;
  b.setStart(sx, sz, r.sym(lerpf(5, 50, D)));
  // The random part is added before rounding, so difficulty 0 gives 0 or 1 cone and difficulty 1
  // gives 5 or 6.
  int cones = static_cast<int>(std::lround(lerpf(0, 5, D) + r.uni()));
  for (int i = 0; i < cones; ++i) {
    // Cones stay 4 m clear of the start and at least 3.5 m short of the bays' entrance. Widening
    // adds to the second gap, which makes room to line up when earlier attempts failed.
    float cx = r.sym(n * W / 2 + 4), cz = r.range(sz + 4, rowZ - Lb / 2 - 3.5f - widen);
    b.cone(cx, cz);
  }
  b.scenery(-n * W / 2 - 6, sz - 4, n * W / 2 + 6, head + 1, r.irange(4, 8));
  b.d_.approach = 5.0f;
}

// An aisle along X with a row of bays on either side, both heading away from it. Walls close the
// sides and the +X end; the car enters from the open -X end and must turn into its bay.
void designAisle(Builder& b, float D, float widen) {
  Rng& r = b.r_;
  float W, Lb;
  baySize(r, D, W, Lb);
  float A = lerpf(9.5f, 6.6f, D) + widen;
  int n = r.irange(5, 8);
  bool top = r.chance(0.5f);
  // The first third of the row is left out, so the target is not right at the entrance.
  int target = r.irange(n / 3, n - 1);
  float pc = lerpf(0.3f, 0.85f, D);
  auto tb = b.row(0, A / 2 + Lb / 2, 0, n, W, Lb, top ? target : -1, pc);
  auto bb = b.row(0, -(A / 2 + Lb / 2), 180, n, W, Lb, top ? -1 : target, pc);
  b.setBay(top ? tb[target] : bb[target], W, Lb);
  float back = A / 2 + Lb + 0.8f;
  float ex = n * W / 2;
  b.wall(-ex - 12, back, ex + 3, back);
  b.wall(-ex - 12, -back, ex + 3, -back);
  b.wall(ex + 3, -back, ex + 3, back);
  b.setStart(-ex - r.range(9, 14), r.sym(A / 5), 90 + r.sym(8));
  // The cone stands by the row opposite the target, where the car would swing wide before turning
  // in.
  if (D > 0.4f) b.cone(r.range(-ex, ex), r.sym(0.6f) + (top ? -A / 2 + 0.6f : A / 2 - 0.6f));
  b.scenery(-ex - 12, -back, ex + 3, back, r.irange(5, 9));
  // The straight run is tied to the aisle's width because the turn has to finish before it begins:
  // an aisle of 6.6 m allows 2.97 m.
  b.d_.approach = std::min(3.5f, A * 0.45f);
}

// A fenced lane along +Z with cones on alternate sides of its centre line, opening onto a row of
// bays at the far end. Difficulty adds cones, brings them closer together and sets them further
// off the line.
void designSlalom(Builder& b, float D, float widen) {
  Rng& r = b.r_;
  float W, Lb;
  baySize(r, D, W, Lb);
  float lane = lerpf(9.0f, 6.8f, D) + widen;
  int cones = 2 + static_cast<int>(std::lround(D * 4 + r.uni()));
  float spacing = lerpf(10.0f, 7.0f, D) + r.sym(0.5f);
  float amp = lerpf(0.9f, 1.7f, D);
  // The cones' stretch with 8 m clear before the first and at least 8 m after the last, to
  // straighten up.
  float len = 8 + cones * spacing + 8;
  float side = r.chance(0.5f) ? 1.0f : -1.0f;
  for (int i = 0; i < cones; ++i) {
    float z = 8 + i * spacing;
    float x = side * amp * (i % 2 ? 1 : -1);
    b.cone(x, z);
    if (D > 0.5f) b.cone(x + (x > 0 ? 0.5f : -0.5f), z + 0.4f);
  }
  float bx = lane / 2 - 0.2f;
  ObstacleKind edge = b.theme_ == Theme::Rain ? ObstacleKind::Kerb : ObstacleKind::Barrier;
  // Pieces of 4 m placed every 4.5 m leave gaps of half a metre; the last one is cut at the lane's
  // end.
  for (float z = -4; z < len - 1; z += 4.5f) {
    b.run(edge, -bx, z, -bx, std::min(z + 4.0f, len - 1), 0.4f);
    b.run(edge, bx, z, bx, std::min(z + 4.0f, len - 1), 0.4f);
  }
  int n = r.irange(3, 5);
  int target = r.irange(0, n - 1);
  float rowZ = len + 4 + Lb / 2;
  auto bays = b.row(r.sym(1.5f), rowZ, 0, n, W, Lb, target, lerpf(0.2f, 0.8f, D));
  b.setBay(bays[target], W, Lb);
  b.wall(-n * W / 2 - 3, rowZ + Lb / 2 + 0.8f, n * W / 2 + 3, rowZ + Lb / 2 + 0.8f);
  b.setStart(r.sym(0.8f), -2, r.sym(5));
  b.scenery(-lane / 2 - 2, -4, lane / 2 + 2, rowZ + Lb, r.irange(6, 10));
  if (b.theme_ == Theme::Rain || b.theme_ == Theme::Snow) b.wetPatches(-lane / 3, 2, lane / 3, len, r.irange(2, 4));
  b.d_.approach = 3.0f;
}

// A corridor of axis-aligned legs turning by 90 degrees, walled on both sides; the bay waits in a
// small lot at its end.
void designLane(Builder& b, float D, float widen) {
  Rng& r = b.r_;
  float W, Lb;
  baySize(r, D, W, Lb);
  float w = lerpf(6.8f, 5.0f, D) + widen;
  int legs = 3;                                // up, across, up: the lot at the end lies straight ahead
  float turn = r.chance(0.5f) ? 1.0f : -1.0f;  // +1 turns right (+X)
  // Leg directions: +Z, then sideways, then +Z again.
  std::vector<std::pair<float, float>> pts{{0, 0}};
  float x = 0, z = 0;
  for (int i = 0; i < legs; ++i) {
    float L = i == 1 ? r.range(6, 10) + D * 8 : r.range(10, 15);
    // Even legs run along +Z and the odd one sideways, so the corridor ends facing the way it
    // started and the lot can lie straight ahead.
    if (i % 2 == 0)
      z += L;
    else
      x += turn * L;
    pts.push_back({x, z});
  }
  // Walls: the left and right offset polylines of the centre line.
  auto offsetLine = [&](float off) {
    std::vector<std::pair<float, float>> o;
    for (size_t i = 0; i < pts.size(); ++i) {
      // Normal (right side) of the incoming and outgoing legs.
      auto dirOf = [&](size_t a, size_t c) {
        float dx = pts[c].first - pts[a].first, dz = pts[c].second - pts[a].second;
        float l = std::hypot(dx, dz);
        return std::pair<float, float>{dx / l, dz / l};
      };
      // The first and last points touch only one leg, so that leg stands in for the missing one
      // and the wall ends square.
      std::pair<float, float> din = i > 0 ? dirOf(i - 1, i) : dirOf(0, 1);
      std::pair<float, float> dout = i + 1 < pts.size() ? dirOf(i, i + 1) : din;
      // Right normal of a direction (dx, dz) is (dz, -dx).
      float nx = din.second + dout.second, nz = -din.first - dout.first;
      // Scales the summed normals so the corner keeps the full offset from both legs. Going from
      // +Z to +X they sum to (1, -1) with a dot of 1, so an offset of 3 moves the corner by (3,
      // -3). A leg doubling straight back would make the dot 0; the legs here turn by 90 degrees
      // only.
      float dot = din.second * nx + (-din.first) * nz;
      nx /= dot, nz /= dot;
      o.push_back({pts[i].first + nx * off, pts[i].second + nz * off});
    }
    return o;
  };
  for (float off : {-w / 2, w / 2}) {
    auto o = offsetLine(off);
    o.front().second -= 3;  // the walls run a little behind the start
    for (size_t i = 0; i + 1 < o.size(); ++i) b.wall(o[i].first, o[i].second, o[i + 1].first, o[i + 1].second);
  }
  b.wall(-w / 2, -3, w / 2, -3);
  // The lot: a row across the corridor's end, continuing straight ahead (+Z).
  auto end = pts.back();
  int n = r.irange(3, 5);
  int target = r.irange(0, n - 1);
  float rowZ = end.second + r.range(6.5f, 8.0f) + Lb / 2;
  auto bays = b.row(end.first, rowZ, 0, n, W, Lb, target, lerpf(0.3f, 0.9f, D));
  b.setBay(bays[target], W, Lb);
  float lx0 = end.first - n * W / 2 - 1.5f, lx1 = end.first + n * W / 2 + 1.5f;
  float head = rowZ + Lb / 2 + 0.8f;
  b.wall(lx0, head, lx1, head);
  b.wall(lx0, end.second, lx0, head);
  b.wall(lx1, end.second, lx1, head);
  auto o1 = offsetLine(-w / 2), o2 = offsetLine(w / 2);
  // The lot's near wall is built in two parts that stop where the corridor's walls end, which
  // leaves the opening exactly as wide as the corridor.
  b.wall(lx0, end.second, std::min(o1.back().first, o2.back().first), end.second);
  b.wall(std::max(o1.back().first, o2.back().first), end.second, lx1, end.second);
  b.setStart(r.sym(0.5f), 1.0f, r.sym(4));
  b.scenery(std::min(0.0f, end.first) - 6, -4, std::max(0.0f, end.first) + 6, head, r.irange(5, 9));
  b.d_.approach = 2.5f;
}

// A row in which each bay but the target is taken, reached from an aisle that shrinks from 8 to 6
// m before any widening.
void designTight(Builder& b, float D, float widen) {
  Rng& r = b.r_;
  float W, Lb;
  baySize(r, D, W, Lb);
  // Replaces the usual width with a narrower one, down to about 2.5 m; the length from baySize is
  // kept.
  W = lerpf(3.0f, 2.5f, D) + r.sym(0.04f);
  float A = lerpf(8.0f, 6.0f, D) + widen;
  int n = r.irange(6, 9);
  // Never an end bay, so with a parking chance of 1 both neighbours are occupied.
  int target = r.irange(1, n - 2);
  auto bays = b.row(0, A / 2 + Lb / 2, 0, n, W, Lb, target, 1.0f);
  b.setBay(bays[target], W, Lb);
  float back = A / 2 + Lb + 0.8f;
  float ex = n * W / 2 + 3;
  b.wall(-ex - 10, back, ex, back);
  b.wall(ex, -A / 2, ex, back);
  if (r.chance(0.5f)) {
    // Cars parked along the far side narrow the aisle further.
    for (float x = -ex + 3; x < ex - 3; x += r.range(5.0f, 6.5f))
      b.parkedCar(x, -A / 2 - 1.1f, 90 + (r.chance(0.5f) ? 180 : 0));
    b.wall(-ex - 10, -A / 2 - 2.4f, ex, -A / 2 - 2.4f);
  } else {
    b.wall(-ex - 10, -A / 2, ex, -A / 2);
  }
  b.setStart(-ex - r.range(6, 9), r.sym(A / 6), 90 + r.sym(5));
  b.scenery(-ex - 10, -A / 2 - 3, ex, back, r.irange(4, 8));
  b.d_.approach = std::min(3.0f, A * 0.4f);
}

// The pocket is closed at +Z and open toward -Z, and the car faces the closed end, so the drive
// has to begin in reverse. The bays lie either across the yard or along one side of it.
void designReverseOut(Builder& b, float D, float widen) {
  Rng& r = b.r_;
  float W, Lb;
  baySize(r, D, W, Lb);
  // The car starts nose-in in a garage pocket; the open yard lies behind it.
  float pw = lerpf(4.3f, 3.45f, D) + widen * 0.3f;
  float pd = 6.0f;
  float yard = lerpf(14.0f, 9.0f, D) + widen;
  b.wall(-pw / 2, 0, -pw / 2, pd);
  b.wall(pw / 2, 0, pw / 2, pd);
  b.wall(-pw / 2, pd, pw / 2, pd);
  // Neighbouring garages.
  for (int k = -2; k <= 2; ++k) {
    if (k == 0) continue;
    float cx = k * (pw + 0.4f);
    b.wall(cx - pw / 2, 0, cx - pw / 2, pd);
    b.wall(cx + pw / 2, 0, cx + pw / 2, pd);
    b.wall(cx - pw / 2, pd, cx + pw / 2, pd);
  }
  // Half the width of the five garages, from which the yard's outer walls and side row are
  // measured.
  float gx = 2.5f * (pw + 0.4f);
  b.setStart(r.sym(0.08f), pd - 2.1f - 0.9f, r.sym(1.5f));
  // The bay row faces the garages across the yard, or lies along one side of it.
  int n = r.irange(4, 6);
  int target = r.irange(0, n - 1);
  float W2 = W;
  if (r.chance(0.5f)) {
    float rowZ = -yard - Lb / 2;
    auto bays = b.row(r.sym(3), rowZ, 180, n, W2, Lb, target, lerpf(0.3f, 0.9f, D));
    b.setBay(bays[target], W2, Lb);
    b.wall(-gx - 6, rowZ - Lb / 2 - 0.8f, gx + 6, rowZ - Lb / 2 - 0.8f);
    b.wall(-gx - 6, rowZ - Lb / 2 - 0.8f, -gx - 6, pd);
    b.wall(gx + 6, rowZ - Lb / 2 - 0.8f, gx + 6, pd);
  } else {
    float s = r.chance(0.5f) ? 1.0f : -1.0f;
    float rowX = s * (gx + 5 + Lb / 2);
    // A row along Z on one side: build it in a rotated frame by hand.
    float cz0 = -yard / 2 - 1;
    for (int i = 0; i < n; ++i) {
      float z = cz0 + (i - (n - 1) * 0.5f) * W2;
      float h = s > 0 ? 90 : -90;
      if (i == target)
        b.setBay({rowX, z, h}, W2, Lb);
      else if (r.chance(lerpf(0.3f, 0.9f, D)))
        b.parkedCar(rowX, z, h);
    }
    // The row runs along Z here, so the two sizes are swapped to lay the lines along X.
    for (int i = 0; i <= n; ++i) b.decor(DecorKind::Line, rowX, cz0 + (i - n * 0.5f) * W2, 0, Lb, 0.12f);
    float wallX = rowX + s * (Lb / 2 + 0.8f);
    b.wall(wallX, -yard - 4, wallX, pd);
    b.wall(-s * (gx + 4), -yard - 4, -s * (gx + 4), pd);
    b.wall(-gx - 10, -yard - 4, gx + 10, -yard - 4);
  }
  b.scenery(-gx - 6, -yard - Lb - 2, gx + 6, pd + 1, r.irange(4, 7));
  b.d_.approach = 3.0f;
}

// The car starts near the closed +Z end of a street, facing it, while the bay lies beyond the
// other end. It must turn round between the walls or back all the way out, and the street narrows
// with difficulty.
void designTurnaround(Builder& b, float D, float widen) {
  Rng& r = b.r_;
  float W, Lb;
  baySize(r, D, W, Lb);
  float S = lerpf(11.5f, 7.6f, D) + widen;
  float len = r.range(26, 34);
  b.wall(-S / 2, -14, -S / 2, len);
  b.wall(S / 2, -14, S / 2, len);
  b.wall(-S / 2, len, S / 2, len);
  if (D > 0.45f) {
    // Parked cars along the kerb make the street narrower.
    float s = r.chance(0.5f) ? 1.0f : -1.0f;
    for (float z = -8; z < len - 6; z += r.range(6, 9)) b.parkedCar(s * (S / 2 - 1.3f), z, r.chance(0.5f) ? 0 : 180);
  }
  b.setStart(r.sym(1.0f), len - r.range(5, 8), r.sym(6));
  // The bay opens off the street's entrance, facing away from the dead end.
  int n = 3;
  int target = 1;
  float rowZ = -14 - Lb / 2;
  auto bays = b.row(r.sym(S / 2 - W * 1.5f), rowZ, 180, n, W, Lb, target, lerpf(0.4f, 1.0f, D));
  b.setBay(bays[target], W, Lb);
  b.wall(-S / 2 - 4, rowZ - Lb / 2 - 0.8f, S / 2 + 4, rowZ - Lb / 2 - 0.8f);
  b.wall(-S / 2 - 4, rowZ - Lb / 2 - 0.8f, -S / 2 - 4, -14);
  b.wall(S / 2 + 4, rowZ - Lb / 2 - 0.8f, S / 2 + 4, -14);
  // These two short walls close the steps where the street meets the wider lot, so the street is
  // the only way in.
  b.wall(-S / 2 - 4, -14, -S / 2, -14);
  b.wall(S / 2, -14, S / 2 + 4, -14);
  b.scenery(-S / 2, rowZ - Lb, S / 2, len, r.irange(5, 9));
  if (b.theme_ == Theme::Rain) b.wetPatches(-S / 3, -10, S / 3, len - 3, r.irange(2, 5));
  b.d_.approach = 3.0f;
}

// Blocks of two rows stand along Z with an aisle between them and around the outside. The row
// calls only paint the bays; cars are added once the target is known, so that its bay stays free.
void designMaze(Builder& b, float D, float widen) {
  Rng& r = b.r_;
  float W, Lb;
  baySize(r, D, W, Lb);
  float A = lerpf(9.0f, 6.8f, D) + widen;
  int n = r.irange(5, 7);
  int rows = D < 0.5f ? 2 : 3;  // double rows between aisles
  float block = 2 * Lb;
  float pitch = block + A;
  float ex = n * W / 2;
  std::vector<Pose2> candidates;
  for (int k = 0; k < rows; ++k) {
    float zc = k * pitch;
    // Two rows back to back, a kerb between them.
    // Heads meet at the kerb; each row is entered from its own aisle.
    auto up = b.row(0, zc + Lb / 2, 180, n, W, Lb, -1, 0.0f);
    auto dn = b.row(0, zc - Lb / 2, 0, n, W, Lb, -1, 0.0f);
    b.kerb(-ex + 0.5f, zc, ex - 0.5f, zc);
    for (auto& p : up) candidates.push_back(p);
    for (auto& p : dn) candidates.push_back(p);
  }
  // The target sits in the far aisle; the rest of the lot fills up with difficulty.
  int pick = static_cast<int>(candidates.size()) - 1 - r.irange(0, 2 * n - 1);
  // Candidates are listed block by block, so the last 2n entries are the final block and the
  // target comes from there, the furthest from the entrance.
  Pose2 bay = candidates[pick];
  float pc = lerpf(0.35f, 0.9f, D);
  for (size_t i = 0; i < candidates.size(); ++i)
    if (static_cast<int>(i) != pick && r.chance(pc))
      b.parkedCar(candidates[i].x, candidates[i].z, candidates[i].heading);
  b.setBay(bay, W, Lb);
  float z0 = -Lb - A, z1 = (rows - 1) * pitch + Lb + A;
  float x0 = -ex - A, x1 = ex + A;
  b.wall(x0, z0, x1, z0);
  b.wall(x0, z1, x1, z1);
  b.wall(x1, z0, x1, z1);
  // This wall begins one aisle's width plus a metre up, which leaves the gap through which the car
  // drives in from the short corridor outside.
  b.wall(x0, z0 + A + 1, x0, z1);
  b.setStart(x0 - 4, z0 + A / 2, 90 + r.sym(5));
  b.wall(x0 - 8, z0, x0, z0);
  b.wall(x0 - 8, z0 + A + 1, x0, z0 + A + 1);
  b.scenery(x0 - 8, z0, x1, z1, r.irange(6, 10));
  b.d_.approach = std::min(3.5f, A * 0.45f);
}

// Slanted bays along one side of an aisle that runs toward +X, with the car entering from the -X
// end. The slant shortens the turn, so the aisle can be narrower than for square bays.
void designAngled(Builder& b, float D, float widen) {
  Rng& r = b.r_;
  float W, Lb;
  baySize(r, D, W, Lb);
  // Bays at 60 degrees along a one-way aisle running +X; the car enters them at a shallow angle.
  float ang = r.chance(0.5f) ? 60.0f : 45.0f;
  float A = lerpf(7.0f, 5.2f, D) + widen;
  int n = r.irange(6, 9);
  int target = r.irange(2, n - 1);
  // Slanted bays take more room along the aisle: a width of 3 m needs 3.46 m at 60 degrees and
  // 4.24 m at 45.
  float pitch = W / std::sin(ang * kDeg);
  float rowZ = A / 2 + Lb / 2 * std::sin(ang * kDeg) + 0.8f;
  for (int i = 0; i < n; ++i) {
    float x = (i - (n - 1) * 0.5f) * pitch;
    float h = 90 - ang;  // head points up and along +X
    float cx = x + std::sin(h * kDeg) * 0.0f;
    if (i == target)
      b.setBay({cx, rowZ, h}, W, Lb);
    else if (r.chance(lerpf(0.4f, 0.95f, D)))
      b.parkedCar(cx, rowZ, h);
    b.decor(DecorKind::Line, cx - pitch / 2, rowZ, h, 0.12f, Lb);
  }
  float ex = n * pitch / 2 + 4;
  float back = rowZ + Lb / 2 + 1.5f;
  b.wall(-ex - 8, back, ex, back);
  b.wall(-ex - 8, -A / 2, ex, -A / 2);
  b.wall(ex, -A / 2, ex, back);
  b.setStart(-ex - 7, r.sym(0.5f), 90);
  b.scenery(-ex - 8, -A / 2, ex, back, r.irange(4, 8));
  b.d_.approach = 3.0f;
}

void design(Template t, Builder& b, float D, float widen) {
  switch (t) {
    case Open:
      designOpen(b, D, widen);
      break;
    case Aisle:
      designAisle(b, D, widen);
      break;
    case Slalom:
      designSlalom(b, D, widen);
      break;
    case Lane:
      designLane(b, D, widen);
      break;
    case Tight:
      designTight(b, D, widen);
      break;
    case ReverseOut:
      designReverseOut(b, D, widen);
      break;
    case Turnaround:
      designTurnaround(b, D, widen);
      break;
    case Maze:
      designMaze(b, D, widen);
      break;
    case Angled:
      designAngled(b, D, widen);
      break;
    default:
      break;
  }
}

// Which scenario a level gets: each mode climbs through its own mix.
Template pickTemplate(Theme th, int i, int n, float D) {
  static const std::vector<std::vector<Template>> day = {{Open},
                                                         {Open, Slalom},
                                                         {Aisle, Slalom, Open},
                                                         {Aisle, Lane, Slalom},
                                                         {Lane, Tight, Aisle},
                                                         {ReverseOut, Tight, Lane},
                                                         {Turnaround, Angled, Maze},
                                                         {Maze, Tight, ReverseOut},
                                                         {Turnaround, Lane, Maze, Angled},
                                                         {Maze, Turnaround, Tight, Lane, ReverseOut}};
  static const std::vector<std::vector<Template>> night = {
      {Aisle, Open}, {Angled, Aisle}, {Tight, Maze}, {Maze, ReverseOut}, {Tight, Maze, Lane}};
  static const std::vector<std::vector<Template>> snow = {
      {Slalom, Open}, {Slalom, Lane}, {Turnaround, Slalom}, {ReverseOut, Lane, Turnaround}, {Turnaround, Lane, Slalom}};
  static const std::vector<std::vector<Template>> rain = {{Open, Angled},
                                                          {Turnaround, Aisle},
                                                          {Angled, Tight},
                                                          {Turnaround, Maze, Tight},
                                                          {Maze, Turnaround, ReverseOut, Angled}};
  const auto& table = th == Theme::Day ? day : th == Theme::Night ? night : th == Theme::Snow ? snow : rain;
  (void)D;
  // Splits the mode evenly over the table's rows. Day level 57 of 100 with 10 rows falls in row 5,
  // and 57 % 3 = 0 picks its first entry, ReverseOut.
  size_t band = std::min(table.size() - 1, static_cast<size_t>(i) * table.size() / n);
  const auto& pool = table[band];
  return pool[static_cast<size_t>(i) % pool.size()];
}

// Turns and mirrors a local design into the shared world frame.
void placeInWorld(LevelLayout& L, int quarter, bool mirror, float ox, float oz) {
  // Mirrors first and turns second, with point and heading treated alike: one quarter turn takes
  // (0, 1) to (1, 0) and heading 0 to 90. Box sizes need no change because they are measured along
  // the box's own heading.
  auto tp = [&](Pose2& p) {
    float x = mirror ? -p.x : p.x, z = p.z;
    float h = mirror ? -p.heading : p.heading;
    float a = quarter * 90.0f * kDeg;
    float wx = x * std::cos(a) + z * std::sin(a);
    float wz = -x * std::sin(a) + z * std::cos(a);
    p.x = wx + ox;
    p.z = wz + oz;
    h += quarter * 90.0f;
    while (h > 180) h -= 360;
    while (h <= -180) h += 360;
    p.heading = h;
  };
  // Whatever has a pose must go through the same transform, or it would drift away from the rest
  // of the layout.
  tp(L.start);
  tp(L.bay.pose);
  for (auto& o : L.obstacles) tp(o.box.pose);
  for (auto& d : L.decor) tp(d.box.pose);
}

struct Result {
  LevelLayout L;
  CheckReport rep;
  // Attempts used up to and including the one that succeeded.
  int tries = 0;
  // Adds up over the planned attempts, failed ones too, so it shows the whole cost of a level.
  int expanded = 0;
  Template t;
};

// Rounds a layout's numbers to the file's precision before planning, so what is checked is what is read.
void roundLayout(LevelLayout& L) {
  auto r = [](float& v) { v = std::round(v * 1000) / 1000; };
  auto rp = [&](Pose2& p) { r(p.x), r(p.z), r(p.heading); };
  rp(L.start);
  rp(L.bay.pose);
  r(L.bay.width), r(L.bay.length);
  for (auto& o : L.obstacles) rp(o.box.pose), r(o.box.sizeX), r(o.box.sizeZ);
  for (auto& d : L.decor) rp(d.box.pose), r(d.box.sizeX), r(d.box.sizeZ);
}

bool gVerbose = false;

bool withinLimits(const LevelLayout& L) {
  auto in = [](const Pose2& p) {
    // Only centres are compared, so a long wall's end may reach a little past 55.
    bool ok = std::fabs(p.x) <= 55 && std::fabs(p.z) <= 55;
    if (!ok && gVerbose) std::fprintf(stderr, "  outside: %.1f %.1f\n", p.x, p.z);
    return ok;
  };
  if (!in(L.start) || !in(L.bay.pose)) return false;
  for (auto& o : L.obstacles)
    if (!in(o.box.pose) || o.box.sizeZ > limits::kSizeMax) return false;
  for (auto& d : L.decor)
    if (!in(d.box.pose)) return false;
  return true;
}

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream o(path, std::ios::binary);
  o << text;
  return static_cast<bool>(o);
}

void note(int index, int attempt, const char* what) {
  if (gVerbose) std::fprintf(stderr, "level %d attempt %d: %s\n", index, attempt, what);
}

// Tries up to 24 random designs of one scenario and keeps the first that passes each stage: size
// limits, free start, free run into the bay, a planned path and the layout check. The result is
// complete only when this returns true.
bool generate(int index, Result& out) {
  Theme th;
  int first, n;
  if (index < 100)
    th = Theme::Day, first = 0, n = 100;
  else if (index < 140)
    th = Theme::Night, first = 100, n = 40;
  else if (index < 180)
    th = Theme::Snow, first = 140, n = 40;
  else
    th = Theme::Rain, first = 180, n = 40;
  int i = index - first;
  // Later modes start where a player arriving from the day series already is.
  float d0 = th == Theme::Day ? 0.0f : 0.3f;
  // Day runs from 0 to 1; the other modes run from 0.3 to 1, so their level 20 gets 0.3 + 0.7 * 20
  // / 39, about 0.66.
  float D = d0 + (1.0f - d0) * static_cast<float>(i) / (n - 1);
  Template t = pickTemplate(th, i, n, D);
  for (int attempt = 0; attempt < 24; ++attempt) {
    // The seed depends on the level and attempt alone, so a level generated by itself comes out
    // the same as in a full run.
    Rng rng(0xC0FFEEull * 1315423911ull + static_cast<uint64_t>(index) * 7919ull + attempt * 104729ull);
    Design d;
    d.L.index = index;
    Builder b(d, rng, th);
    // Integer division on purpose: attempts 0 to 2 add nothing, 3 to 5 add 0.35 m, and the last
    // three add 2.45 m. A level stays as tight as its difficulty asks unless that keeps failing.
    float widen = 0.35f * (attempt / 3);
    design(t, b, D, widen);
    int quarter = rng.irange(0, 3);
    bool mirror = rng.chance(0.5f);
    // Centre the design's outline on the shared origin.
    float bx0 = std::min(d.L.start.x, d.L.bay.pose.x), bx1 = std::max(d.L.start.x, d.L.bay.pose.x);
    float bz0 = std::min(d.L.start.z, d.L.bay.pose.z), bz1 = std::max(d.L.start.z, d.L.bay.pose.z);
    for (auto& o : d.L.obstacles)
      for (auto c : corners(o.box))
        bx0 = std::min(bx0, c.x), bx1 = std::max(bx1, c.x), bz0 = std::min(bz0, c.z), bz1 = std::max(bz1, c.z);
    float cx = (bx0 + bx1) / 2, cz = (bz0 + bz1) / 2;
    Pose2 shift{-cx, -cz, 0};
    auto mv = [&](Pose2& p) { p.x += shift.x, p.z += shift.z; };
    mv(d.L.start), mv(d.L.bay.pose);
    for (auto& o : d.L.obstacles) mv(o.box.pose);
    for (auto& o : d.L.decor) mv(o.box.pose);
    // Done after centring, so the turn is about the middle of the design and the layout stays
    // centred with no offset.
    placeInWorld(d.L, quarter, mirror, 0, 0);
    d.L.title = kTemplateTitles[t];
    // Comes after the last change to any coordinate and before the first test, or the planner
    // would work on numbers the file does not hold.
    roundLayout(d.L);
    if (!withinLimits(d.L)) {
      note(index, attempt, "outside the world's limits");
      continue;
    }

    // Measured again because turning may have swapped the two axes since the first outline.
    float minX = std::min(d.L.start.x, d.L.bay.pose.x), maxX = std::max(d.L.start.x, d.L.bay.pose.x);
    float minZ = std::min(d.L.start.z, d.L.bay.pose.z), maxZ = std::max(d.L.start.z, d.L.bay.pose.z);
    for (auto& o : d.L.obstacles)
      for (auto c : corners(o.box))
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x), minZ = std::min(minZ, c.z), maxZ = std::max(maxZ, c.z);
    // Leaves 4 m around the outline for manoeuvres outside the walls, cut off at 58 m from the
    // origin.
    World w(d.L.obstacles, std::max(minX - 4, -58.0f), std::min(maxX + 4, 58.0f), std::max(minZ - 4, -58.0f),
            std::min(maxZ + 4, 58.0f));

    State start = rearOf(d.L.start);
    if (w.test(start, kSearchMargin) == 2) {
      note(index, attempt, "start blocked");
      continue;
    }
    State parked = rearOf(parkedPose(d.L.bay));
    float bh = parked.h;
    // The planner's goal is not the bay but this point straight behind it, facing the same way.
    // The last stretch is then a plain straight drive in.
    State approach{parked.x - std::sin(bh) * d.approach, parked.z - std::cos(bh) * d.approach, bh};
    // The sweep does not test its own first pose, so the approach pose is tested separately.
    if (w.test(approach, kSearchMargin) == 2 || w.sweep(approach, 0, d.approach, kSearchMargin) == 2) {
      note(index, attempt, "approach blocked");
      if (gVerbose) {
        LevelLayout dbg = d.L;
        // A stand-alone drive of two poses, so the saved file shows where the car starts and where
        // it should have lined up.
        dbg.drive = {{false, d.L.start}, {false, pivotOf(approach)}};
        writeFile("/tmp/levelgen_failed_" + std::to_string(index) + ".lvl", writeLevels({dbg}, "any"));
      }
      continue;
    }
    std::vector<Segment> path;
    PlanStats st;
    if (!plan(w, start, approach, path, st)) {
      note(index, attempt, "no path found");
      if (gVerbose) {
        LevelLayout dbg = d.L;
        dbg.drive = {{false, d.L.start}, {false, pivotOf(approach)}};
        writeFile("/tmp/levelgen_failed_" + std::to_string(index) + ".lvl", writeLevels({dbg}, "any"));
      }
      out.expanded += st.expanded;
      continue;
    }
    // Joins the planned part to the parked pose; the sweep above has already shown this stretch to
    // be free.
    path.push_back({false, 0, d.approach});
    d.L.drive = samplePath(start, path);
    // Going to the axle and back can shift the last decimal, so the first pose is set to the
    // layout's own start.
    d.L.drive.front().pose = d.L.start;
    CheckReport rep = checkLayout(d.L, kCheckMargin);
    out.expanded += st.expanded;
    if (!rep.ok) {
      std::fprintf(stderr, "level %d attempt %d: %s\n", index, attempt, rep.problem.c_str());
      continue;
    }
    out.L = std::move(d.L);
    out.rep = rep;
    out.tries = attempt + 1;
    out.t = t;
    return true;
  }
  return false;
}

}  // namespace

// Generates the levels, writes one file per mode and reads the files back to check them. Exit code
// 2 means bad arguments, 1 a failed level, write or check, and 0 success.
int main(int argc, char** argv) {
  std::string out = std::string(CARPARK_SOURCE_DIR) + "/levels/layouts";
  int only = -1;
  bool stats = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--out" && i + 1 < argc)
      out = argv[++i];
    else if (a == "--only" && i + 1 < argc)
      only = std::atoi(argv[++i]);
    else if (a == "--stats")
      stats = true;
    else if (a == "--verbose")
      gVerbose = true;
    else {
      std::fprintf(stderr, "usage: levelgen [--out DIR] [--only INDEX] [--stats]\n");
      return 2;
    }
  }
  std::vector<LevelLayout> all;
  int failures = 0;
  for (int idx = 0; idx < kLayoutCount; ++idx) {
    if (only >= 0 && idx != only) continue;
    Result r;
    if (!generate(idx, r)) {
      std::fprintf(stderr, "level %d: no layout with a valid reference drive after all attempts\n", idx);
      // Carries on to the next level, so one run reports the full list of failures.
      ++failures;
      continue;
    }
    if (stats)
      std::printf("level %3d %-12s tries %2d expanded %6d drive %6.1f m cusps %d clearance %.2f obstacles %zu\n", idx,
                  kTemplateTitles[r.t], r.tries, r.expanded, r.rep.length, r.rep.cusps, r.rep.minClearance,
                  r.L.obstacles.size());
    // Par from the drive as the file holds it (3 decimals), so reading a file and working it out
    // again gives the same figure.
    ParseResult rt = parseLevels(writeLevels({r.L}, "any"), "any");
    if (rt.ok() && !rt.levels.empty()) r.L.par = parFor(rt.levels.front());
    all.push_back(std::move(r.L));
  }
  // Stops before anything is written, so the existing files survive a failed run. The slices below
  // also depend on it: with no level missing, position equals level index.
  if (failures) return 1;
  if (only >= 0) {
    // A single level goes to standard output, because the mode files can only be written from the
    // full set.
    std::fputs(writeLevels(all, "any").c_str(), stdout);
    return 0;
  }
  std::vector<std::string> texts;
  for (auto& m : kModeFiles) {
    std::vector<LevelLayout> part(all.begin() + m.first, all.begin() + m.first + m.count);
    texts.push_back(writeLevels(part, m.mode));
    if (!writeFile(out + "/" + m.fileName, texts.back())) {
      std::fprintf(stderr, "cannot write %s/%s\n", out.c_str(), m.fileName);
      return 1;
    }
  }
  // Read back what was written: the files must parse and every drive must pass the check.
  ParseResult back = loadAllLevels(out);
  if (!back.ok()) {
    std::fprintf(stderr, "written files do not read back: %s\n", back.error->text().c_str());
    return 1;
  }
  // Checks the parsed levels and not the ones in memory, so a loss in writing or reading would
  // show up here.
  for (auto& l : back.levels) {
    CheckReport rep = checkLayout(l, kCheckMargin);
    if (!rep.ok) {
      std::fprintf(stderr, "level %d fails the check after writing: %s\n", l.index, rep.problem.c_str());
      return 1;
    }
  }
  std::printf("wrote %zu layouts to %s\n", back.levels.size(), out.c_str());
  return 0;
}
