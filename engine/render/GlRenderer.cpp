#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/render/Atmosphere.h"
#include "engine/render/Camera.h"
#include "engine/render/GlObjects.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkyShell.h"

namespace engine {

namespace {

// How the material's shader name draws.
enum class Look { Standard, Unlit, Transparent, Overlay };

Look lookOf(const std::string& shader) {
  if (shader == "unlit") return Look::Unlit;
  if (shader == "transparent") return Look::Transparent;
  if (shader == "particle" || shader == "ui") return Look::Overlay;  // unlit and blended
  return Look::Standard;
}

bool blended(Look l) { return l == Look::Transparent || l == Look::Overlay; }

// A 2D texture not seen for this many frames is dropped: quads hold only raw pointers, so
// there is no owner to watch.
constexpr int64_t kUnownedTextureFrames = 120;
// Particles moving fast draw as streaks this many seconds of travel long (rain).
constexpr float kStreakSeconds = 1.0f / 30.0f;
// An untextured particle is a soft disc, clear outside its circle: it draws as the octagon round
// that circle (17 % less area than the square, none of it visible), in the frame of its quad's
// half-sizes. One whose half-width is under this many pixels draws as the square: the octagon's
// corners fall pairwise on the square's, so its extra triangles are empty, and a sprite that small
// saves no pixels worth the thin triangles' setup.
constexpr float kOctagonMinPixels = 4.0f;
constexpr float kOctagonRadius = 1.0823922f;  // 1 / cos(22.5 degrees): its sides touch the circle
constexpr float kOctagon[8][2] = {
    {0.9238795f * kOctagonRadius, 0.3826834f * kOctagonRadius},   {0.3826834f * kOctagonRadius, 0.9238795f * kOctagonRadius},
    {-0.3826834f * kOctagonRadius, 0.9238795f * kOctagonRadius},  {-0.9238795f * kOctagonRadius, 0.3826834f * kOctagonRadius},
    {-0.9238795f * kOctagonRadius, -0.3826834f * kOctagonRadius}, {-0.3826834f * kOctagonRadius, -0.9238795f * kOctagonRadius},
    {0.3826834f * kOctagonRadius, -0.9238795f * kOctagonRadius},  {0.9238795f * kOctagonRadius, -0.3826834f * kOctagonRadius}};
constexpr float kOctagonAsSquare[8][2] = {{1, 1}, {1, 1}, {-1, 1}, {-1, 1}, {-1, -1}, {-1, -1}, {1, -1}, {1, -1}};
// Shadow bias. Casters are pushed away from the light by this many times their depth slope per
// texel (plus a few depth units), and receivers look the map up this many texels out along
// their normal at grazing light: together they keep a lit surface from shadowing itself (acne)
// without lifting shadows off their casters.
constexpr float kShadowSlopeBias = 2.0f;
constexpr float kShadowUnitBias = 4.0f;
constexpr float kShadowNormalTexels = 1.5f;
// Casters this far toward the light beyond a camera's fitted volume still throw their shadow in.
constexpr float kShadowCasterReach = 500.0f;
// A caster that moved in the last this many pictures is drawn into every picture's shadow map;
// one that stayed put longer is drawn into the still casters' map, kept between pictures.
constexpr int64_t kStillPictures = 30;
// Casters not met for this many pictures are forgotten (their renderers are gone or far away).
constexpr int64_t kForgetCasterPictures = 1024;
// Planes at least this large (bounding radius, metres: the ground and its covers) take their
// directional light per vertex. On a plane the sun's diffuse term is the same at every point, so
// only a broad highlight is traded for a cheaper fragment; local lights stay per fragment.
constexpr float kFlatLitRadius = 20.0f;

struct MeshGpu {
  std::weak_ptr<Mesh> owner;
  uint32_t version = 0;
  gl::VertexArray vao;
  gl::Buffer vertices;
  gl::Buffer indices;
  GLsizei indexCount = 0;
  Vec3 center{};  // local bounding sphere, about the middle of the local box
  float radius = 0;
  Vec3 halfSize{};  // the local box's half size
  bool flat = false;  // every normal points the same way: a plane
  bool planar = false;  // flat, and every vertex lies in one plane: through planePoint, facing planeNormal
  Vec3 planePoint{};
  Vec3 planeNormal{};
  // Planar, and its triangles, all facing planeNormal, tile this rectangle of the plane without a
  // gap: whatever lies behind it, seen through the rectangle from its front, is hidden.
  bool fillsOutline = false;
  std::array<Vec3, 4> outline{};
};

struct TextureGpu {
  std::weak_ptr<Texture> owner;
  bool owned = false;  // owner is set: the entry dies with the texture
  uint32_t version = 0;
  int width = 0;
  int height = 0;
  Texture::Format format = Texture::Format::Rgba;
  std::string name;
  gl::Texture texture;
  bool mipmapped = false;  // its mip levels are made (it is drawn on a 3D surface)
  int64_t lastUsed = 0;
};

struct DrawItem {
  const void* source;  // the renderer it comes from: who it is from one picture to the next
  const Material* material;
  const std::shared_ptr<Texture>* texture;
  MeshGpu* mesh;
  Mat4 model;
  std::array<float, 9> normalMatrix;
  bool mirrored;
  Look look;
  int layer;
  Vec3 center;  // world bounding sphere, about the middle of the world box
  float radius;
  Vec3 halfSize;  // the world box's half size
  bool casts;     // drawn into the shadow map: opaque with castShadows
  bool receives;  // darkened by it: standard (opaque lit) with receiveShadows
  bool flat;      // a large plane (ground, covers): its directional light is worked out per vertex
  bool shown;     // drawn by the cameras (a caster faded out entirely only casts)
};

struct LocalLight {
  Vec3 position;
  Color color;  // times intensity
  float range;
  Vec3 direction;
  float cosHalf;  // below -1 for point lights
};

// A rectangle of window pixels, x0 <= x < x1 and y0 <= y < y1 (origin bottom-left).
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
  PixelRect unite(const PixelRect& o) const {
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
  PixelRect cut(const PixelRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
};

// The pixels of `screen` that points' hull covers, seen through viewProj: the hull is cut at the
// near plane first (every pair of points on either side of it meets it somewhere in the hull), so
// a hull reaching behind the camera is bounded by what is in front of it. A pixel of margin
// round the result takes rounding.
PixelRect screenRect(const Vec3* points, int n, const Mat4& viewProj, const PixelRect& screen) {
  struct Clip {
    float x, y, z, w;
  };
  std::array<Clip, 64> c{};
  n = std::min(n, static_cast<int>(c.size()));
  const float* m = viewProj.m;
  for (int i = 0; i < n; ++i) {
    const Vec3 p = points[i];
    c[i] = {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14], m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]};
  }
  float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
  bool any = false;
  auto add = [&](const Clip& q) {
    if (!(q.w > 0)) return;
    const float x = (q.x / q.w * 0.5f + 0.5f) * static_cast<float>(screen.x1);
    const float y = (q.y / q.w * 0.5f + 0.5f) * static_cast<float>(screen.y1);
    lo[0] = std::min(lo[0], x), lo[1] = std::min(lo[1], y);
    hi[0] = std::max(hi[0], x), hi[1] = std::max(hi[1], y);
    any = true;
  };
  auto nearSide = [](const Clip& q) { return q.z + q.w; };  // >= 0 in front of the near plane
  for (int i = 0; i < n; ++i) {
    const float si = nearSide(c[i]);
    if (si >= 0) add(c[i]);
    for (int j = i + 1; j < n; ++j) {
      const float sj = nearSide(c[j]);
      if ((si < 0) == (sj < 0)) continue;
      const float t = si / (si - sj);
      add({c[i].x + (c[j].x - c[i].x) * t, c[i].y + (c[j].y - c[i].y) * t, c[i].z + (c[j].z - c[i].z) * t,
           c[i].w + (c[j].w - c[i].w) * t});
    }
  }
  if (!any) return {};
  auto pixel = [](float v, float limit) { return static_cast<int>(std::clamp(v, -1.0f, limit + 1.0f)); };
  const PixelRect r{pixel(std::floor(lo[0]) - 1, static_cast<float>(screen.x1)),
                    pixel(std::floor(lo[1]) - 1, static_cast<float>(screen.y1)),
                    pixel(std::ceil(hi[0]) + 2, static_cast<float>(screen.x1)),
                    pixel(std::ceil(hi[1]) + 2, static_cast<float>(screen.y1))};
  return r.cut(screen);
}

// Where a local light can add anything to a plane (through `point`, facing the unit `normal`),
// in pixels: the plane's cut through the light's reach, its sphere and, for a spot, its cone up
// to the range. Empty when it reaches nothing of the plane's front.
PixelRect reachOnPlane(const LocalLight& l, Vec3 point, Vec3 normal, const Mat4& viewProj, const PixelRect& screen) {
  const float h = Vec3::dot(l.position - point, normal);
  if (h <= 0 || h >= l.range) return {};  // behind the plane (it faces away) or out of range
  // The sphere's cut is a disc; an octagon round it bounds it.
  const Vec3 ref = std::fabs(normal.y) < 0.9f ? Vec3::up() : Vec3::right();
  const Vec3 u = Vec3::cross(normal, ref).normalized(), v = Vec3::cross(normal, u);
  constexpr int kSides = 8;
  const float octagon = 1.0f / std::cos(kPi / kSides);  // circumscribed: its sides touch the circle
  const Vec3 centre = l.position - normal * h;
  const float radius = std::sqrt(l.range * l.range - h * h) * octagon;
  Vec3 disc[kSides];
  for (int k = 0; k < kSides; ++k) {
    const float a = 2.0f * kPi * static_cast<float>(k) / kSides;
    disc[k] = centre + (u * std::cos(a) + v * std::sin(a)) * radius;
  }
  const PixelRect round = screenRect(disc, kSides, viewProj, screen);
  // A spot narrower than a half space: its cone up to the range lies in the pyramid from the lamp
  // to an octagon round the cone's circle at the range, and the plane cuts that pyramid where its
  // edges cross it.
  if (l.cosHalf < 0.25f || round.empty()) return round;
  const float tanHalf = std::sqrt(1.0f - l.cosHalf * l.cosHalf) / l.cosHalf;
  const Vec3 axis = l.direction.normalized();
  const Vec3 aref = std::fabs(axis.y) < 0.9f ? Vec3::up() : Vec3::right();
  const Vec3 au = Vec3::cross(axis, aref).normalized(), av = Vec3::cross(axis, au);
  const Vec3 end = l.position + axis * l.range;
  const float endRadius = l.range * tanHalf * octagon;
  Vec3 hull[kSides + 1];
  hull[kSides] = l.position;
  for (int k = 0; k < kSides; ++k) {
    const float a = 2.0f * kPi * static_cast<float>(k) / kSides;
    hull[k] = end + (au * std::cos(a) + av * std::sin(a)) * endRadius;
  }
  Vec3 cut[(kSides + 1) * kSides / 2];
  int n = 0;
  for (int i = 0; i <= kSides; ++i) {
    const float si = Vec3::dot(hull[i] - point, normal);
    for (int j = i + 1; j <= kSides; ++j) {
      const float sj = Vec3::dot(hull[j] - point, normal);
      if ((si < 0) == (sj < 0)) continue;
      cut[n++] = hull[i] + (hull[j] - hull[i]) * (si / (si - sj));
    }
  }
  if (n == 0) return {};  // the cone passes the plane by
  return screenRect(cut, n, viewProj, screen).cut(round);
}

// Whether a planar mesh's triangles, all wound to face `normal`, tile a rectangle of its plane
// (their areas add up to that of the rectangle round them with its sides along one of the first
// triangle's edges); its corners go to `corners`, in order round it.
bool fillsRectangle(const Mesh& m, Vec3 normal, std::array<Vec3, 4>& corners) {
  if (m.indices.size() < 3) return false;
  double area = 0;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    const float facing = Vec3::dot(Vec3::cross(b - a, c - a), normal);
    if (!(facing > 0)) return false;  // seen from the back or degenerate: no sure cover
    area += 0.5 * facing;
  }
  for (int edge = 0; edge < 3; ++edge) {
    const Vec3 p0 = m.positions[m.indices[static_cast<size_t>(edge)]];
    const Vec3 u = (m.positions[m.indices[static_cast<size_t>((edge + 1) % 3)]] - p0).normalized();
    const Vec3 v = Vec3::cross(normal, u).normalized();
    float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    for (uint32_t i : m.indices) {
      const Vec3 d = m.positions[i] - p0;
      const float a = Vec3::dot(d, u), b = Vec3::dot(d, v);
      lo[0] = std::min(lo[0], a), hi[0] = std::max(hi[0], a);
      lo[1] = std::min(lo[1], b), hi[1] = std::max(hi[1], b);
    }
    const double box = static_cast<double>(hi[0] - lo[0]) * static_cast<double>(hi[1] - lo[1]);
    if (!(box > 0) || std::fabs(area - box) > 1e-4 * box) continue;
    corners = {p0 + u * lo[0] + v * lo[1], p0 + u * hi[0] + v * lo[1], p0 + u * hi[0] + v * hi[1],
               p0 + u * lo[0] + v * hi[1]};
    return true;
  }
  return false;
}

