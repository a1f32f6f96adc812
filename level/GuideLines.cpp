#include "level/GuideLines.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Scrollbar.h"
#include "level/PrefKeys.h"
#include "level/SensorPanel.h"
#include "vehicle/car.h"

namespace level {

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kDegToRad = 3.14159265f / 180.0f;
constexpr int kBarBase = GuideLines::kTracks * (GuideLines::kSegments + 1) * 2;

}  // namespace

int GuideLines::direction() const {
  if (!gear) return 0;
  if (gear->value() == 0.0f) return 1;
  if (gear->value() == 1.0f) return -1;
  return 0;
}

float GuideLines::wheelAngle() const {
  if (!Car) return 0;
  // The angle the physics steers with, as the car last set it on its front wheels.
  const engine::WheelCollider* l = Car->wOn_sol;
  const engine::WheelCollider* r = Car->wOn_sag;
  if (l && r) return 0.5f * (l->steerAngle + r->steerAngle);
  if (l || r) return (l ? l : r)->steerAngle;
  return Car->GetInputLR();
}

float GuideLines::curvature() const {
  // Each front wheel rolls without slipping about a point on the rear axle's line at
  // wheelbase / tan(its angle) beside it; the car turns about the point where the two wheels'
  // side slips cancel (both wheels take the same angle here, so neither gets its own point).
  const float mean = std::clamp(wheelAngle(), -80.0f, 80.0f) * kDegToRad;
  if (!Car || !Car->wOn_sol || !Car->wOn_sag || std::fabs(mean) < 1e-4f) return std::tan(mean) / wheelbase_;
  const float angles[2] = {std::clamp(Car->wOn_sol->steerAngle, -80.0f, 80.0f) * kDegToRad,
                           std::clamp(Car->wOn_sag->steerAngle, -80.0f, 80.0f) * kDegToRad};
  const float xs[2] = {-halfTrack_, halfTrack_};
  const float L = wheelbase_;
  float k = std::tan(mean) / L;
  for (int it = 0; it < 6; ++it) {
    float g = 0, dg = 0;
    for (int w = 0; w < 2; ++w) {
      const float a = 1 - xs[w] * k, b = L * k;
      g += angles[w] - std::atan2(b, a);
      dg -= L / (a * a + b * b);
    }
    if (std::fabs(dg) < 1e-9f) break;
    k -= g / dg;
  }
  return k;
}

bool GuideLines::readGeometry() {
  if (geometry_) return true;
  if (!Car || !Car->wOn_sol || !Car->wOn_sag || !Car->wArka_sol || !Car->wArka_sag) return false;
  const engine::Transform& t = Car->transform();
  auto zOf = [&t](const engine::WheelCollider* w) {
    return t.inverseTransformPoint(w->transform().transformPoint(w->center)).z;
  };
  const float front = 0.5f * (zOf(Car->wOn_sol) + zOf(Car->wOn_sag));
  rearAxle_ = 0.5f * (zOf(Car->wArka_sol) + zOf(Car->wArka_sag));
  halfTrack_ = 0.5f * std::fabs(t.inverseTransformPoint(Car->wOn_sag->transform().position()).x -
                                t.inverseTransformPoint(Car->wOn_sol->transform().position()).x);
  wheelbase_ = std::max(0.5f, front - rearAxle_);
  geometry_ = true;
  return true;
}

GuideLines::Frame GuideLines::flatFrame() const {
  const engine::Transform& t = Car->transform();
  Vec3 f = t.forward();
  f.y = 0;
  f = f.sqrMagnitude() > 1e-8f ? f.normalized() : Vec3::forward();
  // The ground under the car: where its wheels touch, or the car's own base when airborne.
  float ground = 0;
  int touching = 0;
  for (const engine::WheelCollider* w : {Car->wOn_sol, Car->wOn_sag, Car->wArka_sol, Car->wArka_sag}) {
    engine::WheelHit hit;
    if (w && w->GetGroundHit(hit)) {
      ground += hit.point.y;
      ++touching;
    }
  }
  Vec3 o = t.position();
  o.y = touching > 0 ? ground / static_cast<float>(touching) : o.y;
  return {o, f, {f.z, 0, -f.x}};
}

Vec2 GuideLines::heading(float s, float kappa) const {
  const float th = kappa * s;
  return {std::sin(th), std::cos(th)};
}

