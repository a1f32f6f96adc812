#pragma once
// What stands between the in-level camera and the car. The camera rig keeps a list of the drawn
// objects in the active part of the scene (never in inactive subtrees, the canvases, the car or
// the camera), walking the scene again only when the engine's hierarchy version says objects or
// components came, went or were switched on or off; each frame it takes from that list the objects
// that stand up from the ground (their boxes refreshed only when they moved or their mesh changed),
// and tests the lines from the camera to a few points on the car against each object's box (the
// mesh's bounds in its own frame). Objects on a line, and tall ones close beside the lens that
// cross the picture, are drawn see-through (with the other parts of their model) for as long as
// they are in the way and ease back afterwards; the rig also
// pulls the camera in along its arm so it never stands inside a solid one (one with a collider:
// walls, barriers, parked cars). Trees, bushes and lamps only fade: a camera inside a tree's
// crown sees none of it, its faces all point away.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Engine;
class GameObject;
class Material;
class Mesh;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace level {

class Occluders {
 public:
  // Alpha of an object in the way: at once when it comes into the way, then eased further down.
  static constexpr float kFirstAlpha = 0.55f;
  static constexpr float kFadedAlpha = 0.25f;
  static constexpr float kHoldingAlpha = 0.0f;  // an object round the camera fades out entirely
  static constexpr float kNearEye = 2.5f;       // metres from the lens that count as round it
  static constexpr float kFadeRate = 6.0f;  // per second, toward the faded or the own alpha
  // Objects lower than this are not in the way of a camera that looks from above (markings,
  // kerbs, puddles, the ground).
  static constexpr float kMinHeight = 0.35f;
  // The camera keeps this far out of any object.
  static constexpr float kSkin = 0.35f;
  // An object this near the lens that shows in the picture and rises to the lens's height (a
  // lamp post, a tree beside the camera) crosses the middle of the picture as a band, whether or
  // not it hides the car: it fades out entirely.
  static constexpr float kNearView = 4.5f;

  // Where the camera looks and how wide: the cosine of the half angle from the middle of its
  // picture to a corner.
  struct Lens {
    engine::Vec3 forward;
    float cosHalfDiagonal;
  };

  // Points on the car the camera must see: its middle and its four corners at half height.
  static std::array<engine::Vec3, 5> sightPoints(const engine::Transform& car);

  // A drawn object's box as it stands this frame: the mesh's bounds in the object's own frame.
  struct Box {
    engine::MeshRenderer* renderer;
    engine::Vec3 position;
    engine::Quat toLocal;  // world to the object's own axes
    engine::Vec3 scale;
    engine::Vec3 min, max;  // the mesh's bounds
    engine::Vec3 centre;    // a sphere round the box, in the world, to pass over far objects cheaply
    float radius;
    bool solid;  // it has a collider: a wall, a barrier, a parked car, a cone
    // The object whose parts fade together: the renderer's parent when that draws too (a model
    // shown in parts: a lamp's foot, post and lantern), else its own object.
    const engine::GameObject* group;
    // The highest of its corners in the world, and a world box round it a little larger than its
    // corners' (so that float rounding in the object's own frame never reaches outside it): a
    // frame passes over the objects whose world box misses the lines to the car, and those lower
    // than the lens, without working in their own frames.
    float top;
    engine::Vec3 lo, hi;
  };