// The largest rectangle of whole pixels of `screen` that lies inside the convex polygon `p`
// (window coordinates, origin bottom-left), found among bands between a few heights: for a band
// of a convex polygon the sides inside it at every height are the nearer of those at its two
// ends. A pixel of margin on each side takes the rasteriser's rounding.
PixelRect insideConvex(const Vec2* p, int n, const PixelRect& screen) {
  if (n < 3) return {};
  float yLo = INFINITY, yHi = -INFINITY;
  for (int i = 0; i < n; ++i) yLo = std::min(yLo, p[i].y), yHi = std::max(yHi, p[i].y);
  yLo = std::max(yLo, static_cast<float>(screen.y0));
  yHi = std::min(yHi, static_cast<float>(screen.y1));
  if (!(yHi > yLo)) return {};
  // The polygon's span at height y.
  auto span = [&](float y, float& left, float& right) {
    left = INFINITY, right = -INFINITY;
    for (int i = 0; i < n; ++i) {
      const Vec2 a = p[i], b = p[(i + 1) % n];
      if ((a.y < y) == (b.y < y) && a.y != y) continue;
      const float x = a.y == b.y ? a.x : a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
      if (a.y == b.y) {
        left = std::min({left, a.x, b.x}), right = std::max({right, a.x, b.x});
      } else {
        left = std::min(left, x), right = std::max(right, x);
      }
    }
  };
  constexpr int kLevels = 12;
  float ys[kLevels], lefts[kLevels], rights[kLevels];
  for (int k = 0; k < kLevels; ++k) {
    ys[k] = yLo + (yHi - yLo) * static_cast<float>(k) / (kLevels - 1);
    span(ys[k], lefts[k], rights[k]);
  }
  PixelRect best;
  for (int a = 0; a < kLevels; ++a)
    for (int b = a + 1; b < kLevels; ++b) {
      const float left = std::max(lefts[a], lefts[b]), right = std::min(rights[a], rights[b]);
      if (!(right > left)) continue;
      const auto whole = [](float v, float limit) { return static_cast<int>(std::clamp(v, -1.0f, limit + 1.0f)); };
      const PixelRect r = PixelRect{whole(std::ceil(left) + 1, static_cast<float>(screen.x1)),
                                    whole(std::ceil(ys[a]) + 1, static_cast<float>(screen.y1)),
                                    whole(std::floor(right) - 1, static_cast<float>(screen.x1)),
                                    whole(std::floor(ys[b]) - 1, static_cast<float>(screen.y1))}
                              .cut(screen);
      if (r.area() > best.area()) best = r;
    }
  return best;
}

struct SpriteVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
};

struct SortEntry {
  float depth;
  int index;  // into items, or -1 - i for particle system i
  bool under = false;  // a large plane the rest stands on: drawn after them
};

// One variant of the mesh programs (unlit, or lit with its light counts and with or without the
// shadow lookup; either with or without fog); a uniform the variant does not have is -1, which GL
// ignores.
struct MeshProgram {
  gl::Program program;
  bool lit = false;
  bool shadow = false;
  bool fog = false;
  GLint viewProj = -1, model = -1, normalMatrix = -1, uvTransform = -1, texture = -1, color = -1, emission = -1,
        shininess = -1, specular = -1, skyAmbient = -1, groundAmbient = -1, exposure = -1, fogColor = -1,
        fogFactor = -1, cameraPos = -1, directionalToLight = -1, directionalColor = -1,
        localPosition = -1, localColor = -1, localRange = -1, localSpot = -1, shadowMatrix = -1, shadowToLight = -1,
        shadowNormalOffset = -1, shadowMap = -1, shadowLight = -1, shadowTexel = -1, shadowFade = -1;
  int64_t cameraStamp = -1;  // the camera whose uniforms it holds
};

// Local light slots a lit variant has: none, two or four; a draw takes the fewest that hold
// the local lights reaching it.
constexpr int kLocalSlotCounts[] = {0, 2, gl::kMaxLocalLights};
constexpr int kLocalVariants = 3;
constexpr int kLitVariants = 2 * 2 * 2 * (gl::kMaxDirectionalLights + 1) * kLocalVariants;

struct ShadowProgram {
  gl::Program program;
  GLint matrix = -1;
};

struct SkyProgram {
  gl::Program program;
  GLint right = -1, up = -1, forward = -1, zenith = -1, horizon = -1, ground = -1;
};

struct SpriteProgram {
  gl::Program program;
  GLint matrix = -1, texture = -1;
};

GLint loc(const gl::Program& p, const char* name) { return glGetUniformLocation(p.id(), name); }

// Links a mesh program and finds its uniforms; the texture units are set while it is bound.
void linkMeshProgram(MeshProgram& p, const char* name, const char* vertex, const char* fragment, const char* defines,
                     const char* common) {
  p.program = gl::linkProgram(name, vertex, fragment, defines, common);
  const gl::Program& m = p.program;
  p.viewProj = loc(m, "uViewProj");
  p.model = loc(m, "uModel");
  p.normalMatrix = loc(m, "uNormalMatrix");
  p.uvTransform = loc(m, "uUvTransform");
  p.texture = loc(m, "uTexture");
  p.color = loc(m, "uColor");
  p.emission = loc(m, "uEmission");
  p.shininess = loc(m, "uShininess");
  p.specular = loc(m, "uSpecular");
  p.skyAmbient = loc(m, "uSkyAmbient");
  p.groundAmbient = loc(m, "uGroundAmbient");
  p.exposure = loc(m, "uExposure");
  p.fogColor = loc(m, "uFogColor");
  p.fogFactor = loc(m, "uFogFactor");
  p.cameraPos = loc(m, "uCameraPos");
  p.directionalToLight = loc(m, "uDirectionalToLight");
  p.directionalColor = loc(m, "uDirectionalColor");
  p.localPosition = loc(m, "uLocalPosition");
  p.localColor = loc(m, "uLocalColor");
  p.localRange = loc(m, "uLocalRange");
  p.localSpot = loc(m, "uLocalSpot");
  p.shadowMatrix = loc(m, "uShadowMatrix");
  p.shadowToLight = loc(m, "uShadowToLight");
  p.shadowNormalOffset = loc(m, "uShadowNormalOffset");
  p.shadowMap = loc(m, "uShadowMap");
  p.shadowLight = loc(m, "uShadowLight");
  p.shadowTexel = loc(m, "uShadowTexel");
  p.shadowFade = loc(m, "uShadowFade");
  glUseProgram(m.id());
  glUniform1i(p.texture, 0);
  glUniform1i(p.shadowMap, 1);  // unit 1 holds the shadow map, with no sampler object
}

float maxScale(const Mat4& m) {
  auto len = [&](int c) { return std::sqrt(m.m[c] * m.m[c] + m.m[c + 1] * m.m[c + 1] + m.m[c + 2] * m.m[c + 2]); };
  return std::max({len(0), len(4), len(8)});
}

Color scaled(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

}  // namespace

struct GlRenderer::Impl {
  MeshProgram unlit;
  MeshProgram unlitFog;
  // Lit variants by shadow, directional count and local count, each linked on first use.
  std::array<std::unique_ptr<MeshProgram>, kLitVariants> lit;
  ShadowProgram shadow;
  SkyProgram sky;
  SpriteProgram sprite;
  SpriteProgram disc;  // untextured particles: soft discs of their colour
  gl::VertexArray emptyVao;  // the sky's vertices come from gl_VertexID
  gl::VertexArray spriteVao;
  gl::Buffer spriteVertices;
  gl::Buffer quadIndices;
  gl::VertexArray discVao;  // the sprite vertices as octagons (discIndices)
  gl::Buffer discIndices;
  size_t discIndexCapacity = 0;  // octagons the disc index buffer covers
  size_t spriteVertexBytes = 0;
  size_t quadIndexCapacity = 0;  // quads the index buffer covers
  gl::Texture white;
  gl::Sampler repeatSampler;  // 3D surfaces: tiled, mipmapped
  gl::Sampler clampSampler;   // screen quads and particles