Vec2 GuideLines::travelled(Vec2 b, float s, float kappa) const {
  // The rear axle's middle runs on a circle of radius 1/kappa about a point beside it on the
  // axle's line; the body turns by the angle travelled round that circle.
  const Vec2 rel{b.x, b.y - rearAxle_};
  if (std::fabs(kappa) < 1e-5f) return {b.x, b.y + s};
  const float th = kappa * s;
  const float c = std::cos(th), sn = std::sin(th);
  const Vec2 axle{(1 - c) / kappa, rearAxle_ + sn / kappa};
  return {axle.x + rel.x * c + rel.y * sn, axle.y - rel.x * sn + rel.y * c};
}

Vec3 GuideLines::predictedCorner(int side, float s) const {
  if (!Car) return {};
  const int dir = direction() < 0 ? -1 : 1;
  const Frame f = flatFrame();
  const Vec2 corner{side == 0 ? -halfWidth : halfWidth, dir > 0 ? halfLength : -halfLength};
  const Vec2 p = travelled(corner, static_cast<float>(dir) * s, curvature());
  return f.origin + f.right * p.x + f.forward * p.y;
}

engine::Color GuideLines::colour() const {
  // Open ground ahead reads green whatever the drawn length.
  return room_ >= length ? SensorPanel::colourFor(SensorPanel::kBeepFrom + 1) : SensorPanel::colourFor(room_);
}