  // Objects that may stand in the way now, found by a walk of the scene.
  static void gather(engine::Engine& e, const engine::GameObject* car, const engine::GameObject* camera,
                     std::vector<Box>& out);
  // The part of segment a..b (0..1) inside the box grown by `grow` metres; false when none is.
  static bool segmentHits(const Box& box, engine::Vec3 a, engine::Vec3 b, float grow, float& tIn, float& tOut);
  // The parts of it: the sphere round the box comes within `grow` of the segment; a point in the
  // box's own frame (its mesh's units); the part of the segment between two such points inside
  // the grown box.
  static bool nearSegment(const Box& box, engine::Vec3 a, engine::Vec3 b, float grow);
  static engine::Vec3 localOf(const Box& box, engine::Vec3 world);
  static bool slabsHit(const Box& box, engine::Vec3 la, engine::Vec3 lb, float grow, float& tIn, float& tOut);
  // r is drawn see-through now (its material blended and at most kFirstAlpha).
  static bool seeThrough(const engine::MeshRenderer& r);
  // True when every object on a line from `eye` to `points` is drawn see-through and `eye` stands
  // in no solid object.
  static bool clearView(engine::Engine& e, const engine::GameObject* car, const engine::GameObject* camera,
                        engine::Vec3 eye, const std::array<engine::Vec3, 5>& points);

  // Brings candidates() up to date for this frame: the same objects gather() finds, the scene
  // walked again only when its hierarchy changed (or the car or camera is another one). Copies of
  // shared materials for fading are made here, when the list is made, never while fading.
  void refresh(engine::Engine& e, const engine::GameObject* car, const engine::GameObject* camera);
  // How many times refresh() walked the scene.
  uint64_t walks() const { return walks_; }

  // Pulls `eye` in toward `from` until it stands outside every solid candidate; returns it.
  engine::Vec3 keepOutside(engine::Vec3 from, engine::Vec3 eye) const;
  // Fades the candidates on the lines from `eye` to `points` and those that cross the picture
  // near the lens, eases the others back; dt in seconds.
  void update(engine::Vec3 eye, const std::array<engine::Vec3, 5>& points, float dt, const Lens& lens);
  // The box stands within kNearView of the eye, shows in the lens's picture and rises to the
  // eye's height.
  static bool crossesNearLens(const Box& box, engine::Vec3 eye, const Lens& lens);

  // What a frame works out once about the eye, the lines from it to the car and the lens, for
  // every candidate's test.
  struct Sight {
    engine::Vec3 eye;
    std::array<engine::Vec3, 5> points;
    engine::Vec3 mid;  // a sphere holding every line (they all lie in their convex hull)
    float radius;
    float spread;           // the farthest point from the car's middle (the first point)
    engine::Vec3 lo, hi;    // the world box round the eye and the points
    // The world cube round the eye that holds every box grown by kNearView along its own axes
    // that holds the eye: objects whose world box misses both this and the lines' box are clear.
    engine::Vec3 nearLo, nearHi;
    engine::Vec3 anyLo, anyHi;  // the box round both
    Lens lens;
    float halfView;  // the angle from the middle of the picture to a corner
  };
  static Sight sightOf(engine::Vec3 eye, const std::array<engine::Vec3, 5>& points, const Lens& lens);
  // The box is on a line from the eye to the car or crosses the picture near the lens; holdsEye
  // says whether it stands round or just in front of the lens (where a ghost would veil the view).
  static bool inWay(const Box& box, const Sight& sight, bool& holdsEye);
  // Gives every faded object its own look back at once.
  void restoreAll();

  // The objects that may be in the way this frame (as of the last refresh()).
  const std::vector<const Box*>& candidates() const { return candidates_; }
  size_t fadedCount() const { return faded_.size(); }