  // The shadow map: one depth texture and its framebuffer, made on first use and again only
  // when the size setting changes.
  gl::Texture shadowMap;
  gl::Framebuffer shadowFbo;
  int shadowSize = 0;
  int shadowFailedSize = 0;  // a size the driver would not take: not tried again
  // The still casters the map holds, as drawn (in gathering order), and the light's clip matrix
  // they were drawn with: while both stay the same, the map is kept from picture to picture and
  // only the texels the moving casters drew over are drawn again.
  struct StillCaster {
    const void* source;
    const MeshGpu* mesh;
    uint32_t version;
    Mat4 model;
    int item;          // this picture's index into items (not part of the comparison)
    PixelRect texels;  // the map's texels it may cover (nor this)
  };
  std::vector<StillCaster> stillDrawn;
  std::vector<StillCaster> stillWanted;
  Mat4 stillClip;
  bool stillValid = false;
  // The texels of the map the moving casters drew over last picture: only these are drawn again
  // from the still casters.
  PixelRect movingTexels;
  // Where each caster met lately stood, and when it last moved: what is still and what moves.
  struct CasterTrack {
    const MeshGpu* mesh;  // the mesh it cast with while opaque
    Mat4 model;
    int64_t movedAt;
    int64_t seenAt;
  };
  std::unordered_map<const void*, CasterTrack> casterTracks;
  GLint maxTextureSize = 2048;
  // This camera's shadow, once its pass ran: which directional light, world to map space.
  bool shadowActive = false;
  int shadowLight = -1;
  Mat4 shadowMatrix;
  Vec3 shadowToLight;
  float shadowTexelMetres = 0;
  float shadowFadeEnd = 0;
  GLint target = 0;  // the framebuffer the picture goes to
  Vec2 screen;

  std::unordered_map<const Mesh*, MeshGpu> meshes;
  std::unordered_map<const Texture*, TextureGpu> textures;
#ifdef __EMSCRIPTEN__
  std::vector<uint8_t> coverageScratch;  // a coverage texture widened to RGBA for its upload
#endif
  int64_t frame = 0;

  // Reused every frame so a warm renderer does not allocate.
  std::vector<Camera*> cameras;
  std::vector<DrawItem> items;
  std::vector<const ParticleSystem*> particles;
  std::vector<const Light*> directional;
  std::vector<LocalLight> locals;
  std::vector<SortEntry> opaque;
  std::vector<SortEntry> transparent;
  std::vector<int> casters;
  std::vector<float> meshScratch;
  std::vector<SpriteVertex> spriteScratch;
  std::vector<uint32_t> indexScratch;

  Stats* stats = nullptr;
  const ShadowSettings* shadowSettings = nullptr;
  bool floor = false;  // this picture is the floor: unlit, no shadow pass
  // The camera being drawn, for the programs' per-camera uniforms.
  int64_t cameraStamp = 0;
  Mat4 viewProj;
  Vec3 cameraPos;
  // The camera's air: the hemisphere ambient's two ends, the exposure and the fog (off in the
  // floor picture).
  Vec3 skyAmbient, groundAmbient;
  float exposure = 1;
  bool fog = false;
  Vec3 fogColor;
  float fogFactor = 0;  // exp2 of minus this times the squared distance is the colour kept
  const Atmosphere* atmosphere = nullptr;  // the first enabled one gathered
  std::vector<const SkyShell*> shells;
  GLuint boundProgram = 0;
  // The camera's frustum planes, normalised (xyz inward normal, w offset): a point p is inside
  // when dot(xyz, p) + w >= 0 for all six. Index 5 is the far plane.
  std::array<std::array<float, 4>, 6> frustum{};

  Impl();
  void gather(Engine& engine);
  void visit(GameObject& o);
  MeshGpu* meshFor(const std::shared_ptr<Mesh>& m);
  // The GL texture of t, uploaded when new or changed. Mip levels are made only for a texture
  // drawn with the mipmapped sampler (3D surfaces): screen quads and particles sample level 0, and
  // a mip chain costs a third more driver memory and its making at every upload.
  GLuint textureFor(const Texture* t, const std::shared_ptr<Texture>* owner, bool mipmapped);
  void drawCamera(Engine& engine, const Camera& cam);
  // Texels the setting asks for across the camera's view (a texel's size); the maps have an
  // eighth more on each side, the step the fit moves in.
  int wantedShadowSize() const {
    return std::clamp(shadowSettings->mapSize, 16, static_cast<int>(maxTextureSize) * 8 / 10);
  }
  static int fitStepTexels(int texels) { return std::max(2, texels / 16 * 2); }
  bool prepareShadowMap(int size);
  bool makeDepthMap(gl::Texture& map, gl::Framebuffer& fbo, int size);
  bool moving(const DrawItem& it);
  void drawShadow(const Camera& cam);
  void drawSky(const Camera& cam, Color sceneAmbient);
  bool skyHidden(const Camera& cam) const;
  // Draws the item within `clip` (the whole screen: no scissor).
  void drawItem(const DrawItem& it, const PixelRect& clip);
  // A large plane with the pixels left out where an opaque plane in front of it covers it.
  void drawPlane(const DrawItem& it);
  PixelRect coveredPixels(const DrawItem& it) const;
  void drawLit(const DrawItem& it, const LocalLight* const* near, int count);
  void submit(const DrawItem& it, const MeshProgram& p);
  MeshProgram& litProgram(bool shadowed, bool flat, bool fogged, int directionalCount, int localVariant);
  void use(MeshProgram& p);
  void drawParticles(const ParticleSystem& ps, const Camera& cam, const Mat4& cameraViewProj);
  void drawScreen(const DrawList2D& a, const DrawList2D& b, Vec2 size);
  // Uploads the first sprites * corners vertices of spriteScratch, with indices for that many
  // quads (4 corners, in spriteVao) or octagons (8, in discVao); leaves that vertex array bound.
  void uploadSprites(size_t sprites, int corners = 4);
  void sweep();
};

