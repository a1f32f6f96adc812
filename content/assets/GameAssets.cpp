// The recipes of the game's own assets: synthesised sounds, procedural textures and meshes, and
// the materials their users share.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "content/assets/Assets.h"
#include "content/assets/CarShapes.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "frontend/Menu.h"

namespace content {

namespace {

using engine::AudioClip;
using engine::Color;
using engine::Mesh;
using engine::Texture;
using engine::Vec3;

// ---- sounds (mono, 22050 Hz)

constexpr int kRate = 22050;

std::shared_ptr<AudioClip> clip(const char* name, float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sampleRate = kRate;
  c->samples.resize(static_cast<size_t>(seconds * kRate));
  c->length = seconds;
  return c;
}

// A short buzzing loop: a sawtooth with a softer octave, for the engine and the idle.
std::shared_ptr<AudioClip> engineClip(const char* name, float hz, float length) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->length = length;
  c->sampleRate = kRate;
  const int n = static_cast<int>(length * c->sampleRate);
  c->samples.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / c->sampleRate;
    float saw = 2.0f * (t * hz - std::floor(t * hz + 0.5f));
    c->samples[static_cast<size_t>(i)] = 0.35f * saw + 0.15f * std::sin(2 * engine::kPi * hz * 0.5f * t);
  }
  return c;
}

// A calm four-bar arpeggio, looped under play.
std::shared_ptr<AudioClip> musicClip() {
  auto c = clip("levelMusic", 8.0f);
  const float notes[8] = {220.0f, 277.18f, 329.63f, 440.0f, 196.0f, 246.94f, 293.66f, 392.0f};
  const size_t perNote = c->samples.size() / 16;
  for (size_t i = 0; i < c->samples.size(); ++i) {
    size_t n = i / perNote;
    float f = notes[(n / 2) % 8];
    float t = static_cast<float>(i % perNote) / kRate;
    float env = std::exp(-3.0f * t);
    c->samples[i] = 0.25f * env * std::sin(2.0f * engine::kPi * f * static_cast<float>(i) / kRate);
  }
  return c;
}

// An engine catching: a rough tone rising in pitch over a second.
std::shared_ptr<AudioClip> startClip() {
  auto c = clip("carStart", 1.2f);
  float phase = 0;
  for (size_t i = 0; i < c->samples.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float f = 30.0f + 60.0f * std::min(t, 1.0f);
    phase += f / kRate;
    float saw = 2.0f * (phase - std::floor(phase)) - 1.0f;
    c->samples[i] = 0.4f * saw * std::min(1.0f, t * 8.0f) * std::min(1.0f, (1.2f - t) * 5.0f);
  }
  return c;
}

