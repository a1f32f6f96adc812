#include "level/Occluders.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace level {

namespace {

using engine::Vec3;

// The car's body: half its width, a little under its roof, half its length less the bumpers.
constexpr float kHalfWidth = 0.8f, kSightHeight = 0.8f, kHalfLength = 1.9f;

bool drawsSolid(const engine::MeshRenderer& r) {
  const auto& m = r.material();
  return r.enabled() && r.mesh() && m && m->shader != "ui" && m->shader != "particle";
}

// Bounds of the meshes drawn in the scene, so a mesh's vertices are read once by gather() and
// again only when the mesh changes. An entry is known by the mesh's address while the mesh it
// was made for lives (a mesh freed and another made at its address is read afresh); entries of
// freed meshes are dropped whenever the table has doubled, so it holds about as many entries as
// there are meshes and, once every mesh has been seen, a look-up allocates nothing.
engine::Bounds boundsOf(const std::shared_ptr<engine::Mesh>& m) {
  struct Entry {
    std::weak_ptr<const engine::Mesh> mesh;
    uint32_t version;
    engine::Bounds bounds;
  };
  static thread_local std::unordered_map<const engine::Mesh*, Entry> cache;
  static thread_local size_t pruneAt = 256;
  auto it = cache.find(m.get());
  if (it != cache.end() && !it->second.mesh.expired()) {
    if (it->second.version != m->version()) it->second = {m, m->version(), m->bounds()};
    return it->second.bounds;
  }
  if (it == cache.end() && cache.size() >= pruneAt) {
    std::erase_if(cache, [](const auto& e) { return e.second.mesh.expired(); });
    pruneAt = std::max<size_t>(256, cache.size() * 2);
  }
  Entry& e = cache[m.get()];
  e = {m, m->version(), m->bounds()};
  return e.bounds;
}

// A sphere holding every line from the eye to the points (they all lie in their convex hull), so
// that objects clear of it are passed over with one test.
struct Reach {
  Vec3 mid;
  float radius;
  Reach(Vec3 eye, const std::array<Vec3, 5>& points) {
    mid = eye;
    for (const Vec3& p : points) mid = mid + p;
    mid = mid * (1.0f / 6.0f);
    float r2 = (eye - mid).sqrMagnitude();
    for (const Vec3& p : points) r2 = std::max(r2, (p - mid).sqrMagnitude());
    radius = std::sqrt(r2);
  }
  bool touches(const Occluders::Box& b) const {
    const float near = radius + b.radius;
    return (b.centre - mid).sqrMagnitude() <= near * near;
  }
};

const engine::GameObject* groupOf(const engine::MeshRenderer& r) {
  const engine::Transform* parent = r.gameObject().transform().parent();
  return parent && parent->gameObject().get<engine::MeshRenderer>() ? &parent->gameObject() : &r.gameObject();
}

// The object's box as it stands now, from its mesh's bounds; false when it is flat or lower than
// the height that can be in the way.
bool boxOf(engine::MeshRenderer& r, const engine::Bounds& b, bool solid, Occluders::Box& out) {
  const engine::Transform& t = r.gameObject().transform();
  const Vec3 scale = t.lossyScale();
  const bool flat = std::fabs(scale.x) < 1e-6f || std::fabs(scale.y) < 1e-6f || std::fabs(scale.z) < 1e-6f;
  if (flat || b.size().y * std::fabs(scale.y) < Occluders::kMinHeight) return false;
  const engine::Quat rot = t.rotation();
  const Vec3 pos = t.position();
  const Vec3 half = b.size() * 0.5f;
  const Vec3 c = b.center();
  out = {&r,
         pos,
         rot.inverse(),
         scale,
         b.min,
         b.max,
         pos + rot * Vec3{c.x * scale.x, c.y * scale.y, c.z * scale.z},
         Vec3{half.x * scale.x, half.y * scale.y, half.z * scale.z}.magnitude(),
         solid,
         groupOf(r),
         -INFINITY,
         {INFINITY, INFINITY, INFINITY},
         {-INFINITY, -INFINITY, -INFINITY}};
  // The corners as the lens test has always worked them out (back from the object's own frame),
  // so the highest is the very figure it compared with the eye's height.
  const engine::Quat toWorld = out.toLocal.inverse();
  for (int k = 0; k < 8; ++k) {
    const Vec3 l{(k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y, (k & 4) ? b.max.z : b.min.z};
    const Vec3 w = pos + toWorld * Vec3{l.x * scale.x, l.y * scale.y, l.z * scale.z};
    out.top = std::max(out.top, w.y);
    out.lo = Vec3::min(out.lo, w);
    out.hi = Vec3::max(out.hi, w);
  }
  // A centimetre and a little per metre of size and distance from the origin: far more than the
  // rounding of a point taken into the object's frame, so a line the slab test finds in the box
  // never lies outside this one.
  const float margin = 0.01f + 1e-4f * ((out.hi - out.lo).magnitude() + pos.magnitude());
  out.lo = out.lo - Vec3{margin, margin, margin};
  out.hi = out.hi + Vec3{margin, margin, margin};
  return true;
}

[[gnu::always_inline]] inline bool overlaps(Vec3 lo, Vec3 hi, const Occluders::Box& b) {
  return lo.x <= b.hi.x && hi.x >= b.lo.x && lo.y <= b.hi.y && hi.y >= b.lo.y && lo.z <= b.hi.z && hi.z >= b.lo.z;
}

// The lens part of the test, with the angle from the middle of the picture to a corner worked
// out: the cheap rejects first (too far, lower than the eye), then the box grown round the eye,
// then the cone of the view.
bool nearLens(const Occluders::Box& b, Vec3 eye, const Occluders::Lens& lens, float halfView) {
  const Vec3 toBox = b.centre - eye;
  const float around = Occluders::kNearView + b.radius;
  if (toBox.sqrMagnitude() > around * around) return false;
  // Rises to the eye's height: the highest corner of its box.
  if (b.top < eye.y) return false;
  float t0, t1;
  if (!Occluders::segmentHits(b, eye, eye, Occluders::kNearView, t0, t1)) return false;
  // In the picture: the box's sphere reaches into the cone of the lens's view.
  const float dist = toBox.magnitude();
  if (dist > b.radius) {
    const float view = halfView + std::asin(std::min(1.0f, b.radius / dist));
    if (view < engine::kPi && Vec3::dot(toBox, lens.forward) < dist * std::cos(view)) return false;
  }
  return true;
}

// Cheap and sure: false only for a box that meets no line to the car and stands too far from
// the eye to cross the picture beside it.
// Run for every candidate every frame: kept inline in the loop.
[[gnu::always_inline]] inline bool mayBeInWay(const Occluders::Box& b, const Occluders::Sight& s) {
  // Most boxes miss the box round both at its first comparisons.
  return overlaps(s.anyLo, s.anyHi, b) && (overlaps(s.lo, s.hi, b) || overlaps(s.nearLo, s.nearHi, b));
}

float halfViewOf(const Occluders::Lens& lens) { return std::acos(std::clamp(lens.cosHalfDiagonal, -1.0f, 1.0f)); }

// Visits the drawn objects of the active part of the tree under o, leaving out the canvases, the
// car and the camera.
template <class F>
void walk(engine::GameObject& o, const engine::GameObject* car, const engine::GameObject* camera, F&& visit) {
  if (!o.activeInHierarchy() || &o == car || &o == camera || o.get<engine::RectTransform>() || o.get<engine::Canvas>())
    return;
  if (auto* r = o.get<engine::MeshRenderer>()) visit(*r);
  for (auto& c : o.children()) walk(*c, car, camera, visit);
}

template <class F>
void walkScene(engine::Engine& e, const engine::GameObject* car, const engine::GameObject* camera, F&& visit) {
  if (engine::Scene* s = e.activeScene())
    for (auto& root : s->roots()) walk(*root, car, camera, visit);
}

}  // namespace

std::array<Vec3, 5> Occluders::sightPoints(const engine::Transform& car) {
  return {car.transformPoint({0, kSightHeight, 0}), car.transformPoint({-kHalfWidth, kSightHeight, kHalfLength}),
          car.transformPoint({kHalfWidth, kSightHeight, kHalfLength}),
          car.transformPoint({-kHalfWidth, kSightHeight, -kHalfLength}),
          car.transformPoint({kHalfWidth, kSightHeight, -kHalfLength})};
}

void Occluders::gather(engine::Engine& e, const engine::GameObject* car, const engine::GameObject* camera,
                       std::vector<Box>& out) {
  out.clear();
  walkScene(e, car, camera, [&](engine::MeshRenderer& r) {
    Box b;
    if (drawsSolid(r) && boxOf(r, boundsOf(r.mesh()), r.gameObject().get<engine::Collider>() != nullptr, b))
      out.push_back(b);
  });
}

void Occluders::rebuild(engine::Engine& e, const engine::GameObject* car, const engine::GameObject* camera) {
  tracked_.clear();
  walkScene(e, car, camera, [&](engine::MeshRenderer& r) {
    tracked_.push_back({&r, r.gameObject().get<engine::Collider>() != nullptr, false, false, 0, 0, 0, 0, {},
                        groupOf(r), 0, false, 0, -1, false, 0, 0});
  });
  candidates_.reserve(tracked_.size());
  solidCandidates_.reserve(tracked_.size());
  listedTracked_.reserve(tracked_.size());
  // The groups numbered, each with its members in the tracked objects' order.
  std::vector<const engine::GameObject*> groups;
  groups.reserve(tracked_.size());
  for (const Tracked& t : tracked_) groups.push_back(t.group);
  std::sort(groups.begin(), groups.end(), std::less<const engine::GameObject*>{});
  groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
  groupStart_.assign(groups.size() + 1, 0);
  for (Tracked& t : tracked_) {
    t.groupSlot = static_cast<int>(std::lower_bound(groups.begin(), groups.end(), t.group,
                                                    std::less<const engine::GameObject*>{}) -
                                   groups.begin());
    ++groupStart_[static_cast<size_t>(t.groupSlot) + 1];
  }
  for (size_t g = 1; g < groupStart_.size(); ++g) groupStart_[g] += groupStart_[g - 1];
  groupMembers_.resize(tracked_.size());
  {
    std::vector<int> next(groupStart_.begin(), groupStart_.end() - 1);
    for (size_t i = 0; i < tracked_.size(); ++i)
      groupMembers_[static_cast<size_t>(next[static_cast<size_t>(tracked_[i].groupSlot)]++)] = static_cast<int>(i);
  }
  groupState_.assign(groups.size(), 0);
  wayGroups_.reserve(groups.size());
  wayMembers_.reserve(tracked_.size());
  faded_.reserve(tracked_.size() + faded_.size());
  while (sparePool_.size() < tracked_.size()) {
    auto m = std::make_shared<engine::Material>();
    // Room for the names copied in when it is used, so using it never allocates.
    m->name.reserve(64);
    m->shader.reserve(32);
    sparePool_.push_back(std::move(m));
  }
  sparePool_.reserve(sparePool_.size() + faded_.size());
  // The tracked objects' transforms and all their parents once each, parents first, so that a
  // frame works out every pose key in one pass instead of climbing from every object.
  poses_.clear();
  for (const Tracked& t : tracked_)
    for (const engine::Transform* p = &t.renderer->gameObject().transform(); p; p = p->parent())
      poses_.push_back({p, -1, 0, 0, -1});
  auto byTransform = [](const Pose& a, const Pose& b) {
    return std::less<const engine::Transform*>{}(a.transform, b.transform);
  };
  std::sort(poses_.begin(), poses_.end(), byTransform);
  poses_.erase(std::unique(poses_.begin(), poses_.end(),
                           [](const Pose& a, const Pose& b) { return a.transform == b.transform; }),
               poses_.end());
  auto indexOf = [&](const engine::Transform* t) {
    return static_cast<int>(std::lower_bound(poses_.begin(), poses_.end(), Pose{t, -1, 0, 0, -1}, byTransform) -
                            poses_.begin());
  };
  for (Pose& p : poses_) {
    const engine::Transform* up = p.transform->parent();
    p.parent = up ? indexOf(up) : -1;
    for (; up; up = up->parent()) ++p.depth;
  }
  poseOrder_.resize(poses_.size());
  for (size_t i = 0; i < poses_.size(); ++i) poseOrder_[i] = static_cast<int>(i);
  std::sort(poseOrder_.begin(), poseOrder_.end(), [&](int a, int b) {
    return poses_[static_cast<size_t>(a)].depth < poses_[static_cast<size_t>(b)].depth ||
           (poses_[static_cast<size_t>(a)].depth == poses_[static_cast<size_t>(b)].depth && a < b);
  });
  // Roots first in that order: each pose takes its parent's tree, a root opens one.
  trees_.clear();
  for (int i : poseOrder_) {
    Pose& p = poses_[static_cast<size_t>(i)];
    if (p.parent >= 0) {
      p.tree = poses_[static_cast<size_t>(p.parent)].tree;
    } else {
      p.tree = static_cast<int>(trees_.size());
      trees_.push_back({p.transform, 0, true});
    }
  }
  // Then tree by tree (each keeping parents first), so a frame passes over a still tree at once.
  std::stable_sort(poseOrder_.begin(), poseOrder_.end(), [&](int a, int b) {
    return poses_[static_cast<size_t>(a)].tree < poses_[static_cast<size_t>(b)].tree;
  });
  for (size_t k = 0; k < poseOrder_.size(); ++k) {
    Tree& tree = trees_[static_cast<size_t>(poses_[static_cast<size_t>(poseOrder_[k])].tree)];
    if (k == 0 || poses_[static_cast<size_t>(poseOrder_[k - 1])].tree != poses_[static_cast<size_t>(poseOrder_[k])].tree)
      tree.first = static_cast<int>(k);
    tree.last = static_cast<int>(k) + 1;
  }
  for (Tracked& t : tracked_) {
    t.pose = indexOf(&t.renderer->gameObject().transform());
    t.tree = poses_[static_cast<size_t>(t.pose)].tree;
  }
  // Each tree's tracked objects, in the tracked objects' order.
  for (Tree& tree : trees_) tree.firstMember = tree.lastMember = 0;
  for (const Tracked& t : tracked_) ++trees_[static_cast<size_t>(t.tree)].lastMember;
  int at = 0;
  for (Tree& tree : trees_) {
    tree.firstMember = at;
    at += tree.lastMember;
    tree.lastMember = tree.firstMember;
  }
  treeMembers_.resize(tracked_.size());
  for (size_t i = 0; i < tracked_.size(); ++i)
    treeMembers_[static_cast<size_t>(trees_[static_cast<size_t>(tracked_[i].tree)].lastMember++)] = static_cast<int>(i);
  meshSeen_.assign(tracked_.size(), MeshSeen{nullptr, 0});
  candidates_.clear();
  solidCandidates_.clear();
  listedTracked_.clear();
  listedStale_ = true;
  walkedVersion_ = e.hierarchyVersion();
  walkedEngine_ = &e;
  walkedCar_ = car;
  walkedCamera_ = camera;
  ++walks_;
}

bool Occluders::recheck(Tracked& t) {
  engine::MeshRenderer& r = *t.renderer;
  const engine::Mesh* mesh = r.mesh().get();
  const uint64_t stamp = r.changeStamp();
  const bool enabled = r.enabled();
  const uint32_t meshVersion = mesh ? mesh->version() : 0;
  if (!listedStale_ && !trees_[static_cast<size_t>(t.tree)].moved && enabled == t.seenEnabled &&
      stamp == t.seenStamp && meshVersion == t.seenMeshVersion)
    return false;
  t.seenEnabled = enabled;
  t.seenStamp = stamp;
  t.seenMeshVersion = meshVersion;
  meshSeen_[static_cast<size_t>(&t - tracked_.data())] = {mesh, meshVersion};
  bool listed = false;
  if (enabled && mesh && r.material()) {
    if (stamp != t.drawnStamp) {
      t.drawnStamp = stamp;
      t.drawn = drawsSolid(r);
    }
    if (t.drawn) {
      const uint64_t key = poses_[static_cast<size_t>(t.pose)].key;
      if (key != t.poseKey || stamp != t.boxStamp || meshVersion != t.meshVersion) {
        t.poseKey = key;
        t.boxStamp = stamp;
        t.meshVersion = meshVersion;
        t.standing = boxOf(r, boundsOf(r.mesh()), t.solid, t.box);
      }
      listed = t.standing;
    }
  }
  const bool changed = listed != t.listed;
  t.listed = listed;
  return changed;
}

void Occluders::refresh(engine::Engine& e, const engine::GameObject* car, const engine::GameObject* camera) {
  if (walks_ == 0 || walkedVersion_ != e.hierarchyVersion() || walkedEngine_ != &e || walkedCar_ != car ||
      walkedCamera_ != camera)
    rebuild(e, car, camera);
  for (Tree& tree : trees_) {
    const uint64_t key = uint64_t{tree.root->version()} + tree.root->belowVersion() + 1;
    tree.moved = key != tree.key;
    tree.key = key;
  }
  for (const Tree& tree : trees_) {
    if (!tree.moved) continue;
    for (int k = tree.first; k < tree.last; ++k) {
      Pose& p = poses_[static_cast<size_t>(poseOrder_[static_cast<size_t>(k)])];
      p.key = (p.parent >= 0 ? poses_[static_cast<size_t>(p.parent)].key : 0) + uint64_t{p.transform->version()} + 1;
    }
  }
  bool listChanged = listedStale_;
  // Read before the objects are, so an edit made meanwhile is looked at next frame.
  const uint64_t meshEdits = engine::Mesh::edits();
  const uint64_t rendererChanges = engine::MeshRenderer::changes();
  if (listedStale_ || rendererChanges != rendererChanges_) {
    // Some renderer took another mesh or material: every tracked object is looked at.
    rendererChanges_ = rendererChanges;
    for (Tracked& t : tracked_) listChanged = recheck(t) || listChanged;
  } else {
    // Every renderer holds what it held last frame: only the objects of the trees that moved and
    // those whose mesh was edited in place can have changed.
    for (const Tree& tree : trees_)
      if (tree.moved)
        for (int k = tree.firstMember; k < tree.lastMember; ++k)
          listChanged = recheck(tracked_[static_cast<size_t>(treeMembers_[static_cast<size_t>(k)])]) || listChanged;
    if (meshEdits != meshEdits_)
      for (size_t i = 0; i < meshSeen_.size(); ++i) {
        const MeshSeen& seen = meshSeen_[i];
        if (seen.mesh && seen.mesh->version() != seen.version) listChanged = recheck(tracked_[i]) || listChanged;
      }
  }
  meshEdits_ = meshEdits;
  // The list in the tracked objects' order, made again only when one came into it or left it.
  if (listChanged) {
    candidates_.clear();
    solidCandidates_.clear();
    listedTracked_.clear();
    for (size_t i = 0; i < tracked_.size(); ++i)
      if (tracked_[i].listed) {
        candidates_.push_back(&tracked_[i].box);
        if (tracked_[i].solid) solidCandidates_.push_back(&tracked_[i].box);
        listedTracked_.push_back(static_cast<int>(i));
      }
    listedStale_ = false;
  }
}

bool Occluders::segmentHits(const Box& box, Vec3 a, Vec3 b, float grow, float& tIn, float& tOut) {
  if (!nearSegment(box, a, b, grow)) return false;
  return slabsHit(box, localOf(box, a), localOf(box, b), grow, tIn, tOut);
}

bool Occluders::nearSegment(const Box& box, Vec3 a, Vec3 b, float grow) {
  // The sphere round the box against the segment, squared: no root for the objects passed over.
  const Vec3 ab = b - a;
  const float len2 = ab.sqrMagnitude();
  const float t = len2 > 1e-12f ? engine::clamp01(Vec3::dot(box.centre - a, ab) / len2) : 0.0f;
  const float reach = box.radius + grow;
  return (a + ab * t - box.centre).sqrMagnitude() <= reach * reach;
}

Vec3 Occluders::localOf(const Box& box, Vec3 world) {
  // In the object's own frame its box is the mesh's bounds, in units of the object's scale.
  const Vec3 r = box.toLocal * (world - box.position);
  return {r.x / box.scale.x, r.y / box.scale.y, r.z / box.scale.z};
}

bool Occluders::slabsHit(const Box& box, Vec3 la, Vec3 lb, float grow, float& tIn, float& tOut) {
  // The growth is in metres, so it is divided by the object's scale on each axis.
  const float lo[3] = {box.min.x, box.min.y, box.min.z}, hi[3] = {box.max.x, box.max.y, box.max.z};
  const float s[3] = {box.scale.x, box.scale.y, box.scale.z}, pa[3] = {la.x, la.y, la.z}, pb[3] = {lb.x, lb.y, lb.z};
  float t0 = 0, t1 = 1;
  for (int i = 0; i < 3; ++i) {
    const float g = std::fabs(s[i]) > 1e-6f ? grow / std::fabs(s[i]) : 0.0f;
    const float mn = lo[i] - g, mx = hi[i] + g, d = pb[i] - pa[i];
    if (std::fabs(d) < 1e-9f) {
      if (pa[i] < mn || pa[i] > mx) return false;
      continue;
    }
    float e0 = (mn - pa[i]) / d, e1 = (mx - pa[i]) / d;
    if (e0 > e1) std::swap(e0, e1);
    t0 = std::max(t0, e0);
    t1 = std::min(t1, e1);
    if (t0 > t1) return false;
  }
  tIn = t0;
  tOut = t1;
  return true;
}

bool Occluders::seeThrough(const engine::MeshRenderer& r) {
  const auto& m = r.material();
  return m && m->shader == "transparent" && m->color.a <= kFirstAlpha + 1e-4f;
}

bool Occluders::clearView(engine::Engine& e, const engine::GameObject* car, const engine::GameObject* camera, Vec3 eye,
                          const std::array<Vec3, 5>& points) {
  // Kept from call to call: the check runs every frame of a script, and allocates nothing once warm.
  static thread_local std::vector<Box> all;
  gather(e, car, camera, all);
  const Reach reach(eye, points);
  float t0, t1;
  for (const Box& b : all) {
    if (!reach.touches(b)) continue;
    // A camera inside a wall does not see the car through it, whatever the wall's look.
    if (b.solid && segmentHits(b, eye, eye, 0, t0, t1)) return false;
    if (seeThrough(*b.renderer)) continue;
    for (const Vec3& p : points)
      if (segmentHits(b, eye, p, 0, t0, t1)) return false;
  }
  return true;
}

Vec3 Occluders::keepOutside(Vec3 from, Vec3 eye) const {
  // A few rounds: pulled out of one object the eye may stand in another nearer the car.
  for (int round = 0; round < 4; ++round) {
    float nearest = 1;
    bool inside = false;
    // The arm grown by the skin lies in one sphere: objects clear of it are passed over at once.
    const Vec3 mid = (from + eye) * 0.5f;
    const float reach = (eye - from).magnitude() * 0.5f + kSkin;
    for (const Box* box : solidCandidates_) {
      const Box& b = *box;
      const float near = reach + b.radius;
      float t0, t1;
      if ((b.centre - mid).sqrMagnitude() > near * near || !segmentHits(b, from, eye, kSkin, t0, t1) ||
          t1 < 1 - 1e-5f)
        continue;
      if (t0 <= 0) continue;  // the car itself stands in it: pulling in would not help
      inside = true;
      nearest = std::min(nearest, t0);
    }
    if (!inside) break;
    eye = from + (eye - from) * std::max(0.0f, nearest - 1e-3f);
  }
  return eye;
}

bool Occluders::crossesNearLens(const Box& b, Vec3 eye, const Lens& lens) {
  return nearLens(b, eye, lens, halfViewOf(lens));
}

Occluders::Sight Occluders::sightOf(Vec3 eye, const std::array<Vec3, 5>& points, const Lens& lens) {
  Sight s;
  s.eye = eye;
  s.points = points;
  const Reach reach(eye, points);
  s.mid = reach.mid;
  s.radius = reach.radius;
  // Every line from the eye to a point on the car lies within the car's spread of the line from
  // the eye to the car's middle (the first point): an object farther from that line than its own
  // radius and the spread meets none of them.
  float spread = 0;
  for (const Vec3& p : points) spread = std::max(spread, (p - points[0]).sqrMagnitude());
  s.spread = std::sqrt(spread);
  s.lo = s.hi = eye;
  for (const Vec3& p : points) {
    s.lo = Vec3::min(s.lo, p);
    s.hi = Vec3::max(s.hi, p);
  }
  // Grown by kNearView along each of a box's own axes, a box reaches at most that times the
  // root of three along the world's.
  const float r = Occluders::kNearView * 1.7321f;
  s.nearLo = eye - Vec3{r, r, r};
  s.nearHi = eye + Vec3{r, r, r};
  s.anyLo = Vec3::min(s.lo, s.nearLo);
  s.anyHi = Vec3::max(s.hi, s.nearHi);
  s.lens = lens;
  s.halfView = halfViewOf(lens);
  return s;
}

bool Occluders::inWay(const Box& b, const Sight& s, bool& holdsEye) {
  holdsEye = false;
  if (!mayBeInWay(b, s)) return false;
  // Most objects are clear of both the lines to the car and the lens's surroundings. The lines
  // lie in the world box round their ends, so an object whose world box misses it meets none.
  const Vec3 toMid = b.centre - s.mid;
  const float near = s.radius + b.radius;
  const bool onLines = overlaps(s.lo, s.hi, b) && toMid.sqrMagnitude() <= near * near &&
                       nearSegment(b, s.eye, s.points[0], s.spread);
  bool in = false;
  float along = 0;
  if (onLines) {
    bool eyeKnown = false;
    Vec3 localEye;
    float t0, t1;
    for (const Vec3& p : s.points) {
      if (!overlaps(Vec3::min(s.eye, p), Vec3::max(s.eye, p), b) || !nearSegment(b, s.eye, p, 0)) continue;
      if (!eyeKnown) localEye = localOf(b, s.eye), eyeKnown = true;
      if (slabsHit(b, localEye, localOf(b, p), 0, t0, t1)) {
        in = true;
        along = t0 * (p - s.eye).magnitude();
        break;
      }
    }
  }
  // Round the lens or just in front of it, or beside it crossing the picture.
  holdsEye = in && along < kNearEye;
  if (!in) in = holdsEye = nearLens(b, s.eye, s.lens, s.halfView);
  return in;
}

void Occluders::update(Vec3 eye, const std::array<Vec3, 5>& points, float dt, const Lens& lens) {
  for (Faded& f : faded_) f.inWay = f.holdsEye = false;
  const Sight sight = sightOf(eye, points, lens);
  wayGroups_.clear();
  for (size_t i = 0; i < candidates_.size(); ++i) {
    const Box& b = *candidates_[i];
    bool holdsEye;
    // Most objects stand clear of both: passed over here, without a call.
    if (!mayBeInWay(b, sight) || !inWay(b, sight, holdsEye)) continue;
    const int slot = tracked_[static_cast<size_t>(listedTracked_[i])].groupSlot;
    uint8_t& state = groupState_[static_cast<size_t>(slot)];
    if (state == 0) wayGroups_.push_back(slot);
    state = std::max<uint8_t>(state, holdsEye ? 2 : 1);
  }
  // Every drawn part of a group in the way fades with it, the low ones too (a lamp's foot), in
  // the tracked objects' order.
  wayMembers_.clear();
  for (int slot : wayGroups_)
    wayMembers_.insert(wayMembers_.end(), groupMembers_.begin() + groupStart_[static_cast<size_t>(slot)],
                       groupMembers_.begin() + groupStart_[static_cast<size_t>(slot) + 1]);
  std::sort(wayMembers_.begin(), wayMembers_.end());
  for (int i : wayMembers_) {
    Tracked& t = tracked_[static_cast<size_t>(i)];
    if (!t.drawn || !t.renderer->enabled() || !t.renderer->gameObject().activeInHierarchy()) continue;
    fade(*t.renderer, groupState_[static_cast<size_t>(t.groupSlot)] == 2);
  }
  for (int slot : wayGroups_) groupState_[static_cast<size_t>(slot)] = 0;
  const float step = engine::clamp01(kFadeRate * dt);
  for (size_t i = 0; i < faded_.size();) {
    Faded& f = faded_[i];
    engine::Material& m = look(f);
    if (!f.renderer->gameObject().activeInHierarchy()) {
      restore(f);
    } else if (f.inWay) {
      m.color.a += (std::min(f.alpha, f.holdsEye ? kHoldingAlpha : kFadedAlpha) - m.color.a) * step;
      ++i;
      continue;
    } else {
      m.color.a += (f.alpha - m.color.a) * step;
      if (m.color.a < f.alpha - 0.02f) {
        ++i;
        continue;
      }
      restore(f);
    }
    faded_[i] = std::move(faded_.back());
    faded_.pop_back();
  }
}

// Puts r among the faded (or, easing back, back in the way at once).
void Occluders::fade(engine::MeshRenderer& r, bool holdsEye) {
  auto it = std::find_if(faded_.begin(), faded_.end(), [&r](const Faded& f) { return f.renderer == &r; });
  if (it != faded_.end()) {
    // Back in the way while it was easing back: see-through again at once.
    it->inWay = true;
    it->holdsEye = holdsEye;
    engine::Color& c = look(*it).color;
    c.a = std::min(c.a, std::min(it->alpha, kFirstAlpha));
    return;
  }
  Faded f{&r, nullptr, nullptr, {}, 1, true, holdsEye};
  if (r.hasOwnMaterial()) {
    f.shader = r.material()->shader;
    f.alpha = r.material()->color.a;
  } else {
    // A shared material stays as it is for every other object; this one draws with a copy from
    // the pool (made when the list of objects was made).
    f.shared = r.material();
    f.alpha = f.shared->color.a;
    if (!sparePool_.empty()) {
      f.spare = std::move(sparePool_.back());
      sparePool_.pop_back();
    } else {
      f.spare = std::make_shared<engine::Material>();
    }
    *f.spare = *f.shared;
    r.setMaterial(f.spare);
  }
  engine::Material& m = look(f);
  m.shader = "transparent";
  m.color.a = std::min(f.alpha, kFirstAlpha);
  faded_.push_back(std::move(f));
}

engine::Material& Occluders::look(Faded& f) { return f.spare ? *f.spare : f.renderer->ownMaterial(); }

void Occluders::restore(Faded& f) {
  if (f.shared) {
    f.renderer->setMaterial(f.shared);
    f.shared.reset();
    if (f.spare) {
      f.spare->mainTexture.reset();  // the pool keeps no texture alive
      sparePool_.push_back(std::move(f.spare));
    }
  } else {
    engine::Material& m = f.renderer->ownMaterial();
    m.shader = f.shader;
    m.color.a = f.alpha;
  }
}

void Occluders::restoreAll() {
  for (Faded& f : faded_) restore(f);
  faded_.clear();
}

}  // namespace level