GlRenderer::Impl::Impl()
    : shadow{gl::linkProgram("shadow", gl::kShadowVertex, gl::kShadowFragment)},
      sky{gl::linkProgram("sky", gl::kSkyVertex, gl::kSkyFragment)},
      sprite{gl::linkProgram("sprite", gl::kSpriteVertex, gl::kSpriteFragment, "#define ROUND 0\n")},
      disc{gl::linkProgram("sprite", gl::kSpriteVertex, gl::kSpriteFragment, "#define ROUND 1\n")} {
  linkMeshProgram(unlit, "unlit", gl::kMeshUnlitVertex, gl::kMeshUnlitFragment, "#define FOG 0\n", "");
  linkMeshProgram(unlitFog, "unlit", gl::kMeshUnlitVertex, gl::kMeshUnlitFragment, "#define FOG 1\n", "");
  unlitFog.fog = true;
  shadow.matrix = loc(shadow.program, "uMatrix");
  sky.right = loc(sky.program, "uRight");
  sky.up = loc(sky.program, "uUp");
  sky.forward = loc(sky.program, "uForward");
  sky.zenith = loc(sky.program, "uZenith");
  sky.horizon = loc(sky.program, "uHorizon");
  sky.ground = loc(sky.program, "uGround");
  sprite.matrix = loc(sprite.program, "uMatrix");
  sprite.texture = loc(sprite.program, "uTexture");
  disc.matrix = loc(disc.program, "uMatrix");

  glUseProgram(sprite.program.id());
  glUniform1i(sprite.texture, 0);
  glUseProgram(0);

  emptyVao = gl::VertexArray::make();
  spriteVao = gl::VertexArray::make();
  spriteVertices = gl::Buffer::make();
  quadIndices = gl::Buffer::make();
  discVao = gl::VertexArray::make();
  discIndices = gl::Buffer::make();
  for (auto [vao, indices] : {std::pair{&spriteVao, &quadIndices}, std::pair{&discVao, &discIndices}}) {
    glBindVertexArray(vao->id());
    glBindBuffer(GL_ARRAY_BUFFER, spriteVertices.id());
    glEnableVertexAttribArray(gl::kPosition);
    glVertexAttribPointer(gl::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), nullptr);
    glEnableVertexAttribArray(gl::kUv);
    glVertexAttribPointer(gl::kUv, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, u)));
    glEnableVertexAttribArray(gl::kColor);
    glVertexAttribPointer(gl::kColor, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, r)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->id());
  }
  glBindVertexArray(0);

  white = gl::Texture::make();
  const uint8_t px[4] = {255, 255, 255, 255};
  glBindTexture(GL_TEXTURE_2D, white.id());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glBindTexture(GL_TEXTURE_2D, 0);

  repeatSampler = gl::Sampler::make();
  glSamplerParameteri(repeatSampler.id(), GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glSamplerParameteri(repeatSampler.id(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(repeatSampler.id(), GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(repeatSampler.id(), GL_TEXTURE_WRAP_T, GL_REPEAT);
  clampSampler = gl::Sampler::make();
  glSamplerParameteri(clampSampler.id(), GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(clampSampler.id(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(clampSampler.id(), GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(clampSampler.id(), GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);

  cameras.reserve(8);
  items.reserve(1024);
  particles.reserve(16);
  directional.reserve(8);
  locals.reserve(16);
  opaque.reserve(1024);
  transparent.reserve(256);
  casters.reserve(1024);
  stillDrawn.reserve(1024);
  stillWanted.reserve(1024);
  casterTracks.reserve(2048);
}

MeshGpu* GlRenderer::Impl::meshFor(const std::shared_ptr<Mesh>& m) {
  auto it = meshes.find(m.get());
  if (it != meshes.end() && it->second.owner.expired()) {
    meshes.erase(it);  // the address belongs to a new mesh now
    it = meshes.end();
  }
  bool fresh = it == meshes.end();
  if (fresh) {
    it = meshes.emplace(m.get(), MeshGpu{}).first;
    it->second.owner = m;
  }
  MeshGpu& g = it->second;
  if (!fresh && g.version == m->version()) return g.indexCount > 0 ? &g : nullptr;

  g.version = m->version();
  g.indexCount = 0;
  const Mesh& src = *m;
  const size_t n = src.vertexCount();
  bool inRange = src.indices.size() % 3 == 0;
  for (uint32_t i : src.indices) inRange = inRange && i < n;
  if (!inRange || src.indices.empty()) return nullptr;

  meshScratch.resize(n * 9);
  Bounds b{src.positions[0], src.positions[0]};
  const Vec3 firstNormal = (src.normals.empty() ? Vec3::up() : src.normals[0]).normalized();
  g.flat = firstNormal.sqrMagnitude() > 0.5f;
  for (size_t i = 0; i < n; ++i) {
    const Vec3 p = src.positions[i];
    const Vec3 nn = i < src.normals.size() ? src.normals[i] : Vec3::up();
    g.flat = g.flat && Vec3::dot(nn.normalized(), firstNormal) > 0.9999f;
    const Vec2 uv = i < src.uvs.size() ? src.uvs[i] : Vec2{};
    float* v = &meshScratch[i * 9];
    v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = nn.x, v[4] = nn.y, v[5] = nn.z, v[6] = uv.x, v[7] = uv.y;
    v[8] = i < src.occlusion.size() ? src.occlusion[i] : 1.0f;
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
  }
  g.center = b.center();
  g.halfSize = b.max - b.center();
  g.radius = g.halfSize.magnitude();
  g.planar = g.flat;
  g.planePoint = src.positions[0];
  g.planeNormal = firstNormal;
  const float planeTolerance = 1e-4f * (1.0f + g.radius);
  for (size_t i = 1; i < n && g.planar; ++i)
    g.planar = std::fabs(Vec3::dot(src.positions[i] - g.planePoint, firstNormal)) <= planeTolerance;
  g.fillsOutline = g.planar && fillsRectangle(src, firstNormal, g.outline);

  if (!g.vao) {
    g.vao = gl::VertexArray::make();
    g.vertices = gl::Buffer::make();
    g.indices = gl::Buffer::make();
    glBindVertexArray(g.vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices.id());
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(gl::kPosition);
    glVertexAttribPointer(gl::kPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(gl::kNormal);
    glVertexAttribPointer(gl::kNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(gl::kUv);
    glVertexAttribPointer(gl::kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(gl::kColor);  // the baked occlusion
    glVertexAttribPointer(gl::kColor, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(8 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices.id());
  } else {
    glBindVertexArray(g.vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices.id());
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(meshScratch.size() * sizeof(float)), meshScratch.data(),
               GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(src.indices.size() * sizeof(uint32_t)),
               src.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(src.indices.size());
  ++stats->meshUploads;
  return &g;
}

#ifndef __EMSCRIPTEN__
namespace {
// Which channel of the bound texture each sampled channel reads; one call per channel, as
// GLES 3.0 has no four-at-once form.
void swizzle(GLint r, GLint g, GLint b, GLint a) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, r);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, g);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, b);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, a);
}
}  // namespace
#endif

GLuint GlRenderer::Impl::textureFor(const Texture* t, const std::shared_ptr<Texture>* owner, bool mipmapped) {
  if (!t || !t->hasPixels() || t->width <= 0 || t->height <= 0) return white.id();
  auto it = textures.find(t);
  if (it != textures.end() && it->second.owned && it->second.owner.expired()) {
    textures.erase(it);
    it = textures.end();
  }
  bool fresh = it == textures.end();
  if (fresh) it = textures.emplace(t, TextureGpu{}).first;
  TextureGpu& g = it->second;
  g.lastUsed = frame;
  if (owner && !g.owned) {
    g.owner = *owner;
    g.owned = true;
  }
  const bool sameShape = !fresh && g.width == t->width && g.height == t->height && g.format == t->format();
  if (sameShape && g.version == t->version() && g.name == t->name) {
    if (mipmapped && !g.mipmapped) {  // drawn on a 3D surface for the first time
      glBindTexture(GL_TEXTURE_2D, g.texture.id());
      glGenerateMipmap(GL_TEXTURE_2D);
      g.mipmapped = true;
    }
    return g.texture.id();
  }

  if (!g.texture) g.texture = gl::Texture::make();
  glBindTexture(GL_TEXTURE_2D, g.texture.id());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const uint8_t* px = t->rgba().data();  // a texture painted on need is painted here
  GLenum internal = GL_RGBA8, layout = GL_RGBA;
  if (t->format() == Texture::Format::Coverage) {
#ifdef __EMSCRIPTEN__
    // WebGL 2 has no texture swizzle: the coverage goes up as white RGBA, kept only for the upload.
    coverageScratch.resize(t->pixels.size() * 4);
    for (size_t i = 0; i < t->pixels.size(); ++i) {
      uint8_t* o = &coverageScratch[i * 4];
      o[0] = o[1] = o[2] = 255;
      o[3] = t->pixels[i];
    }
    px = coverageScratch.data();
#else
    // One byte a texel in the driver too; the swizzle has the shaders sample (1, 1, 1, coverage),
    // exactly what the white RGBA page gave them.
    internal = GL_R8;
    layout = GL_RED;
    if (!sameShape) swizzle(GL_ONE, GL_ONE, GL_ONE, GL_RED);
#endif
  }
#ifndef __EMSCRIPTEN__
  // An entry whose texture was a coverage one (another texture at the same address) reads its
  // channels straight again.
  else if (!sameShape && !fresh && g.format == Texture::Format::Coverage)
    swizzle(GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA);
#endif
  if (sameShape)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width, t->height, layout, GL_UNSIGNED_BYTE, px);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, internal, t->width, t->height, 0, layout, GL_UNSIGNED_BYTE, px);
  g.mipmapped = mipmapped || g.mipmapped;
  if (g.mipmapped) glGenerateMipmap(GL_TEXTURE_2D);
  // The driver has its copy: a texture that can paint itself again lets its pixels go. Only
  // while its entry lives with it, so that a frame does not paint it again.
  if (g.owned) t->releasePixels();
  g.width = t->width;
  g.height = t->height;
  g.format = t->format();
  g.version = t->version();
  if (g.name != t->name) g.name = t->name;
  ++stats->textureUploads;
  return g.texture.id();
}

void GlRenderer::Impl::visit(GameObject& o) {
  if (!o.activeInHierarchy() || o.destroyed()) return;
  for (const auto& c : o.components()) {
    Component* comp = c.get();
    if (!comp->enabled()) continue;
    if (auto* mr = dynamic_cast<MeshRenderer*>(comp)) {
      if (!mr->mesh() || !mr->material()) continue;
      // A blended surface at no opacity adds nothing to any pixel (an object the chase camera
      // faded out entirely, a tree round the lens): it costs its whole screen area for nothing.
      const Look look = lookOf(mr->material()->shader);
      const bool shown = !blended(look) || mr->material()->color.a > 0;
      // A renderer met as an opaque caster that turns transparent with the same mesh is one the
      // chase camera fades on its way: it goes on casting (even faded out entirely), so its
      // shadow does not vanish while the camera passes it.
      const auto track = look == Look::Transparent && mr->castShadows ? casterTracks.find(mr) : casterTracks.end();
      if (!shown && track == casterTracks.end()) continue;
      MeshGpu* g = meshFor(mr->mesh());
      if (!g) continue;
      const bool fadedCaster = track != casterTracks.end() && track->second.mesh == g;
      if (!shown && !fadedCaster) continue;
      DrawItem it;
      it.source = mr;
      it.material = mr->material().get();
      it.texture = &mr->material()->mainTexture;
      it.mesh = g;
      it.model = o.transform().localToWorldMatrix();
      const float* m = it.model.m;
      const Vec3 a{m[0], m[1], m[2]}, b{m[4], m[5], m[6]}, cc{m[8], m[9], m[10]};
      // The cofactor matrix turns normals like the inverse transpose, up to a scale the
      // shader normalises away; its sign follows the determinant.
      const Vec3 bc = Vec3::cross(b, cc), ca = Vec3::cross(cc, a), ab = Vec3::cross(a, b);
      const float det = Vec3::dot(a, bc);
      const float s = det < 0 ? -1.0f : 1.0f;
      it.normalMatrix = {bc.x * s, bc.y * s, bc.z * s, ca.x * s, ca.y * s, ca.z * s, ab.x * s, ab.y * s, ab.z * s};
      it.mirrored = det < 0;
      it.look = look;
      it.layer = o.layer();
      it.center = it.model.transformPoint(g->center);
      it.radius = g->radius * maxScale(it.model);
      const Vec3 h = g->halfSize;
      it.halfSize = {std::fabs(m[0]) * h.x + std::fabs(m[4]) * h.y + std::fabs(m[8]) * h.z,
                     std::fabs(m[1]) * h.x + std::fabs(m[5]) * h.y + std::fabs(m[9]) * h.z,
                     std::fabs(m[2]) * h.x + std::fabs(m[6]) * h.y + std::fabs(m[10]) * h.z};
      it.casts = mr->castShadows && (!blended(it.look) || fadedCaster);
      it.shown = shown;
      it.receives = mr->receiveShadows && it.look == Look::Standard;
      it.flat = g->flat && it.radius >= kFlatLitRadius;
      items.push_back(it);
    } else if (auto* cam = dynamic_cast<Camera*>(comp)) {
      // A camera of a screen that is not up shows nothing.
      if (!cam->screen || (cam->screen->activeInHierarchy() && !cam->screen->destroyed())) cameras.push_back(cam);
    } else if (auto* light = dynamic_cast<Light*>(comp)) {
      if (light->intensity <= 0) continue;
      if (light->type == Light::Type::Directional) {
        directional.push_back(light);
      } else if (light->range > 0) {
        float cosHalf = light->type == Light::Type::Spot ? std::cos(light->spotAngle * 0.5f * kDeg2Rad) : -2.0f;
        locals.push_back({light->transform().position(), scaled(light->color, light->intensity), light->range,
                          light->direction(), cosHalf});
      }
    } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
      if (ps->particleCount() > 0) particles.push_back(ps);
    } else if (auto* air = dynamic_cast<Atmosphere*>(comp)) {
      if (!atmosphere) atmosphere = air;
    } else if (auto* shell = dynamic_cast<SkyShell*>(comp)) {
      shells.push_back(shell);
    }
  }
  for (const auto& child : o.children()) visit(*child);
}

void GlRenderer::Impl::gather(Engine& engine) {
  cameras.clear();
  items.clear();
  particles.clear();
  directional.clear();
  locals.clear();
  shells.clear();
  atmosphere = nullptr;
  for (Scene* s : {engine.activeScene(), &engine.persistentScene()})
    if (s)
      for (const auto& root : s->roots()) visit(*root);
  // Few cameras: an insertion sort keeps equal depths in scene order without a buffer.
  for (size_t i = 1; i < cameras.size(); ++i)
    for (size_t j = i; j > 0 && cameras[j]->depth < cameras[j - 1]->depth; --j) std::swap(cameras[j], cameras[j - 1]);
}

// A sky shell this camera shows, upright and unscaled, round every ray of its picture: the
// gradient would fill no pixel the shell and its floor do not draw over.
bool GlRenderer::Impl::skyHidden(const Camera& cam) const {
  const Vec3 eye = cam.transform().position();
  for (const SkyShell* s : shells) {
    const Transform& t = s->transform();
    if (!(cam.cullingMask & (1 << (s->gameObject().layer() & 31)))) continue;
    if ((t.lossyScale() - Vec3::one()).sqrMagnitude() > 1e-8f || t.up().y < 1 - 1e-6f) continue;
    if (SkyShell::covers(t.position(), s->radius, s->rimHeight, s->floorHeight, s->floorHalfSize, eye,
                         cam.nearClipPlane, cam.farClipPlane))
      return true;
  }
  return false;
}

void GlRenderer::Impl::drawSky(const Camera& cam, Color sceneAmbient) {
  const Color bg = cam.backgroundColor;
  const float lum = clamp01(0.299f * sceneAmbient.r + 0.587f * sceneAmbient.g + 0.114f * sceneAmbient.b);
  // The ambient light dims the sky with the scene (night), but never to black.
  const float light = 0.35f + 0.65f * lum;
  const Vec3 zenith{bg.r * light, bg.g * light, bg.b * light};
  Vec3 horizon = Vec3{bg.r + (1 - bg.r) * 0.45f, bg.g + (1 - bg.g) * 0.45f, bg.b + (1 - bg.b) * 0.45f} * light;
  Vec3 ground = horizon * 0.55f;
  // In fog the horizon and all below it are the fog's colour, so fogged ground meets the sky
  // without a seam.
  if (fog) horizon = ground = fogColor;
  const float ty = std::tan(cam.fieldOfView * 0.5f * kDeg2Rad);
  const float tx = ty * cam.aspect();
  const Quat r = cam.transform().rotation();
  const Vec3 right = r * Vec3::right() * tx, up = r * Vec3::up() * ty, fwd = r * Vec3::forward();

  glUseProgram(sky.program.id());
  glUniform3f(sky.right, right.x, right.y, right.z);
  glUniform3f(sky.up, up.x, up.y, up.z);
  glUniform3f(sky.forward, fwd.x, fwd.y, fwd.z);
  glUniform3f(sky.zenith, zenith.x, zenith.y, zenith.z);
  glUniform3f(sky.horizon, horizon.x, horizon.y, horizon.z);
  glUniform3f(sky.ground, ground.x, ground.y, ground.z);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);  // at the far plane, behind everything already drawn
  glBindVertexArray(emptyVao.id());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats->drawCalls;
  ++stats->triangles;
}

MeshProgram& GlRenderer::Impl::litProgram(bool shadowed, bool flat, bool fogged, int directionalCount,
                                          int localVariant) {
  const int index =
      ((((shadowed ? 1 : 0) * 2 + (flat ? 1 : 0)) * 2 + (fogged ? 1 : 0)) * (gl::kMaxDirectionalLights + 1) +
       directionalCount) *
          kLocalVariants +
      localVariant;
  std::unique_ptr<MeshProgram>& slot = lit[static_cast<size_t>(index)];
  if (slot) return *slot;
  char defines[160];
  std::snprintf(defines, sizeof defines,
                "#define SHADOW %d\n#define FLAT %d\n#define FOG %d\n#define DIRECTIONAL %d\n#define LOCAL %d\n",
                shadowed ? 1 : 0, flat ? 1 : 0, fogged ? 1 : 0, directionalCount, kLocalSlotCounts[localVariant]);
  slot = std::make_unique<MeshProgram>();
  MeshProgram& p = *slot;
  linkMeshProgram(p, "lit", gl::kMeshVertex, gl::kMeshFragment, defines, gl::kLitCommon);
  p.lit = true;
  p.shadow = shadowed;
  p.fog = fogged;
  boundProgram = p.program.id();
  return p;
}

// Binds a mesh program and, the first time it serves this camera, gives it the camera's view,
// ambient light, directional lights and shadow.
void GlRenderer::Impl::use(MeshProgram& p) {
  if (boundProgram != p.program.id()) {
    glUseProgram(p.program.id());
    boundProgram = p.program.id();
  }
  if (p.cameraStamp == cameraStamp) return;
  p.cameraStamp = cameraStamp;
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj.m);
  glUniform3f(p.cameraPos, cameraPos.x, cameraPos.y, cameraPos.z);
  if (p.fog) {
    glUniform3f(p.fogColor, fogColor.x, fogColor.y, fogColor.z);
    glUniform1f(p.fogFactor, fogFactor);
  }
  if (!p.lit) return;
  glUniform3f(p.skyAmbient, skyAmbient.x, skyAmbient.y, skyAmbient.z);
  glUniform3f(p.groundAmbient, groundAmbient.x, groundAmbient.y, groundAmbient.z);
  glUniform1f(p.exposure, exposure);
  float dir[3 * gl::kMaxDirectionalLights], col[3 * gl::kMaxDirectionalLights];
  const int n = static_cast<int>(std::min<size_t>(directional.size(), gl::kMaxDirectionalLights));
  for (int i = 0; i < n; ++i) {
    const Vec3 toLight = -directional[i]->direction();
    const Color c = scaled(directional[i]->color, directional[i]->intensity);
    dir[3 * i] = toLight.x, dir[3 * i + 1] = toLight.y, dir[3 * i + 2] = toLight.z;
    col[3 * i] = c.r, col[3 * i + 1] = c.g, col[3 * i + 2] = c.b;
  }
  if (n > 0) {
    glUniform3fv(p.directionalToLight, n, dir);
    glUniform3fv(p.directionalColor, n, col);
  }
  if (p.shadow) {
    glUniform1i(p.shadowLight, shadowLight);
    glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, shadowMatrix.m);
    glUniform3f(p.shadowToLight, shadowToLight.x, shadowToLight.y, shadowToLight.z);
    glUniform1f(p.shadowNormalOffset, shadowTexelMetres * kShadowNormalTexels);
    glUniform1f(p.shadowTexel, 1.0f / static_cast<float>(shadowSize));
    glUniform2f(p.shadowFade, shadowFadeEnd * 0.8f, shadowFadeEnd);
  }
}

void GlRenderer::Impl::drawItem(const DrawItem& it, const PixelRect& clip) {
  const Material& mat = *it.material;
  const bool lighted = !floor && (it.look == Look::Standard || it.look == Look::Transparent);
  const PixelRect whole{0, 0, static_cast<int>(screen.x), static_cast<int>(screen.y)};
  if (clip.empty()) return;
  auto within = [&](const PixelRect& r, auto&& draw) {
    if (r.empty()) return;
    const bool scissor = r.x0 > 0 || r.y0 > 0 || r.x1 < whole.x1 || r.y1 < whole.y1;
    if (scissor) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    }
    draw();
    if (scissor) glDisable(GL_SCISSOR_TEST);
  };
  if (!lighted) {
    MeshProgram& program = fog && mat.fog ? unlitFog : unlit;
    within(clip, [&] {
      use(program);
      submit(it, program);
    });
    return;
  }
  // The nearest local lights that reach the object: its bounding sphere is within a light's
  // range and, for a spot, not wholly outside its cone.
  std::array<const LocalLight*, gl::kMaxLocalLights> near{};
  std::array<float, gl::kMaxLocalLights> nearDist{};
  int count = 0;
  for (const LocalLight& l : locals) {
    const Vec3 toObject = it.center - l.position;
    const float centreDist = toObject.magnitude();
    const float d = centreDist - it.radius;
    if (d >= l.range) continue;
    if (l.cosHalf > 0 && centreDist > it.radius) {
      const float along = Vec3::dot(toObject, l.direction);
      const float across = std::sqrt(std::max(0.0f, centreDist * centreDist - along * along));
      const float sinHalf = std::sqrt(std::max(0.0f, 1.0f - l.cosHalf * l.cosHalf));
      if (across * l.cosHalf - along * sinHalf > it.radius) continue;  // the sphere is outside the cone
    }
    int slot = count < gl::kMaxLocalLights ? count++ : gl::kMaxLocalLights;
    if (slot == gl::kMaxLocalLights) {
      if (d >= nearDist[gl::kMaxLocalLights - 1]) continue;
      slot = gl::kMaxLocalLights - 1;
    }
    for (; slot > 0 && nearDist[slot - 1] > d; --slot) {
      near[slot] = near[slot - 1];
      nearDist[slot] = nearDist[slot - 1];
    }
    near[slot] = &l;
    nearDist[slot] = d;
  }
  if (count == 0 || !it.flat || !it.mesh->planar) {
    within(clip, [&] { drawLit(it, near.data(), count); });
    return;
  }
  // A large plane (the ground) fills much of the picture, and its local lights (headlights,
  // lamps) reach only a little of it: the local-light variant runs only in the rectangle of
  // pixels where their reach cuts the plane, the rest of the plane draws without them. Lights
  // that reach none of it are dropped.
  const float* nm = it.normalMatrix.data();
  const Vec3 ln = it.mesh->planeNormal;
  const Vec3 normal =
      Vec3{nm[0] * ln.x + nm[3] * ln.y + nm[6] * ln.z, nm[1] * ln.x + nm[4] * ln.y + nm[7] * ln.z,
           nm[2] * ln.x + nm[5] * ln.y + nm[8] * ln.z}
          .normalized();
  const Vec3 point = it.model.transformPoint(it.mesh->planePoint);
  PixelRect reach;
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const PixelRect r = reachOnPlane(*near[i], point, normal, viewProj, whole).cut(clip);
    if (r.empty()) continue;
    reach = reach.empty() ? r : reach.unite(r);
    near[kept++] = near[i];
  }
  if (kept == 0 || reach.area() * 10 >= clip.area() * 9) {
    within(clip, [&] { drawLit(it, near.data(), kept); });
    return;
  }
  stats->localLitPlanePixels += reach.area();
  // The reached rectangle with the lights, then the bands of the clip round it without them.
  const PixelRect bands[4] = {{clip.x0, clip.y0, clip.x1, reach.y0},
                              {clip.x0, reach.y1, clip.x1, clip.y1},
                              {clip.x0, reach.y0, reach.x0, reach.y1},
                              {reach.x1, reach.y0, clip.x1, reach.y1}};
  glEnable(GL_SCISSOR_TEST);
  glScissor(reach.x0, reach.y0, reach.x1 - reach.x0, reach.y1 - reach.y0);
  drawLit(it, near.data(), kept);
  for (const PixelRect& band : bands) {
    if (band.empty()) continue;
    glScissor(band.x0, band.y0, band.x1 - band.x0, band.y1 - band.y0);
    drawLit(it, near.data(), 0);
  }
  glDisable(GL_SCISSOR_TEST);
}