// A short, hard noise burst.
std::shared_ptr<AudioClip> crashClip() {
  auto c = clip("crash", 0.4f);
  uint32_t r = 99991;
  for (size_t i = 0; i < c->samples.size(); ++i) {
    r = r * 1664525u + 1013904223u;
    float noise = static_cast<float>(r >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    c->samples[i] = 0.8f * noise * std::exp(-static_cast<float>(i) / (kRate * 0.08f));
  }
  return c;
}

// A short mechanical click: a decaying noise burst.
std::shared_ptr<AudioClip> clickClip() {
  auto c = std::make_shared<AudioClip>();
  c->name = "gearClick";
  c->sampleRate = kRate;
  int n = kRate * 40 / 1000;
  c->samples.resize(n);
  uint32_t r = 12345;
  for (int i = 0; i < n; ++i) {
    r = r * 1664525u + 1013904223u;
    float noise = static_cast<float>(r >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    c->samples[i] = 0.6f * noise * std::exp(-static_cast<float>(i) / (n * 0.15f));
  }
  c->length = static_cast<float>(n) / kRate;
  return c;
}

// The reverse warning: a 1 kHz beep of 0.3 s and 0.3 s of silence, looped.
std::shared_ptr<AudioClip> reverseBeepClip() {
  auto c = std::make_shared<AudioClip>();
  c->name = "reverseBeep";
  c->sampleRate = kRate;
  int n = kRate * 600 / 1000, on = n / 2;
  c->samples.resize(n);
  for (int i = 0; i < n; ++i) c->samples[i] = i < on ? 0.4f * std::sin(2.0f * engine::kPi * 1000.0f * i / kRate) : 0.0f;
  c->length = static_cast<float>(n) / kRate;
  return c;
}

// The parking sensors' beep: 60 ms of 2.4 kHz, a whole number of cycles so that looped it is one
// steady tone.
std::shared_ptr<AudioClip> sensorBeepClip() {
  auto c = std::make_shared<AudioClip>();
  c->name = "sensorBeep";
  c->sampleRate = kRate;
  const int n = kRate * 60 / 1000;
  c->samples.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    c->samples[static_cast<size_t>(i)] = 0.35f * std::sin(2.0f * engine::kPi * 2400.0f * i / kRate);
  c->length = static_cast<float>(n) / kRate;
  return c;
}

// A sine beep, for the purchase sound.
std::shared_ptr<AudioClip> buyClip() {
  auto c = std::make_shared<AudioClip>();
  c->name = "buy";
  c->sampleRate = kRate;
  const int n = c->sampleRate / 5;
  c->length = static_cast<float>(n) / static_cast<float>(c->sampleRate);
  c->samples.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(c->sampleRate);
    float f = i < n / 2 ? 880.0f : 1320.0f;
    c->samples[static_cast<size_t>(i)] = 0.4f * std::sin(2.0f * engine::kPi * f * t) * (1.0f - t * 4.0f);
  }
  return c;
}

void addSounds(Assets& a) {
  a.sounds.recipe("engine", [] { return engineClip("engine", 110.0f, 0.5f); });
  a.sounds.recipe("idle", [] { return engineClip("idle", 55.0f, 0.5f); });
  a.sounds.recipe("levelMusic", musicClip);
  a.sounds.recipe("carStart", startClip);
  a.sounds.recipe("crash", crashClip);
  a.sounds.recipe("gearClick", clickClip);
  a.sounds.recipe("reverseBeep", reverseBeepClip);
  a.sounds.recipe("buy", buyClip);
  a.sounds.recipe("sensorBeep", sensorBeepClip);
}

// ---- textures

// A steering wheel: rim, hub and three spokes on a transparent square, with a light outline
// round them so that the dark wheel reads on a night lot too. The wheel is drawn at 260 to 390
// pixels and turns, so it is painted at 256 texels with 4 x 4 samples a texel: its outer edge is
// the fraction of samples that hit, smooth at any turn; inside, each texel takes the part most of
// its samples hit, so the light outline meets the dark rim without a grey seam.
constexpr int kWheelTexels = 256;
std::shared_ptr<Texture> wheelTexture() {
  const int size = kWheelTexels, sub = 4;
  auto t = std::make_shared<Texture>("steerWheel", size, size);
  const Color rim{0.15f, 0.15f, 0.17f, 1}, mark{0.85f, 0.2f, 0.15f, 1}, outline{0.88f, 0.9f, 0.94f, 1};
  // The outline's width: about two texels of a 128-texel wheel, in the square's -1..1 units.
  const float edge = 0.035f;
  // 0 nothing, 1 wheel, 2 the top mark, 3 the outline, at a point of the square (-1..1, y up).
  auto partAt = [&](float dx, float dy) {
    const float r = std::sqrt(dx * dx + dy * dy);
    const float a = std::atan2(dx, dy) * engine::kRad2Deg;  // 0 straight up, clockwise positive
    // A spoke's half-width at r (degrees), and how far off the nearest spoke's line a point lies.
    const float half = 8 / (r + 0.1f);
    const float off = std::min(std::fabs(std::fabs(a) - 90), std::fabs(std::fabs(a) - 180));
    const float offMetres = r * std::sin(std::min(off, 90.0f) * engine::kDeg2Rad);
    // The rim stops short of the edge to leave room for the outline.
    const bool onRim = r > 0.76f && r < 0.95f, onHub = r < 0.22f, onSpoke = r < 0.8f && off < half;
    if (onRim && std::fabs(a) < 6) return 2;  // the top mark shows the turn
    if (onRim || onHub || onSpoke) return 1;
    const bool nearRim = r > 0.76f - edge && r < 0.95f + edge, nearHub = r < 0.22f + edge;
    const bool nearSpoke = r < 0.8f + edge && offMetres < r * std::sin(half * engine::kDeg2Rad) + edge;
    return nearRim || nearHub || nearSpoke ? 3 : 0;
  };
  // Clear texels keep the outline's colour, so filtering blends no black into the edge.
  const Color colours[4] = {{outline.r, outline.g, outline.b, 0}, rim, mark, outline};
  // The part at each texel corner: a texel whose four corners and centre agree lies in one part
  // and needs no samples (only the texels along an edge do).
  auto coord = [&](float i) { return i / size * 2 - 1; };
  std::vector<int> corners(static_cast<size_t>(size + 1) * (size + 1));
  for (int y = 0; y <= size; ++y)
    for (int x = 0; x <= size; ++x)
      corners[static_cast<size_t>(y) * (size + 1) + x] = partAt(coord(static_cast<float>(x)), coord(static_cast<float>(y)));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      auto corner = [&](int cx, int cy) { return corners[static_cast<size_t>(y + cy) * (size + 1) + x + cx]; };
      const int centre = partAt(coord(x + 0.5f), coord(y + 0.5f));
      if (corner(0, 0) == centre && corner(1, 0) == centre && corner(0, 1) == centre && corner(1, 1) == centre) {
        t->setPixel(x, y, colours[centre]);
        continue;
      }
      int hits[4] = {0, 0, 0, 0};
      for (int sy = 0; sy < sub; ++sy)
        for (int sx = 0; sx < sub; ++sx) {
          const float px = (static_cast<float>(x * sub + sx) + 0.5f) / (size * sub) * 2 - 1;
          const float py = (static_cast<float>(y * sub + sy) + 0.5f) / (size * sub) * 2 - 1;
          ++hits[partAt(px, py)];
        }
      int part = 1;
      for (int k = 2; k < 4; ++k)
        if (hits[k] > hits[part]) part = k;
      const int covered = sub * sub - hits[0];
      if (covered == 0) {
        t->setPixel(x, y, colours[0]);
        continue;
      }
      Color c = colours[part];
      c.a = static_cast<float>(covered) / (sub * sub);
      t->setPixel(x, y, c);
    }
  t->markChanged();
  return t;
}