 private:
  struct Faded {
    engine::MeshRenderer* renderer;
    std::shared_ptr<engine::Material> shared;  // the material it drew with, when it was shared
    std::shared_ptr<engine::Material> spare;   // the copy of it drawn meanwhile, from the pool
    std::string shader;                        // its own shader and alpha, when it had its own
    float alpha;
    bool inWay;
    bool holdsEye = false;  // it stands round or right in front of the camera: a ghost there veils the view
  };
  // A drawn object of the walked list and its box as last worked out.
  struct Tracked {
    engine::MeshRenderer* renderer;
    bool solid;
    bool drawn;     // drawn solid, as of material
    bool standing;  // tall enough, as of poseKey and mesh
    uint64_t drawnStamp;  // the renderer's changeStamp() that `drawn` is of
    uint64_t poseKey;     // its transform's and its parents' versions added up
    uint64_t boxStamp;    // the renderer's changeStamp() that the box is of
    uint32_t meshVersion;
    Box box;
    const engine::GameObject* group;  // as Box::group
    int pose;                         // its transform in poses_
    bool listed;                      // among the candidates
    int tree;                         // its root's tree in trees_
    int groupSlot;                    // its group's index in groupState_
    // What the last frame saw of it: while these and its tree stand as they were, so does all the
    // rest, and the frame passes it over.
    bool seenEnabled;
    uint64_t seenStamp;
    uint32_t seenMeshVersion;
  };
  // A transform of a tracked object or of one of its parents, and its pose key this frame: its
  // own and its parents' versions added up, so it changes whenever any of them moves.
  struct Pose {
    const engine::Transform* transform;
    int parent;  // index in poses_, -1 for a root
    int depth;
    uint64_t key;
    int tree;  // its root's index in trees_
  };
  // A root of the tracked objects' transforms: while nothing under it moves (its own and its
  // below versions unchanged), the pose keys of its tree stay as they are and are not worked out.
  struct Tree {
    const engine::Transform* root;
    uint64_t key;
    bool moved;
    int first = 0, last = 0;               // its poses in poseOrder_, parents first
    int firstMember = 0, lastMember = 0;  // its tracked objects in treeMembers_
  };
  // Looks again at one tracked object's switch, mesh, material and pose; true when that takes it
  // into the candidates or out of them.
  bool recheck(Tracked& t);
  void rebuild(engine::Engine& e, const engine::GameObject* car, const engine::GameObject* camera);
  engine::Material& look(Faded& f);
  void restore(Faded& f);
  void fade(engine::MeshRenderer& r, bool holdsEye);

  std::vector<const Box*> candidates_;
  std::vector<const Box*> solidCandidates_;  // those with a collider, in the same order: keepOutside's
  std::vector<Faded> faded_;
  std::vector<Tracked> tracked_;
  std::vector<Pose> poses_;     // sorted by transform
  std::vector<int> poseOrder_;  // poses_ tree by tree, parents first in each
  std::vector<Tree> trees_;
  std::vector<int> listedTracked_;  // for each candidate, its index in tracked_
  std::vector<int> treeMembers_;    // the tracked objects (indices in tracked_) tree by tree
  // Each tracked object's mesh as last seen and its version then, side by side for a quick pass:
  // while no renderer took another mesh or material (MeshRenderer::changes()), only the trees
  // that moved and, when some mesh was edited (Mesh::edits()), the meshes edited in place are
  // looked at again.
  struct MeshSeen {
    const engine::Mesh* mesh;
    uint32_t version;
  };
  std::vector<MeshSeen> meshSeen_;
  uint64_t rendererChanges_ = 0;
  uint64_t meshEdits_ = 0;  // Mesh::edits() as of the last refresh
  // The groups of the tracked objects: each group's members (indices in tracked_, in order) from
  // groupStart_[slot] to groupStart_[slot + 1] of groupMembers_, and, during update(), whether
  // the group is in the way this frame (1) or holds the eye (2). The groups in the way this frame
  // and their members fill wayGroups_ and wayMembers_ (room for every tracked one).
  std::vector<int> groupStart_, groupMembers_;
  std::vector<uint8_t> groupState_;
  std::vector<int> wayGroups_, wayMembers_;
  // Copies for shared materials while their objects are faded: at least one per tracked object,
  // made when the list is made.
  std::vector<std::shared_ptr<engine::Material>> sparePool_;
  bool listedStale_ = true;  // candidates_ to be made again from the tracked objects
  uint64_t walkedVersion_ = 0;
  const engine::Engine* walkedEngine_ = nullptr;
  const engine::GameObject* walkedCar_ = nullptr;
  const engine::GameObject* walkedCamera_ = nullptr;
  uint64_t walks_ = 0;
};

}  // namespace level