// The pixels of a large plane that an opaque plane in front of it hides wholly: the largest
// rectangle inside the picture of a plane that tiles its outline, drawn in this camera, parallel
// to it, between it and the eye, and facing the eye. The driver shades every fragment it
// rasterises, hidden or not, once the picture is multisampled, so those pixels are left out.
PixelRect GlRenderer::Impl::coveredPixels(const DrawItem& it) const {
  PixelRect best;
  if (!it.mesh->planar) return best;
  auto worldNormal = [](const DrawItem& d) {
    const float* nm = d.normalMatrix.data();
    const Vec3 ln = d.mesh->planeNormal;
    return Vec3{nm[0] * ln.x + nm[3] * ln.y + nm[6] * ln.z, nm[1] * ln.x + nm[4] * ln.y + nm[7] * ln.z,
                nm[2] * ln.x + nm[5] * ln.y + nm[8] * ln.z}
        .normalized();
  };
  const Vec3 normal = worldNormal(it);
  const Vec3 point = it.model.transformPoint(it.mesh->planePoint);
  const PixelRect whole{0, 0, static_cast<int>(screen.x), static_cast<int>(screen.y)};
  for (const SortEntry& e : opaque) {
    const DrawItem& cover = items[static_cast<size_t>(e.index)];
    if (&cover == &it || !cover.flat || !cover.mesh->fillsOutline) continue;
    const Vec3 n = worldNormal(cover);
    if (Vec3::dot(n, normal) < 0.9999f) continue;
    const Vec3 at = cover.model.transformPoint(cover.mesh->planePoint);
    // In front of the plane, and the eye in front of it: every ray through it meets it first.
    if (!(Vec3::dot(at - point, normal) > 0) || !(Vec3::dot(cameraPos - at, n) > 0)) continue;
    // Its outline in clip space, cut at the near plane.
    const float* m = viewProj.m;
    struct Clip {
      float x, y, z, w;
    };
    Clip c[4];
    for (int k = 0; k < 4; ++k) {
      const Vec3 p = cover.model.transformPoint(cover.mesh->outline[static_cast<size_t>(k)]);
      c[k] = {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
              m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14], m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]};
    }
    Vec2 poly[8];
    int n2 = 0;
    for (int k = 0; k < 4; ++k) {
      const Clip a = c[k], b = c[(k + 1) % 4];
      const float sa = a.z + a.w, sb = b.z + b.w;
      auto add = [&](const Clip& q) {
        poly[n2++] = {(q.x / q.w * 0.5f + 0.5f) * screen.x, (q.y / q.w * 0.5f + 0.5f) * screen.y};
      };
      if (sa >= 0 && a.w > 0) add(a);
      if ((sa < 0) != (sb < 0)) {
        const float t = sa / (sa - sb);
        const Clip q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        if (q.w > 0) add(q);
      }
    }
    const PixelRect r = insideConvex(poly, n2, whole);
    if (r.area() > best.area()) best = r;
  }
  return best;
}