// The wheel's soft shadow: a blurred dark ring and hub, drawn under the wheel without turning.
std::shared_ptr<Texture> wheelShadowTexture() {
  const int size = 128;
  auto t = std::make_shared<Texture>("steerWheelShadow", size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      float ring = (r - 0.86f) / 0.09f, hub = r / 0.22f;
      float alpha = std::min(0.6f, 0.6f * std::exp(-ring * ring) + 0.45f * std::exp(-hub * hub));
      t->setPixel(x, y, {0, 0, 0, alpha});
    }
  t->markChanged();
  return t;
}

template <class F>
void texture(Assets& a, const std::string& name, F make) {
  a.textures.recipe(name, [name, make] { return make(name); });
}

void addTextures(Assets& a) {
  textureOnNeed(a, "steerWheel", kWheelTexels, kWheelTexels, wheelTexture);
  a.textures.recipe("steerWheelShadow", wheelShadowTexture);
  // Asphalt: a soft grain, repeated every 8 m over the ground.
  texture(a, "Asphalt", [](std::string n) {
    return Texture::noise(std::move(n), 128, 41, {0.27f, 0.28f, 0.3f, 1}, {0.32f, 0.33f, 0.35f, 1}, 16);
  });
  // Packed snow over the ground in snow mode, and the darker, glossier asphalt of rain.
  texture(a, "Snow", [](std::string n) {
    return Texture::noise(std::move(n), 128, 43, {0.82f, 0.84f, 0.89f, 1}, {0.96f, 0.97f, 1.0f, 1}, 24);
  });
  texture(a, "WetAsphalt", [](std::string n) {
    return Texture::noise(std::move(n), 128, 47, {0.1f, 0.11f, 0.13f, 1}, {0.2f, 0.21f, 0.24f, 1}, 12);
  });
  texture(a, "GarageFloor", [](std::string n) {
    return Texture::noise(std::move(n), 64, 21, {0.4f, 0.4f, 0.43f, 1}, {0.5f, 0.5f, 0.53f, 1});
  });

  // The garage's textured paints: patterns a player can tell apart at a glance.
  const Color red{0.8f, 0.1f, 0.1f, 1}, white{0.95f, 0.95f, 0.95f, 1}, black{0.08f, 0.08f, 0.1f, 1},
      blue{0.1f, 0.3f, 0.85f, 1}, yellow{0.95f, 0.8f, 0.1f, 1}, green{0.1f, 0.6f, 0.25f, 1},
      purple{0.5f, 0.15f, 0.7f, 1}, orange{0.95f, 0.45f, 0.05f, 1}, silver{0.7f, 0.72f, 0.76f, 1};
  texture(a, "Paint0", [=](std::string n) { return Texture::checker(n, 64, 8, black, white); });
  texture(a, "Paint1", [=](std::string n) { return Texture::stripes(n, 64, 4, red, white); });
  texture(a, "Paint2", [=](std::string n) { return Texture::stripes(n, 64, 6, blue, white); });
  texture(a, "Paint3", [=](std::string n) { return Texture::noise(n, 64, 3, green, black); });
  texture(a, "Paint4", [=](std::string n) { return Texture::checker(n, 64, 4, yellow, black); });
  texture(a, "Paint5", [=](std::string n) { return Texture::noise(n, 64, 5, purple, blue, 4); });
  texture(a, "Paint6", [=](std::string n) { return Texture::stripes(n, 64, 2, orange, black); });
  texture(a, "Paint7", [=](std::string n) { return Texture::noise(n, 64, 7, silver, white, 16); });
  texture(a, "Paint8", [=](std::string n) { return Texture::checker(n, 64, 16, red, black); });
  texture(a, "Paint9", [=](std::string n) { return Texture::stripes(n, 64, 8, green, yellow); });
  texture(a, "Paint10", [=](std::string n) { return Texture::noise(n, 64, 11, orange, red, 6); });

  // The tyres: dark rubber with grooves of their own colour.
  const Color rubber{0.1f, 0.1f, 0.11f, 1};
  const Color grooves[frontend::Menu::kGarageItems] = {
      {0.3f, 0.3f, 0.3f, 1},    {0.2f, 0.2f, 0.22f, 1},   {0.8f, 0.1f, 0.1f, 1},  {0.1f, 0.3f, 0.85f, 1},
      {0.95f, 0.8f, 0.1f, 1},   {0.95f, 0.95f, 0.95f, 1}, {0.1f, 0.6f, 0.25f, 1}, {0.5f, 0.15f, 0.7f, 1},
      {0.95f, 0.45f, 0.05f, 1}, {0.7f, 0.72f, 0.76f, 1},  {0.9f, 0.3f, 0.6f, 1}};
  for (int i = 0; i < frontend::Menu::kGarageItems; ++i) {
    const Color groove = grooves[i];
    texture(a, "Tyre" + std::to_string(i), [=](std::string n) { return Texture::tread(n, 64, 6 + i, rubber, groove); });
  }

  const Color clear{0, 0, 0, 0};
  texture(a, "Decal0", [=](std::string n) { return Texture::solid(n, clear); });
  texture(a, "Decal1", [=](std::string n) { return Texture::stripes(n, 64, 2, {1, 1, 1, 1}, clear); });
  texture(a, "Decal2", [=](std::string n) { return Texture::checker(n, 64, 4, {0, 0, 0, 1}, clear); });
  texture(a, "Decal3", [=](std::string n) { return Texture::stripes(n, 64, 5, {1, 0.8f, 0, 1}, clear); });
  texture(a, "Decal4", [=](std::string n) { return Texture::noise(n, 64, 9, {0.9f, 0.1f, 0.1f, 1}, clear, 4); });

  // The layouts' obstacles, one look per kind, and the parked cars' paints.
  texture(a, "cone", [](std::string n) {
    return Texture::stripes(n, 16, 3, {1.0f, 0.45f, 0.05f, 1}, {0.95f, 0.95f, 0.95f, 1});
  });
  texture(a, "barrier", [](std::string n) {
    return Texture::stripes(n, 16, 4, {0.85f, 0.12f, 0.1f, 1}, {0.95f, 0.95f, 0.95f, 1});
  });
  // The barrier model's bands: eight along its length, crisp at any stretch.
  texture(a, "barrier_bands", [](std::string n) {
    return Texture::stripes(n, 64, 4, {0.85f, 0.12f, 0.1f, 1}, {0.95f, 0.95f, 0.95f, 1});
  });
  texture(a, "wall", [](std::string n) {
    return Texture::noise(n, 32, 7, {0.62f, 0.58f, 0.54f, 1}, {0.5f, 0.47f, 0.44f, 1});
  });
  texture(a, "parked_car", [](std::string n) { return Texture::solid(n, {0.25f, 0.42f, 0.85f, 1}); });
  texture(a, "kerb", [](std::string n) {
    return Texture::stripes(n, 16, 6, {0.9f, 0.9f, 0.86f, 1}, {0.25f, 0.25f, 0.25f, 1});
  });
  const struct {
    const char* name;
    Color c;
  } paints[] = {{"parked_car_blue", {0.25f, 0.42f, 0.85f, 1}}, {"parked_car_silver", {0.72f, 0.74f, 0.78f, 1}},
                {"parked_car_white", {0.92f, 0.92f, 0.9f, 1}}, {"parked_car_black", {0.12f, 0.12f, 0.14f, 1}},
                {"parked_car_green", {0.2f, 0.45f, 0.3f, 1}},  {"parked_car_yellow", {0.9f, 0.72f, 0.15f, 1}}};
  for (auto& p : paints) {
    const Color c = p.c;
    texture(a, p.name, [c](std::string n) { return Texture::solid(n, c); });
  }
}