void GuideLines::onStart() {
  if (Car) body_ = Car->gameObject().get<engine::RigidBody>();
  near_.reserve(64);  // more than ever stands along the tracks, so sweeping never allocates
  auto* r = lines ? lines->get<engine::MeshRenderer>() : nullptr;
  if (!r) {
    log().error("GuideLines: no lines object with a mesh renderer");
    return;
  }
  // One mesh of fixed size: every frame rewrites its positions, never its size.
  mesh_ = std::make_shared<engine::Mesh>();
  mesh_->name = "guideLines";
  mesh_->positions.assign(kVertices, Vec3{});
  mesh_->normals.assign(kVertices, Vec3::up());
  mesh_->uvs.assign(kVertices, Vec2{});
  auto& idx = mesh_->indices;
  idx.reserve(static_cast<size_t>(kTracks * kSegments * 6 + 6));
  for (uint32_t t = 0; t < kTracks; ++t)
    for (uint32_t i = 0; i < kSegments; ++i) {
      const uint32_t a = (t * (kSegments + 1) + i) * 2;
      idx.insert(idx.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
  const uint32_t b = kBarBase;
  idx.insert(idx.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
  r->setMesh(mesh_);
  r->castShadows = false;
  r->receiveShadows = false;
  material_ = &r->ownMaterial();
  show(false);
}

void GuideLines::show(bool on) {
  showing_ = on;
  if (lines && lines->activeSelf() != on) lines->setActive(on);
}

void GuideLines::update() {
  const bool carInPlay = Car && Car->gameObject().activeInHierarchy();
  const int dir = direction();
  if (!mesh_ || !carInPlay || dir == 0 || aidGuides_.read(prefs(), keys::AidGuides) == 0 || !readGeometry()) {
    show(false);
    return;
  }
  const Frame f = flatFrame();
  const float kappa = curvature();
  auto* physics = engine().system<engine::PhysicsWorld>();
  if (physics) physics->flush();
  const Drawn now{physics ? physics->epoch() : 0,
                  f.origin,
                  f.forward,
                  dir,
                  kappa,
                  length,
                  lineWidth,
                  lift,
                  sweepHeight,
                  halfWidth,
                  halfLength,
                  body_};
  if (!physics || !(now == drawn_)) {
    drawn_ = now;
    room_ = sweep(f, dir, kappa);
    rebuild(f, dir, kappa);
  }
  if (material_) material_->color = colour();
  show(true);
}

float GuideLines::sweep(const Frame& f, int dir, float kappa) {
  auto* physics = engine().system<engine::PhysicsWorld>();
  if (!physics) return length;
  const float lead = dir > 0 ? halfLength : -halfLength;
  const Vec2 points[3] = {{-halfWidth, lead}, {0, lead}, {halfWidth, lead}};
  const Vec3 up{0, sweepHeight, 0};
  auto world = [&f, &up](Vec2 p) { return f.origin + up + f.right * p.x + f.forward * p.y; };
  // The chords of the three swept tracks, and the box round them all.
  std::array<std::array<Vec3, kSweepSegments + 1>, 3> chord;
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (size_t k = 0; k < 3; ++k)
    for (int i = 0; i <= kSweepSegments; ++i) {
      const float s = length * static_cast<float>(i) / kSweepSegments;
      const Vec3 p = world(travelled(points[k], static_cast<float>(dir) * s, kappa));
      chord[k][static_cast<size_t>(i)] = p;
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
  // Most of the time nothing solid stands along the tracks: only chords that pass through the
  // box of something solid are cast, which answers the same as casting them all.
  const Vec3 pad{0.05f, 0.05f, 0.05f};
  physics->solidBoundsIn(lo - pad, hi + pad, body_, near_);
  if (near_.empty()) return length;
  float room = length;
  for (size_t k = 0; k < 3; ++k) {
    for (int i = 0; i < kSweepSegments; ++i) {
      const float s0 = length * static_cast<float>(i) / kSweepSegments;
      const float s1 = length * static_cast<float>(i + 1) / kSweepSegments;
      if (s0 >= room) break;
      const Vec3 from = chord[k][static_cast<size_t>(i)], to = chord[k][static_cast<size_t>(i) + 1];
      const Vec3 d = to - from;
      const float seg = d.magnitude();
      if (seg < 1e-5f) break;
      const Vec3 u = d / seg;
      // From a hair behind, so an obstacle pressed against the bumper still counts.
      const float back = i == 0 ? 0.02f : 0.0f;
      const Vec3 start = from - u * back;
      const Vec3 rlo = Vec3::min(start, to), rhi = Vec3::max(start, to);
      bool maybe = false;
      for (const auto& [blo, bhi, proxy] : near_)
        if (rlo.x <= bhi.x && blo.x <= rhi.x && rlo.y <= bhi.y && blo.y <= rhi.y && rlo.z <= bhi.z && blo.z <= rhi.z) {
          maybe = true;
          break;
        }
      engine::RaycastHit hit;
      if (maybe && physics->raycastAmong(near_, start, u, seg + back, hit, body_)) {
        const float along = std::max(0.0f, hit.distance - back) / seg;
        room = std::min(room, s0 + along * (s1 - s0));
        break;
      }
    }
  }
  return std::max(0.0f, room);
}

void GuideLines::rebuild(const Frame& f, int dir, float kappa) {
  // The lines object stands on the ground under the car, turned with it; the mesh is in its frame.
  lines->transform().setPositionAndRotation(f.origin + Vec3{0, lift, 0},
                                            engine::Quat::lookRotation(f.forward, Vec3::up()));
  const float drawn = std::min(room_, length);
  const Shape shape{dir, drawn, kappa, lineWidth, halfWidth, halfLength, rearAxle_};
  if (shape == shape_) return;
  shape_ = shape;
  auto& pos = mesh_->positions;
  const float lead = dir > 0 ? halfLength : -halfLength;
  const float half = lineWidth * 0.5f;
  const float eps = 0.01f;
  for (int t = 0; t < kTracks; ++t) {
    const Vec2 corner{t == 0 ? -halfWidth : halfWidth, lead};
    for (int i = 0; i <= kSegments; ++i) {
      const float s = static_cast<float>(dir) * drawn * static_cast<float>(i) / kSegments;
      const Vec2 c = travelled(corner, s, kappa);
      const Vec2 ahead = travelled(corner, s + eps, kappa), behind = travelled(corner, s - eps, kappa);
      Vec2 tan{ahead.x - behind.x, ahead.y - behind.y};
      const float len = std::sqrt(tan.x * tan.x + tan.y * tan.y);
      tan = len > 1e-6f ? Vec2{tan.x / len, tan.y / len} : Vec2{0, 1};
      // Across the track to the right of forward travel; the edges swap in reverse so the
      // triangles keep facing up.
      Vec2 n{tan.y * half, -tan.x * half};
      if (dir < 0) n = {-n.x, -n.y};
      const size_t v = static_cast<size_t>((t * (kSegments + 1) + i) * 2);
      pos[v] = {c.x - n.x, 0, c.y - n.y};
      pos[v + 1] = {c.x + n.x, 0, c.y + n.y};
    }
  }
  // The bar across the two tracks where they end.
  const float sEnd = static_cast<float>(dir) * drawn;
  const Vec2 l = travelled({-halfWidth, lead}, sEnd, kappa), r = travelled({halfWidth, lead}, sEnd, kappa);
  const Vec2 h = heading(sEnd, kappa);
  const Vec2 a{h.x * half, h.y * half};
  pos[kBarBase] = {l.x - a.x, 0, l.y - a.y};
  pos[kBarBase + 1] = {l.x + a.x, 0, l.y + a.y};
  pos[kBarBase + 2] = {r.x - a.x, 0, r.y - a.y};
  pos[kBarBase + 3] = {r.x + a.x, 0, r.y + a.y};
  mesh_->markChanged();
}

}  // namespace level