void GlRenderer::Impl::drawPlane(const DrawItem& it) {
  const PixelRect whole{0, 0, static_cast<int>(screen.x), static_cast<int>(screen.y)};
  const PixelRect hole = coveredPixels(it);
  // Small holes are not worth the extra draws.
  if (hole.area() * 50 < whole.area()) {
    drawItem(it, whole);
    return;
  }
  stats->hiddenPlanePixels += hole.area();
  const PixelRect bands[4] = {{0, 0, whole.x1, hole.y0},
                              {0, hole.y1, whole.x1, whole.y1},
                              {0, hole.y0, hole.x0, hole.y1},
                              {hole.x1, hole.y0, whole.x1, hole.y1}};
  for (const PixelRect& band : bands) drawItem(it, band);
}

// One lit draw of the item with these local lights (the nearest first).
void GlRenderer::Impl::drawLit(const DrawItem& it, const LocalLight* const* near, int count) {
  const Material& mat = *it.material;
  const int directionalCount = static_cast<int>(std::min<size_t>(directional.size(), gl::kMaxDirectionalLights));
  // Local lights take the variant with the fewest slots that hold them, unused ones empty (no
  // range): three slot counts keep the driver's compiles (and hitches) few.
  const int localVariant = count == 0 ? 0 : count <= kLocalSlotCounts[1] ? 1 : 2;
  const int slots = kLocalSlotCounts[localVariant];
  MeshProgram& program = litProgram(shadowActive && it.receives, it.flat, fog, directionalCount, localVariant);
  use(program);
  if (program.shadow) ++stats->shadowLookups;
  // The material's smoothness as a Blinn-Phong exponent and highlight strength.
  const float smooth = clamp01(mat.smoothness);
  glUniform1f(program.shininess, std::exp2(1.0f + 10.0f * smooth));
  glUniform1f(program.specular, smooth * smooth);
  glUniformMatrix3fv(program.normalMatrix, 1, GL_FALSE, it.normalMatrix.data());
  float pos[3 * gl::kMaxLocalLights] = {}, col[3 * gl::kMaxLocalLights] = {}, range[gl::kMaxLocalLights] = {},
                spot[4 * gl::kMaxLocalLights] = {};
  for (int i = 0; i < count; ++i) {
    const LocalLight& l = *near[i];
    pos[3 * i] = l.position.x, pos[3 * i + 1] = l.position.y, pos[3 * i + 2] = l.position.z;
    col[3 * i] = l.color.r, col[3 * i + 1] = l.color.g, col[3 * i + 2] = l.color.b;
    range[i] = l.range;
    spot[4 * i] = l.direction.x, spot[4 * i + 1] = l.direction.y, spot[4 * i + 2] = l.direction.z;
    spot[4 * i + 3] = l.cosHalf;
  }
  if (slots > 0) {
    glUniform3fv(program.localPosition, slots, pos);
    glUniform3fv(program.localColor, slots, col);
    glUniform1fv(program.localRange, slots, range);
    glUniform4fv(program.localSpot, slots, spot);
  }
  submit(it, program);
}

// The item's own uniforms, texture and mesh, and the draw.
void GlRenderer::Impl::submit(const DrawItem& it, const MeshProgram& p) {
  const Material& mat = *it.material;
  glUniformMatrix4fv(p.model, 1, GL_FALSE, it.model.m);
  glUniform4f(p.uvTransform, mat.mainTextureScale.x, mat.mainTextureScale.y, mat.mainTextureOffset.x,
              mat.mainTextureOffset.y);
  glUniform4f(p.color, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
  glUniform3f(p.emission, mat.emission.r, mat.emission.g, mat.emission.b);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textureFor(mat.mainTexture.get(), it.texture, true));
  glFrontFace(it.mirrored ? GL_CCW : GL_CW);
  glBindVertexArray(it.mesh->vao.id());
  glDrawElements(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
  ++stats->drawCalls;
  stats->triangles += it.mesh->indexCount / 3;
}

void GlRenderer::Impl::uploadSprites(size_t sprites, int corners) {
  const bool octagons = corners == 8;
  size_t& capacity = octagons ? discIndexCapacity : quadIndexCapacity;
  const GLuint vao = octagons ? discVao.id() : spriteVao.id();
  if (sprites > capacity) {
    capacity = std::max(sprites, capacity * 2);
    // A quad is two triangles; an octagon a fan of six from its first corner.
    const size_t per = octagons ? 18 : 6;
    indexScratch.resize(capacity * per);
    for (size_t q = 0; q < capacity; ++q) {
      const uint32_t b = static_cast<uint32_t>(q * static_cast<size_t>(corners));
      uint32_t* i = &indexScratch[q * per];
      if (octagons) {
        for (uint32_t k = 1; k < 7; ++k, i += 3) i[0] = b, i[1] = b + k, i[2] = b + k + 1;
      } else {
        i[0] = b, i[1] = b + 1, i[2] = b + 2, i[3] = b, i[4] = b + 2, i[5] = b + 3;
      }
    }
    glBindVertexArray(vao);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexScratch.size() * sizeof(uint32_t)),
                 indexScratch.data(), GL_STATIC_DRAW);
  }
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVertices.id());
  const size_t bytes = sprites * static_cast<size_t>(corners) * sizeof(SpriteVertex);
  if (bytes > spriteVertexBytes) {
    spriteVertexBytes = std::max(bytes, spriteVertexBytes * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteVertexBytes), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), spriteScratch.data());
}

void GlRenderer::Impl::drawParticles(const ParticleSystem& ps, const Camera& cam, const Mat4& cameraViewProj) {
  const Quat r = cam.transform().rotation();
  const Vec3 camRight = r * Vec3::right(), camUp = r * Vec3::up(), fwd = r * Vec3::forward();
  const auto live = ps.particles();
  const Material* mat = ps.material.get();
  const Texture* tex = mat ? mat->mainTexture.get() : nullptr;
  const bool textured = tex && tex->hasPixels();
  const int corners = textured ? 4 : 8;
  const Vec3 camPos = cam.transform().position();
  // Pixels a metre spans one metre ahead of the camera.
  const float pixelsPerMetre =
      cam.pixelSize().y * 0.5f / std::tan(std::max(cam.fieldOfView, 1.0f) * 0.5f * kDeg2Rad);
  // Room for the whole pool at once, so a system filling up does not regrow the buffer.
  spriteScratch.reserve(static_cast<size_t>(std::max(ps.maxParticles, 0)) * 8);
  spriteScratch.resize(live.size() * static_cast<size_t>(corners));
  size_t n = 0;
  int triangles = 0;
  for (const Particle& p : live) {
    const float h = p.size * 0.5f;
    Vec3 across = camRight * h, along = camUp * h;
    // A fast particle stretches along its motion as seen on screen.
    const Vec3 v = p.velocity - fwd * Vec3::dot(p.velocity, fwd);
    const float speed = v.magnitude();
    // Only those the camera sees: weather fills a box round the camera, most of it out of view.
    const float reach = h + speed * kStreakSeconds;
    bool seen = true;
    for (const auto& f : frustum)
      if (f[0] * p.position.x + f[1] * p.position.y + f[2] * p.position.z + f[3] < -reach) {
        seen = false;
        break;
      }
    if (!seen) continue;
    if (speed * kStreakSeconds > p.size * 0.5f) {
      const Vec3 dir = v / speed;
      along = dir * (h + speed * kStreakSeconds * 0.5f);
      across = Vec3::cross(fwd, dir).normalized() * h;
    }
    const Color c = p.color;
    SpriteVertex* out = &spriteScratch[n * static_cast<size_t>(corners)];
    if (textured) {
      const Vec3 at[4] = {p.position - across - along, p.position - across + along, p.position + across + along,
                          p.position + across - along};
      const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      for (int k = 0; k < 4; ++k) out[k] = {at[k].x, at[k].y, at[k].z, uvs[k][0], uvs[k][1], c.r, c.g, c.b, c.a};
      triangles += 2;
    } else {
      // (x, y) in units of the half-sizes across and along; the texture coordinates keep the
      // square's (0..1 over it), so the disc is cut where it was.
      const float depth = Vec3::dot(p.position - camPos, fwd);
      const bool octagon = depth <= 0 || h * pixelsPerMetre >= kOctagonMinPixels * depth;
      const auto& shape = octagon ? kOctagon : kOctagonAsSquare;
      for (int k = 0; k < 8; ++k) {
        const float x = shape[k][0], y = shape[k][1];
        const Vec3 at = p.position + across * x + along * y;
        out[k] = {at.x, at.y, at.z, 0.5f + 0.5f * x, 0.5f + 0.5f * y, c.r, c.g, c.b, c.a};
      }
      triangles += octagon ? 6 : 2;
    }
    ++n;
  }
  if (n == 0) return;
  uploadSprites(n, corners);
  if (textured) {
    glUseProgram(sprite.program.id());
    glUniformMatrix4fv(sprite.matrix, 1, GL_FALSE, cameraViewProj.m);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textureFor(tex, &mat->mainTexture, false));
    glBindSampler(0, clampSampler.id());
  } else {
    glUseProgram(disc.program.id());
    glUniformMatrix4fv(disc.matrix, 1, GL_FALSE, cameraViewProj.m);
  }
  glDisable(GL_CULL_FACE);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * (textured ? 6 : 18)), GL_UNSIGNED_INT, nullptr);
  ++stats->drawCalls;
  stats->triangles += triangles;
}

bool GlRenderer::Impl::makeDepthMap(gl::Texture& map, gl::Framebuffer& fbo, int size) {
  if (!map) {
    map = gl::Texture::make();
    fbo = gl::Framebuffer::make();
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, map.id());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  // Filtered compares: each lookup blends the pass/fail of the four nearest texels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glActiveTexture(GL_TEXTURE0);

  GLint draw = 0, read = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo.id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.id(), 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);  // depth only
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
  if (!complete) {
    fbo.reset();
    map.reset();
  }
  return complete;
}