// ---- meshes

std::shared_ptr<Mesh> shared(Mesh m) { return std::make_shared<Mesh>(std::move(m)); }

// A unit mesh standing on the ground (y from 0 to 1), scaled per object.
std::shared_ptr<Mesh> standing(Mesh m) {
  float lift = -m.bounds().min.y;
  for (auto& p : m.positions) p.y += lift;
  m.markChanged();
  return shared(std::move(m));
}

// Adds `part` to a mesh, moved by `offset` and then divided by `shrink` along each axis (its
// normals follow, so the part looks right once an object scale of `shrink` is applied again).
void appendPart(Mesh& into, const Mesh& part, Vec3 offset, Vec3 shrink = {1, 1, 1}) {
  auto base = static_cast<uint32_t>(into.positions.size());
  for (size_t i = 0; i < part.positions.size(); ++i) {
    Vec3 p = part.positions[i] + offset;
    into.positions.push_back({p.x / shrink.x, p.y / shrink.y, p.z / shrink.z});
    Vec3 n = part.normals[i];
    into.normals.push_back(Vec3{n.x * shrink.x, n.y * shrink.y, n.z * shrink.z}.normalized());
    into.uvs.push_back(part.uvs[i]);
  }
  for (uint32_t i : part.indices) into.indices.push_back(base + i);
}

void appendBox(Mesh& into, Vec3 size, Vec3 at) { appendPart(into, Mesh::box(size), at); }

// A parked car in the obstacle's unit space (y 0..1 over its height, x and z -0.5..0.5), made
// for a typical car of 1.8 x 1.45 x 4.3 m. The painted shell (lower body and cabin) is one mesh,
// so the obstacle's own renderer turns all of it red when the player touches it.
constexpr Vec3 kParkedCar{1.8f, 1.45f, 4.3f};
constexpr float kParkedSill = 0.3f / kParkedCar.y, kParkedWaist = 0.95f / kParkedCar.y;

std::shared_ptr<Mesh> parkedCarShell() {
  Mesh m;
  m.name = "parked_car_shell";
  appendBox(m, {1, kParkedWaist - kParkedSill, 1}, {0, (kParkedSill + kParkedWaist) / 2, 0});
  appendBox(m, {0.88f, 1 - kParkedWaist, 0.5f}, {0, (kParkedWaist + 1) / 2, -0.05f});
  return shared(std::move(m));
}

std::shared_ptr<Mesh> parkedCarGlass() {
  Mesh m;
  m.name = "parked_car_glass";
  const float band = (1 - kParkedWaist) * 0.6f;
  appendBox(m, {0.9f, band, 0.51f}, {0, kParkedWaist + (1 - kParkedWaist) * 0.45f, -0.05f});
  return shared(std::move(m));
}