bool GlRenderer::Impl::prepareShadowMap(int size) {
  if (shadowMap && shadowSize == size) return true;
  if (size == shadowFailedSize) return false;
  stillValid = false;
  if (!makeDepthMap(shadowMap, shadowFbo, size)) {
    shadowFailedSize = size;
    shadowSize = 0;
    return false;
  }
  shadowSize = size;
  return true;
}

// Notes where the caster stands this picture; true when it moved in the last kStillPictures.
bool GlRenderer::Impl::moving(const DrawItem& it) {
  auto [entry, fresh] = casterTracks.try_emplace(it.source);
  CasterTrack& t = entry->second;
  if (!blended(it.look)) t.mesh = it.mesh;
  if (fresh) {
    t.model = it.model;
    t.movedAt = frame - kStillPictures;  // first met: taken as still (most things never move)
  } else if (std::memcmp(t.model.m, it.model.m, sizeof t.model.m) != 0) {
    t.model = it.model;
    t.movedAt = frame;
  }
  t.seenAt = frame;
  return frame - t.movedAt < kStillPictures;
}

void GlRenderer::Impl::drawShadow(const Camera& cam) {
  shadowActive = false;
  if (!shadowSettings->enabled || !(shadowSettings->distance > 0)) return;
  // The first directional light with shadows, among those the shader lights with.
  const int lights = static_cast<int>(std::min<size_t>(directional.size(), gl::kMaxDirectionalLights));
  int light = -1;
  for (int i = 0; i < lights && light < 0; ++i)
    if (directional[i]->shadows) light = i;
  if (light < 0) return;
  // The box round every receiver in view: shadows fall nowhere else.
  bool receivers = false;
  Vec3 lo{}, hi{};
  for (const SortEntry& e : opaque) {
    const DrawItem& it = items[e.index];
    if (!it.receives) continue;
    const Vec3 a = it.center - it.halfSize, b = it.center + it.halfSize;
    lo = receivers ? Vec3{std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)} : a;
    hi = receivers ? Vec3{std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)} : b;
    receivers = true;
  }
  if (!receivers) return;
  const Vec3 d = directional[light]->direction().normalized();
  if (d.sqrMagnitude() < 0.5f) return;

  // The sphere round the camera's view from its near plane out to the shadow distance. Its size
  // depends only on the lens, so turning the camera never rescales the map's texels.
  const float nearZ = std::max(cam.nearClipPlane, 0.01f);
  const float farZ = std::min(cam.farClipPlane, shadowSettings->distance);
  if (farZ <= nearZ) return;
  const float t = std::tan(cam.fieldOfView * 0.5f * kDeg2Rad);
  const float diag = t * t * (1.0f + cam.aspect() * cam.aspect());  // squared half-diagonal per metre of depth
  const float a2 = nearZ * nearZ * diag, b2 = farZ * farZ * diag;
  const float c = std::clamp((farZ * farZ + b2 - nearZ * nearZ - a2) / (2.0f * (farZ - nearZ)), nearZ, farZ);
  float radius = std::sqrt(std::max((farZ - c) * (farZ - c) + b2, (c - nearZ) * (c - nearZ) + a2));
  radius = std::ceil(radius * 16.0f) / 16.0f;
  const Vec3 centre = cam.transform().position() + cam.transform().forward() * c;

  // Light space: x and y across the light, z along it. The map's texels keep their size and
  // their places (whole texels from the light space's origin), and its middle moves in steps of
  // an eighth of the view's width of texels, the map reaching half a step further on each side:
  // the view stays inside it, shadow edges hold still, and the fit changes only at a step.
  const Vec3 ref = std::fabs(d.y) < 0.99f ? Vec3::up() : Vec3::forward();
  const Vec3 right = Vec3::cross(ref, d).normalized();
  const Vec3 up = Vec3::cross(d, right);
  const int viewTexels = wantedShadowSize();
  const int stepTexels = fitStepTexels(viewTexels);
  const int size = viewTexels + stepTexels;
  const float texel = 2.0f * radius / static_cast<float>(viewTexels);
  const float step = static_cast<float>(stepTexels) * texel;
  const float half = 0.5f * static_cast<float>(size) * texel;
  const float cx = std::round(Vec3::dot(right, centre) / step) * step;
  const float cy = std::round(Vec3::dot(up, centre) / step) * step;
  const float cz = std::round(Vec3::dot(d, centre) / step) * step;
  const float zFar = cz + half;
  const float zNear = cz - half - kShadowCasterReach;

  // Where a shadow can show: inside the camera's frustum with its far plane at the shadow's
  // distance, and inside the receivers' box (so not under the ground, where the frustum goes on).
  std::array<std::array<float, 4>, 12> where{};
  std::copy(frustum.begin(), frustum.end(), where.begin());
  const Vec3 fwd = cam.transform().forward();
  where[5] = {-fwd.x, -fwd.y, -fwd.z, Vec3::dot(fwd, cam.transform().position()) + farZ};
  where[6] = {1, 0, 0, -lo.x}, where[7] = {-1, 0, 0, hi.x};
  where[8] = {0, 1, 0, -lo.y}, where[9] = {0, -1, 0, hi.y};
  where[10] = {0, 0, 1, -lo.z}, where[11] = {0, 0, -1, hi.z};

  // Casters the camera may show whose bounds reach the map. Still ones all go into it, whichever
  // way the camera looks, so that the map holds while the camera turns. Moving ones
  // only when their shadow can show: some part of the caster's sphere swept along the light to
  // the map's far side lies within a radius of every plane above at once (a caster beside or
  // behind the view whose shadow falls away from it is left out).
  casters.clear();
  stillWanted.clear();
  PixelRect movingNow{size, size, 0, 0};
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawItem& it = items[i];
    if (!it.casts || !(cam.cullingMask & (1 << (it.layer & 31)))) continue;
    const float x = Vec3::dot(right, it.center) - cx, y = Vec3::dot(up, it.center) - cy;
    const float z = Vec3::dot(d, it.center);
    const float reach = half + it.radius;
    if (std::fabs(x) > reach || std::fabs(y) > reach || z - it.radius > zFar) continue;
    // The texels its square round the sphere covers, a texel more on each side for rounding.
    const float r = it.radius / texel + 1.0f, px = (x + half) / texel, py = (y + half) / texel;
    const PixelRect texels{static_cast<int>(std::floor(px - r)), static_cast<int>(std::floor(py - r)),
                           static_cast<int>(std::ceil(px + r)), static_cast<int>(std::ceil(py + r))};
    if (!moving(it)) {
      stillWanted.push_back({it.source, it.mesh, it.mesh->version, it.model, static_cast<int>(i), texels});
      continue;
    }
    // The stretch [t0, t1] of the sweep (metres along the light) within reach of every plane.
    float t0 = 0, t1 = std::max(0.0f, zFar - z);
    for (const auto& p : where) {
      const float at = p[0] * it.center.x + p[1] * it.center.y + p[2] * it.center.z + p[3] + it.radius;
      const float slope = p[0] * d.x + p[1] * d.y + p[2] * d.z;
      if (slope > 1e-6f)
        t0 = std::max(t0, -at / slope);
      else if (slope < -1e-6f)
        t1 = std::min(t1, -at / slope);
      else if (at < 0)
        t1 = -1;
      if (t0 > t1) break;
    }
    if (t0 > t1) continue;
    casters.push_back(static_cast<int>(i));
    movingNow = movingNow.unite(texels);
  }
  if (frame % kForgetCasterPictures == 0)
    for (auto track = casterTracks.begin(); track != casterTracks.end();)
      track = frame - track->second.seenAt > kForgetCasterPictures ? casterTracks.erase(track) : std::next(track);
  if (casters.empty() && stillWanted.empty()) return;
  if (!prepareShadowMap(size)) return;

  // World to the light's clip space (orthographic), then to map space for the lookups.
  Mat4 toClip;
  const float sxy = 1.0f / half, sz = 2.0f / (zFar - zNear);
  const Vec3 rows[3] = {right * sxy, up * sxy, d * sz};
  const float offsets[3] = {-cx * sxy, -cy * sxy, -zNear * sz - 1.0f};
  for (int r = 0; r < 3; ++r) {
    toClip.m[r] = rows[r].x, toClip.m[4 + r] = rows[r].y, toClip.m[8 + r] = rows[r].z, toClip.m[12 + r] = offsets[r];
    shadowMatrix.m[r] = rows[r].x * 0.5f, shadowMatrix.m[4 + r] = rows[r].y * 0.5f;
    shadowMatrix.m[8 + r] = rows[r].z * 0.5f, shadowMatrix.m[12 + r] = offsets[r] * 0.5f + 0.5f;
  }

  // The still casters are drawn again when the fit, the light or any still caster changed (one
  // moved, went, came or changed its mesh), else kept.
  const bool keep = shadowSettings->keepStill;
  bool redraw = !keep || !stillValid || std::memcmp(toClip.m, stillClip.m, sizeof toClip.m) != 0 ||
                stillWanted.size() != stillDrawn.size();
  for (size_t i = 0; !redraw && i < stillWanted.size(); ++i) {
    const StillCaster &a = stillWanted[i], &b = stillDrawn[i];
    redraw = a.source != b.source || a.mesh != b.mesh || a.version != b.version ||
             std::memcmp(a.model.m, b.model.m, sizeof a.model.m) != 0;
  }

  stats->shadowCasters += static_cast<int>(stillWanted.size() + casters.size());
  glViewport(0, 0, shadowSize, shadowSize);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);  // open meshes (planes, quads) cast from both sides
  glPolygonOffset(kShadowSlopeBias, kShadowUnitBias);
  glUseProgram(shadow.program.id());
  auto cast = [&](int item) {
    const DrawItem& it = items[static_cast<size_t>(item)];
    const Mat4 mvp = toClip * it.model;
    glUniformMatrix4fv(shadow.matrix, 1, GL_FALSE, mvp.m);
    glBindVertexArray(it.mesh->vao.id());
    glDrawElements(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats->drawCalls;
    ++stats->shadowDrawCalls;
    stats->triangles += it.mesh->indexCount / 3;
    stats->shadowTriangles += it.mesh->indexCount / 3;
  };
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo.id());
  glEnable(GL_POLYGON_OFFSET_FILL);
  const PixelRect all{0, 0, shadowSize, shadowSize};
  if (redraw) {
    glClear(GL_DEPTH_BUFFER_BIT);
    for (const StillCaster& still : stillWanted) cast(still.item);
    if (keep) {
      stillDrawn.swap(stillWanted);  // both keep their room: no allocation once warm
      stillClip = toClip;
      stillValid = true;
      ++stats->stillShadowRedraws;
    } else {
      stillValid = false;
    }
  } else if (const PixelRect again = movingTexels.cut(all); !again.empty()) {
    // Where the moving casters drew last picture: cleared and drawn again from the still casters
    // that reach it, the rest of the map kept as it is.
    glEnable(GL_SCISSOR_TEST);
    glScissor(again.x0, again.y0, again.x1 - again.x0, again.y1 - again.y0);
    glClear(GL_DEPTH_BUFFER_BIT);
    for (const StillCaster& still : stillWanted)
      if (!still.texels.cut(again).empty()) cast(still.item);
    glDisable(GL_SCISSOR_TEST);
  }
  movingTexels = movingNow;
  for (int i : casters) cast(i);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
  glViewport(0, 0, static_cast<GLsizei>(screen.x), static_cast<GLsizei>(screen.y));

  shadowActive = true;
  shadowLight = light;
  shadowToLight = -d;
  shadowTexelMetres = texel;
  shadowFadeEnd = farZ;
}