// Four wheels, pre-shrunk along each axis by the typical car's size so they are round once the
// obstacle's scale is applied.
std::shared_ptr<Mesh> parkedCarWheels() {
  const float r = 0.32f, width = 0.24f;
  const Mesh wheel = Mesh::cylinder(r, width);
  Mesh m;
  m.name = "parked_car_wheels";
  for (float x : {-0.8f, 0.8f})  // the outer faces stand 2 cm out of the body
    for (float z : {-1.35f, 1.35f}) appendPart(m, wheel, {x, r, z}, kParkedCar);
  return shared(std::move(m));
}

// The level ground: 600 m square, its texture repeated every 8 m so the ground shows the car's
// motion in every view.
std::shared_ptr<Mesh> groundMesh() {
  Mesh plane = Mesh::plane(kGroundSize, kGroundSize, 8);
  for (engine::Vec2& uv : plane.uvs) uv = uv * (kGroundSize / 8.0f);
  return shared(std::move(plane));
}

// The player's car: painted body and cabin, the glass band round the cabin, bumpers, lamps, tyres.
void addCarMeshes(Assets& a) {
  using namespace car_look;
  const float w = car_geometry::kWidth, l = car_geometry::kLength;
  auto box = [&a](const char* name, Vec3 size) { a.meshes.recipe(name, [size] { return shared(Mesh::box(size)); }); };
  box("car_body", {w, kWaist - kSill, l});
  box("car_cabin", {w - 0.2f, kRoof - kWaist, kCabinLength});
  box("car_glass", {w - 0.18f, (kRoof - kWaist) * 0.62f, kCabinLength + 0.02f});
  box("car_bumper", {w - 0.06f, 0.16f, 0.12f});
  box("car_tail_lamp", {0.32f, 0.14f, 0.03f});
  box("car_headlamp", {0.36f, 0.14f, 0.04f});
  box("car_lamp_bar", {1.4f, 0.12f, 0.04f});  // the brake and reversing lights
  a.meshes.recipe("car_tyre", [] { return shared(Mesh::cylinder(car_geometry::kWheelRadius, 0.22f)); });
}