void GlRenderer::Impl::drawCamera(Engine& engine, const Camera& cam) {
  const Mat4 view = cam.viewMatrix();
  const Mat4 camViewProj = cam.projectionMatrix() * view;
  const Vec3 camPos = cam.transform().position();
  const Vec3 fwd = cam.transform().forward();
  const Scene* scene = engine.activeScene() ? engine.activeScene() : &engine.persistentScene();
  const Color camAmbient = scene->ambientLight;

  // Frustum planes straight from the clip matrix (rows 3 +- 0, 1, 2), normalised once so a
  // sphere's test is a dot product per plane.
  const float* m = camViewProj.m;
  for (int i = 0; i < 3; ++i)
    for (int s = 0; s < 2; ++s) {
      const float sign = s == 0 ? 1.0f : -1.0f;
      auto& p = frustum[i * 2 + s];
      for (int c = 0; c < 4; ++c) p[c] = m[c * 4 + 3] + sign * m[c * 4 + i];
      const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      if (len > 0)
        for (float& x : p) x /= len;
    }
  auto visible = [&](const DrawItem& it) {
    for (const auto& p : frustum)
      if (p[0] * it.center.x + p[1] * it.center.y + p[2] * it.center.z + p[3] < -it.radius) return false;
    return true;
  };

  opaque.clear();
  transparent.clear();
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawItem& it = items[i];
    if (!it.shown || !(cam.cullingMask & (1 << (it.layer & 31))) || !visible(it)) continue;
    const float depth = Vec3::dot(it.center - camPos, fwd);
    (blended(it.look) ? transparent : opaque).push_back({depth, static_cast<int>(i), it.flat});
  }
  for (size_t i = 0; i < particles.size(); ++i) {
    const ParticleSystem& ps = *particles[i];
    if (!(cam.cullingMask & (1 << (ps.gameObject().layer() & 31)))) continue;
    transparent.push_back({Vec3::dot(ps.transform().position() - camPos, fwd), -1 - static_cast<int>(i)});
  }
  // Opaques front to back (hidden pixels fail the depth test early), blended ones back to front.
  // The large planes (the ground and the lot's surface, most of the picture's pixels and its
  // dearest ones) go after everything standing on them, whatever their middle's depth: the
  // pixels the cars, hedges and houses hide are then never shaded.
  std::sort(opaque.begin(), opaque.end(), [](const SortEntry& a, const SortEntry& b) {
    if (a.under != b.under) return b.under;
    return a.depth != b.depth ? a.depth < b.depth : a.index < b.index;
  });
  std::sort(transparent.begin(), transparent.end(), [](const SortEntry& a, const SortEntry& b) {
    return a.depth != b.depth ? a.depth > b.depth : a.index < b.index;
  });

  if (floor)
    shadowActive = false;
  else
    drawShadow(cam);

  glDepthMask(GL_TRUE);
  switch (cam.clearFlags) {
    case Camera::ClearFlags::Skybox:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::ClearFlags::SolidColor:
      glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, cam.backgroundColor.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::ClearFlags::DepthOnly:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::ClearFlags::Nothing:
      break;
  }

  // What every mesh program takes from this camera, given to each when it first draws for it.
  ++cameraStamp;
  this->viewProj = camViewProj;
  cameraPos = camPos;
  const Color skyTint = atmosphere ? atmosphere->skyAmbient : Color::white();
  const Color groundTint = atmosphere ? atmosphere->groundAmbient : Color::white();
  skyAmbient = {camAmbient.r * skyTint.r, camAmbient.g * skyTint.g, camAmbient.b * skyTint.b};
  groundAmbient = {camAmbient.r * groundTint.r, camAmbient.g * groundTint.g, camAmbient.b * groundTint.b};
  exposure = atmosphere ? atmosphere->exposure : 1.0f;
  fog = !floor && atmosphere && atmosphere->fogDensity > 0;
  if (fog) {
    fogColor = {atmosphere->fogColor.r, atmosphere->fogColor.g, atmosphere->fogColor.b};
    fogFactor = atmosphere->fogDensity * atmosphere->fogDensity / std::log(2.0f);
  }
  boundProgram = 0;
  auto meshState = [&] {
    if (shadowActive) {
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, shadowMap.id());
      glActiveTexture(GL_TEXTURE0);
    }
    glBindSampler(0, repeatSampler.id());
    glEnable(GL_CULL_FACE);
  };

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  meshState();
  const PixelRect whole{0, 0, static_cast<int>(screen.x), static_cast<int>(screen.y)};
  for (const SortEntry& e : opaque) {
    const DrawItem& it = items[static_cast<size_t>(e.index)];
    if (it.flat)
      drawPlane(it);
    else
      drawItem(it, whole);
  }

  if (cam.clearFlags == Camera::ClearFlags::Skybox && !skyHidden(cam)) {
    drawSky(cam, camAmbient);
    boundProgram = 0;
  }

  if (transparent.empty()) return;
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  bool meshProgram = false;
  for (const SortEntry& e : transparent) {
    if (e.index >= 0) {
      if (!meshProgram) meshState();
      meshProgram = true;
      drawItem(items[e.index], whole);
    } else {
      drawParticles(*particles[-1 - e.index], cam, camViewProj);
      boundProgram = 0;
      meshProgram = false;
    }
  }
  glDepthMask(GL_TRUE);
}

void GlRenderer::Impl::drawScreen(const DrawList2D& a, const DrawList2D& b, Vec2 size) {
  const size_t total = a.quads().size() + b.quads().size();
  if (total == 0 || size.x <= 0 || size.y <= 0) return;
  spriteScratch.resize(total * 4);
  size_t n = 0;
  for (const DrawList2D* list : {&a, &b})
    for (const Quad2D& q : list->quads()) {
      for (int k = 0; k < 4; ++k)
        spriteScratch[n * 4 + k] = {q.corners[k].x, q.corners[k].y, 0,         q.uvs[k].x, q.uvs[k].y,
                                    q.color.r,      q.color.g,      q.color.b, q.color.a};
      ++n;
    }
  uploadSprites(total);

  // Pixels with the origin at the bottom-left to clip space.
  Mat4 toClip;
  toClip.m[0] = 2.0f / size.x;
  toClip.m[5] = 2.0f / size.y;
  toClip.m[12] = -1.0f;
  toClip.m[13] = -1.0f;
  glUseProgram(sprite.program.id());
  glUniformMatrix4fv(sprite.matrix, 1, GL_FALSE, toClip.m);
  glBindSampler(0, clampSampler.id());
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  // Runs of quads that share a texture go in one draw; the order of the lists is kept.
  size_t first = 0, i = 0;
  const Texture* runTexture = nullptr;
  auto flush = [&] {
    if (i == first) return;
    glBindTexture(GL_TEXTURE_2D, textureFor(runTexture, nullptr, false));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((i - first) * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(first * 6 * sizeof(uint32_t)));
    ++stats->drawCalls;
    stats->triangles += static_cast<int>((i - first) * 2);
    first = i;
  };
  for (const DrawList2D* list : {&a, &b})
    for (const Quad2D& q : list->quads()) {
      if (q.texture != runTexture) {
        flush();
        runTexture = q.texture;
      }
      ++i;
    }
  flush();
  glDepthMask(GL_TRUE);
}

void GlRenderer::Impl::sweep() {
  for (auto it = meshes.begin(); it != meshes.end();)
    it = it->second.owner.expired() ? meshes.erase(it) : std::next(it);
  for (auto it = textures.begin(); it != textures.end();) {
    const TextureGpu& g = it->second;
    const bool gone = g.owned ? g.owner.expired() : frame - g.lastUsed > kUnownedTextureFrames;
    it = gone ? textures.erase(it) : std::next(it);
  }
  stats->meshesResident = static_cast<int>(meshes.size());
  stats->litPrograms =
      static_cast<int>(std::count_if(lit.begin(), lit.end(), [](const auto& p) { return p != nullptr; }));
  stats->texturesResident = static_cast<int>(textures.size());
  ++frame;
}

GlRenderer::GlRenderer() {
  const int need = epoxy_is_desktop_gl() ? 33 : 30;
  if (epoxy_gl_version() < need)
    throw std::runtime_error("OpenGL 3.3 core or OpenGL ES 3.0 is needed, the context has version " +
                             std::to_string(epoxy_gl_version()));
  impl_ = std::make_unique<Impl>();
  impl_->stats = &stats_;
  impl_->shadowSettings = &shadowSettings_;
}

GlRenderer::~GlRenderer() = default;

void GlRenderer::onAttach(Engine& engine) { engine_ = &engine; }

namespace {
void startPicture(Vec2 screen) {
  glViewport(0, 0, static_cast<GLsizei>(screen.x), static_cast<GLsizei>(screen.y));
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glCullFace(GL_BACK);
}
}  // namespace

void GlRenderer::render() {
  stats_ = {};
  if (!engine_) return;
  const Vec2 screen = engine_->screenSize();
  startPicture(screen);
  Impl& d = *impl_;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &d.target);
  d.screen = screen;
  d.gather(*engine_);
  if (skipParticles) d.particles.clear();
  d.floor = floorPicture;
  // A camera whose clear overwrites every pixel (the sky or a solid colour over the whole
  // screen) hides all that the cameras before it drew: those do not draw at all.
  size_t first = 0;
  for (size_t i = 0; i < d.cameras.size(); ++i)
    if (d.cameras[i]->clearFlags == Camera::ClearFlags::Skybox ||
        d.cameras[i]->clearFlags == Camera::ClearFlags::SolidColor)
      first = i;
  for (size_t i = first; i < d.cameras.size(); ++i) d.drawCamera(*engine_, *d.cameras[i]);
  ui_.clear();
  if (uiPainter_) uiPainter_(ui_);
  d.drawScreen(ui_, overlay_, screen);
  overlay_.clear();
  glBindVertexArray(0);
  glUseProgram(0);
  d.sweep();
}

void GlRenderer::renderOverlayOnly() {
  stats_ = {};
  if (!engine_) return;
  const Vec2 screen = engine_->screenSize();
  startPicture(screen);
  ui_.clear();
  if (uiPainter_) uiPainter_(ui_);
  impl_->drawScreen(ui_, overlay_, screen);
  overlay_.clear();
  glBindVertexArray(0);
  glUseProgram(0);
  impl_->sweep();
}

std::vector<uint8_t> GlRenderer::readPixels(int width, int height) const {
  std::vector<uint8_t> out(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 4);
  if (out.empty()) return out;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  return out;
}

}  // namespace engine