// The garage: floor, back wall, the city's blocks behind it, and the display car.
void addGarageMeshes(Assets& a) {
  a.meshes.recipe("turntable_deck", [] { return shared(Mesh::cylinder(3.2f, 0.12f, 64)); });
  a.meshes.recipe("turntable_rim", [] { return shared(Mesh::cylinder(3.35f, 0.08f, 64)); });
  a.meshes.recipe("garage_floor", [] { return shared(Mesh::plane(30, 30, 6)); });
  a.meshes.recipe("garage_wall", [] { return shared(Mesh::box({30, 8, 0.5f})); });
  for (int i = 0; i < kCityBlocks; ++i) {
    const float h = 10.0f + static_cast<float>((i * 7) % 5) * 6.0f;
    a.meshes.recipe("city_block" + std::to_string(i), [h] { return shared(Mesh::box({9, h, 9})); });
  }
  a.meshes.recipe("display_body", [] { return shared(Mesh::box({1.8f, 0.7f, 4.2f})); });
  a.meshes.recipe("display_cabin", [] { return shared(Mesh::box({1.6f, 0.55f, 2.0f})); });
  a.meshes.recipe("display_decal", [] { return shared(Mesh::plane(1.4f, 1.2f)); });
  a.meshes.recipe("display_wheel", [] { return shared(Mesh::cylinder(0.3f, 0.25f)); });
}

// The arrow of the driving aid toward the bay: a flat slab pointing along +Z, 1.8 m long, its
// middle at the origin.
std::shared_ptr<Mesh> aidArrow() {
  const engine::Vec2 outline[7] = {{-0.22f, -0.9f}, {0.22f, -0.9f}, {0.22f, 0.1f}, {0.6f, 0.1f},
                                   {0, 0.9f},       {-0.6f, 0.1f},  {-0.22f, 0.1f}};
  const float h = 0.08f;
  Mesh m;
  m.name = "aid_arrow";
  auto vertex = [&m](Vec3 p, Vec3 n) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back({p.x, p.z});
    return static_cast<uint32_t>(m.positions.size() - 1);
  };
  // Top and bottom: the shaft's quad and the head's triangle, wound counter-clockwise from above.
  for (float y : {h, -h}) {
    const Vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
    uint32_t v[7];
    for (int i = 0; i < 7; ++i) v[i] = vertex({outline[i].x, y, outline[i].y}, n);
    const uint32_t tris[3][3] = {{v[0], v[6], v[1]}, {v[1], v[6], v[2]}, {v[3], v[5], v[4]}};
    for (const auto& t : tris) {
      if (y > 0)
        m.indices.insert(m.indices.end(), {t[0], t[1], t[2]});
      else
        m.indices.insert(m.indices.end(), {t[0], t[2], t[1]});
    }
  }
  // The rim: one outward quad per edge of the outline.
  for (int i = 0; i < 7; ++i) {
    const engine::Vec2 a = outline[i], b = outline[(i + 1) % 7];
    Vec3 n{b.y - a.y, 0, -(b.x - a.x)};
    n = n.normalized();
    const uint32_t a0 = vertex({a.x, -h, a.y}, n), a1 = vertex({a.x, h, a.y}, n);
    const uint32_t b0 = vertex({b.x, -h, b.y}, n), b1 = vertex({b.x, h, b.y}, n);
    m.indices.insert(m.indices.end(), {a0, a1, b0, b0, a1, b1});
  }
  return shared(std::move(m));
}

void addMeshes(Assets& a) {
  addCarMeshes(a);
  addGarageMeshes(a);
  a.meshes.recipe("ground", groundMesh);
  a.meshes.recipe("sky", [] { return shared(Mesh::plane(900, 900)); });
  // The layouts' unit meshes: boxes and cones for obstacles and decoration, a box for the markings.
  a.meshes.recipe("layout_box", [] { return standing(Mesh::box({1, 1, 1})); });
  a.meshes.recipe("layout_cone", [] { return standing(Mesh::cone(0.5f, 1.0f)); });
  a.meshes.recipe("layout_line", [] { return standing(Mesh::box({1, 1, 1})); });
  a.meshes.recipe("parked_car_shell", parkedCarShell);
  a.meshes.recipe("parked_car_glass", parkedCarGlass);
  a.meshes.recipe("parked_car_wheels", parkedCarWheels);
  // The hand-made test layout's pieces.
  a.meshes.recipe("test_line", [] { return shared(Mesh::box({0.12f, 0.02f, 1})); });
  a.meshes.recipe("test_cone", [] { return shared(Mesh::cone(0.25f, 0.8f)); });
  a.meshes.recipe("test_wall", [] { return shared(Mesh::box({6, 1.2f, 0.4f})); });
  a.meshes.recipe("test_bollard", [] { return shared(Mesh::box({0.3f, 1.0f, 0.3f})); });
  // The driving aids' pieces.
  a.meshes.recipe("aid_arrow", aidArrow);
}

// ---- shared materials

void material(Assets& a, const char* name, const char* shader, Color c, float smoothness = -1) {
  a.materials.recipe(name, [=] {
    auto m = engine::Material::create(shader, c);
    if (smoothness >= 0) m->smoothness = smoothness;
    return m;
  });
}

void addMaterials(Assets& a) {
  material(a, "parked_car_glass", "standard", {0.08f, 0.1f, 0.13f, 1}, 0.9f);
  material(a, "parked_car_rubber", "standard", {0.1f, 0.1f, 0.11f, 1});
  material(a, "decor_lamp", "standard", {0.3f, 0.3f, 0.32f, 1});
  material(a, "decor_tree", "standard", {0.16f, 0.5f, 0.2f, 1});
  material(a, "decor_bush", "standard", {0.25f, 0.42f, 0.18f, 1});
  material(a, "decor_line", "unlit", {0.92f, 0.92f, 0.92f, 1});
  material(a, "decor_snowbank", "standard", {0.97f, 0.98f, 1.0f, 1});
  material(a, "decor_puddle", "transparent", {0.3f, 0.38f, 0.46f, 0.6f});
  material(a, "test_bollard", "standard", {0.3f, 0.3f, 0.35f, 1});
}

}  // namespace

namespace {

// The flash at a touch's point of contact: a white burst with eight soft points, tinted by its
// material and faded by it.
std::shared_ptr<Texture> touchFlashTexture() {
  const int size = 64;
  auto t = std::make_shared<Texture>("touchFlash", size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      const float r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
      const float reach = 0.7f + 0.3f * std::pow(std::fabs(std::cos(4 * a)), 4.0f);
      const float burst = std::clamp(1 - r / reach, 0.0f, 1.0f), core = std::exp(-(r / 0.45f) * (r / 0.45f));
      t->setPixel(x, y, {1, 1, 1, std::min(1.0f, core + 0.9f * std::sqrt(burst))});
    }
  t->markChanged();
  return t;
}

void addFeedbackAssets(Assets& a) {
  a.textures.recipe("touchFlash", touchFlashTexture);
  a.meshes.recipe("sprite_quad", [] { return shared(Mesh::quad(1, 1)); });
}

// Each model file built into the game, read the first time it is asked for. A build that reads no
// model files has none, and the layouts show their procedural meshes.
void addModels(Assets& a) {
  if (!modelsSupported()) return;
  for (const ModelFile& f : builtInModelFiles())
    a.models.recipe(f.name, [f] { return std::make_shared<const Model>(readModel(f.name, f.bytes, f.size)); });
}

}  // namespace

void addGameRecipes(Assets& assets) {
  addModels(assets);
  addSounds(assets);
  addTextures(assets);
  addMeshes(assets);
  addMaterials(assets);
  addIconRecipes(assets);
  addLotRecipes(assets);
  addFeedbackAssets(assets);
}

}  // namespace content
