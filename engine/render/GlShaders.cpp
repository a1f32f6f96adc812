/*
 * Builds GL programs from pairs of GLSL stages and holds the text of the lit, unlit, shadow
 * caster, sky and sprite shaders. A link compiles the vertex and then the fragment stage from the
 * same defines and common text, joins them in one program, and throws std::runtime_error with the
 * driver's log as soon as a step fails. Variants come from the preprocessor: the bodies test
 * macros such as SHADOW, FLAT, FOG or ROUND, and the defines string must set those a body tests,
 * since GLSL does not read an undefined name in #if as 0 the way C does. A current GL context is
 * needed throughout.
 */
#include "engine/render/GlShaders.h"

#include <stdexcept>
#include <string>

namespace engine::gl {

namespace {

// The shaders stay inside GLES 3.0: the version line is all that tells a desktop core context
// from a GLES 3.0 one (WebGL 2 in a browser).
const char* versionLine() { return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\n"; }

// Owns one GL shader object for the length of a scope, so a throw while compiling or linking still
// deletes it. Copying is disabled because two copies would delete the same id.
class Shader {
 public:
  explicit Shader(GLenum type) : id_(glCreateShader(type)) {}
  ~Shader() { glDeleteShader(id_); }
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;
  GLuint id() const { return id_; }

 private:
  GLuint id_;
};

std::string shaderLog(GLuint shader) {
  GLint len = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
  // GL's length counts the closing NUL and is 0 when there is no log, so the buffer holds at least
  // one character. The NUL stays in the returned string, which is why the log goes last in the
  // error message: text added after it would be cut off in what().
  std::string log(static_cast<size_t>(len > 1 ? len : 1), '\0');
  glGetShaderInfoLog(shader, len, nullptr, log.data());
  return log;
}

// Leaves the shader object compiled, or throws with the program's name and the stage, which tell
// apart failures in text that several programs may share.
void compile(const Shader& s, const char* name, const char* stage, const char* defines, const char* common,
             const char* body) {
  // The order matters: #version has to come before any other code, the defines before the #if
  // lines that test them, and the common text before the body that calls its functions. GL joins
  // the parts without separators, so each define needs its own line; the bodies open with a
  // newline, which ends the last one.
  const char* parts[] = {versionLine(), defines, common, body};
  // With no length array, GL reads each part up to its NUL, so a part with nothing to add must be
  // an empty string and not a null pointer.
  glShaderSource(s.id(), 4, parts, nullptr);
  glCompileShader(s.id());
  // Starting from GL_FALSE means a status query that writes nothing counts as a failure.
  GLint ok = GL_FALSE;
  glGetShaderiv(s.id(), GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE)
    throw std::runtime_error(std::string("shader ") + name + " (" + stage + ") does not compile: " + shaderLog(s.id()));
}

}  // namespace

// Both stages get the same defines and common text, so the outputs of the vertex stage and the
// inputs of the fragment stage switch on and off together. A variant set in one stage only would
// leave the fragment stage reading inputs that nobody writes, which does not link.
Program linkProgram(const char* name, const char* vertexBody, const char* fragmentBody, const char* defines,
                    const char* common) {
  Shader vs(GL_VERTEX_SHADER), fs(GL_FRAGMENT_SHADER);
  compile(vs, name, "vertex", defines, common, vertexBody);
  compile(fs, name, "fragment", defines, common, fragmentBody);
  Program p = Program::make();
  glAttachShader(p.id(), vs.id());
  glAttachShader(p.id(), fs.id());
  glLinkProgram(p.id());
  GLint ok = GL_FALSE;
  glGetProgramiv(p.id(), GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint len = 0;
    glGetProgramiv(p.id(), GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(len > 1 ? len : 1), '\0');
    glGetProgramInfoLog(p.id(), len, nullptr, log.data());
    throw std::runtime_error(std::string("shader ") + name + " does not link: " + log);
  }
  // GL puts off deleting a shader while it is attached to a program. Detaching lets the
  // destructors of vs and fs free the objects on return; the linked program keeps its executable
  // code without them.
  glDetachShader(p.id(), vs.id());
  glDetachShader(p.id(), fs.id());
  return p;
}

// Lit meshes: world-space lighting, compiled once per variant with the defines SHADOW (0 or 1:
// directional light uShadowLight may be blocked, looked up in the shadow map), FLAT (0 or 1: a
// large plane whose directional light is worked out per vertex, where the diffuse term is the same
// everywhere anyway), DIRECTIONAL (the number of directional lights, 0..kMaxDirectionalLights) and
// LOCAL (the number of local light slots; a slot with no range adds nothing) and FOG (0 or 1), so
// each draw runs only the loops and lookups it needs: the hemisphere ambient, then diffuse and a
// Blinn-Phong highlight from each light, the exposure and the highlight roll-off, then the fog.
// kLitCommon goes before both stages' bodies.
const char* const kLitCommon = R"(
// A plane lit only by directional lights needs no normal nor occlusion per fragment: the baked
// occlusion goes into the light worked out per vertex.
#define FOLDED (FLAT == 1 && LOCAL == 0)
precision highp float;
precision highp int;  // uniforms both stages declare must agree on it
uniform vec3 uCameraPos;
uniform float uShininess;  // Blinn-Phong exponent
uniform float uSpecular;   // highlight strength
#if DIRECTIONAL > 0
uniform vec3 uDirectionalToLight[DIRECTIONAL];
uniform vec3 uDirectionalColor[DIRECTIONAL];
#endif
#if SHADOW
uniform int uShadowLight;
#endif
// The hemisphere ambient: the scene's ambient light tinted toward the sky above, the ground below.
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;

vec3 ambientFor(vec3 n) { return mix(uGroundAmbient, uSkyAmbient, 0.5 + 0.5 * n.y); }

void addLight(vec3 n, vec3 v, vec3 toLight, vec3 radiance, inout vec3 diffuse, inout vec3 highlight) {
  float ndl = dot(n, toLight);
  if (ndl <= 0.0) return;
  diffuse += radiance * ndl;
  vec3 h = normalize(toLight + v);
  highlight += radiance * (uSpecular * pow(max(dot(n, h), 0.0), uShininess));
}
)";

// The shadow lookup point moves by the sine of the angle between normal and light: facing it c is
// 1 and the move is 0, at 60 degrees c is 0.5 and the move is 0.87 of uShadowNormalOffset, and
// turned away c clamps to 0 for the full move. The xyz result is used without dividing by w, so
// uShadowMatrix must be affine. A zero normal stays zero instead of becoming NaN. When FOLDED,
// occlusion scales the diffuse sums but not the highlights, matching the other variants, where it
// scales only the albedo.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aOcclusion;  // baked ambient occlusion, 1 open
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;  // xy scale, zw offset
out vec3 vWorld;
out vec2 vUv;
#if !FOLDED
out vec3 vNormal;
out float vOcclusion;
#endif
#if SHADOW
// World to shadow-map space (xy texture coordinates, z depth, both 0..1).
uniform mat4 uShadowMatrix;
uniform vec3 uShadowToLight;
// Metres the point looked up moves out along its normal: most at grazing light, none facing it.
uniform float uShadowNormalOffset;
out vec3 vShadow;
#endif
#if FLAT
// The directional lights' share at this vertex; the shadowing light's apart, as the shadow
// lookup scales it per fragment.
out vec3 vDiffuse;
out vec3 vHighlight;
#if SHADOW
out vec3 vSunDiffuse;
out vec3 vSunHighlight;
#endif
#endif
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vec3 normal = uNormalMatrix * aNormal;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#if !FOLDED
  vNormal = normal;
  vOcclusion = aOcclusion;
#endif
#if SHADOW || FLAT
  float len = length(normal);
  vec3 n = len > 0.0 ? normal / len : vec3(0.0);
#endif
#if SHADOW
  float c = clamp(dot(n, uShadowToLight), 0.0, 1.0);
  vShadow = (uShadowMatrix * vec4(world.xyz + n * (uShadowNormalOffset * sqrt(1.0 - c * c)), 1.0)).xyz;
#endif
#if FLAT
#if !FOLDED
  vNormal = n;
#endif
  vec3 v = normalize(uCameraPos - world.xyz);
  vDiffuse = ambientFor(n);
  vHighlight = vec3(0.0);
#if SHADOW
  vSunDiffuse = vec3(0.0);
  vSunHighlight = vec3(0.0);
#endif
#if DIRECTIONAL > 0
  for (int i = 0; i < DIRECTIONAL; ++i) {
#if SHADOW
    if (i == uShadowLight) {
      addLight(n, v, uDirectionalToLight[i], uDirectionalColor[i], vSunDiffuse, vSunHighlight);
      continue;
    }
#endif
    addLight(n, v, uDirectionalToLight[i], uDirectionalColor[i], vDiffuse, vHighlight);
  }
#endif
#if FOLDED
  vDiffuse *= aOcclusion;
#if SHADOW
  vSunDiffuse *= aOcclusion;
#endif
#endif
#endif
  gl_Position = uViewProj * world;
}
)";

const char* const kMeshFragment = R"(
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uExposure;
#if LOCAL > 0
uniform vec3 uLocalPosition[LOCAL];
uniform vec3 uLocalColor[LOCAL];
uniform float uLocalRange[LOCAL];
// xyz: the direction a spot shines; w: cosine of half its cone (below -1 for point lights).
uniform vec4 uLocalSpot[LOCAL];
#endif
in vec3 vWorld;
in vec2 vUv;
#if !FOLDED
in vec3 vNormal;
in float vOcclusion;
#endif
#if FLAT
in vec3 vDiffuse;
in vec3 vHighlight;
#if SHADOW
in vec3 vSunDiffuse;
in vec3 vSunHighlight;
#endif
#endif
layout(location = 0) out vec4 fragColor;
#if FOG
// Exponential-squared fog: the share of a point's own colour left is exp2(-uFogFactor * d * d).
uniform vec3 uFogColor;
uniform float uFogFactor;
#endif

// Past the knee, highlights roll off toward white instead of clipping: the same value below it,
// then a Reinhard curve that keeps the slope where they meet.
vec3 toneMapped(vec3 c) {
  const float knee = 0.75;
  const float span = 1.0 - knee;
  vec3 over = max(c - knee, 0.0);
  return min(c, vec3(knee)) + span * over / (over + span);
}

#if SHADOW
// Directional light uShadowLight is blocked where the shadow map holds something nearer the
// light. uShadowFade: camera distances where the shadow starts to fade and is gone.
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform vec2 uShadowFade;
in vec3 vShadow;

// How much of the shadowing light reaches this point, 0..1: four filtered compares (each
// already blends 2x2 texels) half a texel out on the diagonals together weigh the 3x3 texels
// round the point, softening the edge over about three texels. Large planes, most of the
// picture's pixels, take one filtered compare: an edge blended over one texel, at a quarter of
// the lookups.
float sunlight() {
  vec3 s = vShadow;
  if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
  float fade = smoothstep(uShadowFade.x, uShadowFade.y, distance(vWorld, uCameraPos));
  if (fade >= 1.0) return 1.0;  // past the shadow's distance: no lookups
#if FLAT
  float lit = texture(uShadowMap, s);
#else
  float t = 0.5 * uShadowTexel;
  float lit = texture(uShadowMap, vec3(s.xy + vec2(-t, -t), s.z)) + texture(uShadowMap, vec3(s.xy + vec2(t, -t), s.z)) +
              texture(uShadowMap, vec3(s.xy + vec2(-t, t), s.z)) + texture(uShadowMap, vec3(s.xy + vec2(t, t), s.z));
  lit *= 0.25;
#endif
  return mix(lit, 1.0, fade);
}
#endif

void main() {
  vec4 albedo = uColor * texture(uTexture, vUv);
#if !FOLDED
  albedo.rgb *= vOcclusion;
#endif
#if FOLDED
#elif FLAT
  vec3 n = vNormal;  // one unit normal over the whole plane
#else
  vec3 n = normalize(vNormal);
#endif
#if !FLAT
  vec3 v = normalize(uCameraPos - vWorld);
#endif
#if FLAT
  vec3 diffuse = vec3(0.0);
#else
  vec3 diffuse = ambientFor(n);
#endif
  vec3 highlight = vec3(0.0);
#if SHADOW
  float shade = sunlight();
#endif
#if FLAT
  diffuse += vDiffuse;
  highlight += vHighlight;
#if SHADOW
  diffuse += vSunDiffuse * shade;
  highlight += vSunHighlight * shade;
#endif
#elif DIRECTIONAL > 0
  for (int i = 0; i < DIRECTIONAL; ++i) {
    vec3 radiance = uDirectionalColor[i];
#if SHADOW
    if (i == uShadowLight) radiance *= shade;
#endif
    addLight(n, v, uDirectionalToLight[i], radiance, diffuse, highlight);
  }
#endif
#if LOCAL > 0
  for (int i = 0; i < LOCAL; ++i) {
    vec3 d = uLocalPosition[i] - vWorld;
    float dist2 = dot(d, d);
    if (dist2 >= uLocalRange[i] * uLocalRange[i] || dist2 < 1e-12) continue;
    float dist = sqrt(dist2);
    vec3 toLight = d / dist;
    float a = 1.0 - dist / uLocalRange[i];
    a *= a;
    float cosHalf = uLocalSpot[i].w;
    if (cosHalf >= -1.0) {
      // A thin soft rim just inside the cone instead of a jagged hard edge.
      float c = dot(-toLight, uLocalSpot[i].xyz);
      a *= smoothstep(cosHalf, cosHalf + 0.08 * (1.0 - cosHalf) + 1e-4, c);
    }
#if FLAT
    // Lamps light a plane with diffuse only: their highlight on it would point away from any
    // view the game has, at a full highlight's price per pixel.
    diffuse += uLocalColor[i] * (a * max(dot(n, toLight), 0.0));
#else
    addLight(n, v, toLight, uLocalColor[i] * a, diffuse, highlight);
#endif
  }
#endif
  vec3 c = toneMapped((albedo.rgb * diffuse + highlight + uEmission) * uExposure);
#if FOG
  vec3 away = vWorld - uCameraPos;
  c = mix(uFogColor, c, exp2(-uFogFactor * dot(away, away)));
#endif
  fragColor = vec4(c, albedo.a);
}
)";

// Unlit meshes: the colour times the texture plus emission, nothing else per fragment but, with
// FOG set, the same fog as lit surfaces.
const char* const kMeshUnlitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform vec4 uUvTransform;  // xy scale, zw offset
out vec2 vUv;
#if FOG
out vec3 vWorld;
#endif
void main() {
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vec4 world = uModel * vec4(aPosition, 1.0);
#if FOG
  vWorld = world.xyz;
#endif
  gl_Position = uViewProj * world;
}
)";

// Takes no exposure or tone mapping. The colour is capped at 1 before the fog so that a bright
// emission cannot burn through it: with half the colour left, a value of 3 over fog of 0.5 gives
// 0.75, where uncapped it would give 1.75.
const char* const kMeshUnlitFragment = R"(
precision highp float;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uEmission;
in vec2 vUv;
#if FOG
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogFactor;
in vec3 vWorld;
#endif
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 albedo = uColor * texture(uTexture, vUv);
  vec3 c = albedo.rgb + uEmission;
#if FOG
  vec3 away = vWorld - uCameraPos;
  c = mix(uFogColor, min(c, vec3(1.0)), exp2(-uFogFactor * dot(away, away)));
#endif
  fragColor = vec4(c, albedo.a);
}
)";

// Shadow casters: depth only, seen from the light.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uMatrix;
void main() { gl_Position = uMatrix * vec4(aPosition, 1.0); }
)";

// Depth comes from the rasterised position, so there is nothing to compute or output; the stage
// exists because linkProgram always attaches both.
const char* const kShadowFragment = R"(
precision highp float;
void main() {}
)";

// Sky: one triangle over the whole screen at the far plane; the view ray's height picks the
// colour between the horizon and the zenith.
const char* const kSkyVertex = R"(
uniform vec3 uRight;    // camera right scaled by tan(horizontal half angle)
uniform vec3 uUp;       // camera up scaled by tan(vertical half angle)
uniform vec3 uForward;
out vec3 vRay;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vRay = uForward + uRight * p.x + uUp * p.y;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The interpolated ray is not of unit length, so it is normalised per pixel before its height is
// read. Above the horizon the square root makes the colour change fastest near it: a height of
// 0.25 is already halfway to the zenith. Below, the ground colour is reached in full at -0.25.
// Both branches give uHorizon at height 0, so no seam shows.
const char* const kSkyFragment = R"(
precision highp float;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
in vec3 vRay;
layout(location = 0) out vec4 fragColor;
void main() {
  float y = normalize(vRay).y;
  vec3 c = y >= 0.0 ? mix(uHorizon, uZenith, sqrt(y)) : mix(uHorizon, uGround, min(1.0, -y * 4.0));
  fragColor = vec4(c, 1.0);
}
)";

// Sprites: screen-space quads and particle billboards, a texture times a vertex colour; with
// ROUND set (untextured particles) the vertex colour cut into a soft disc, with no texture read.
const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// The round variant maps uv from 0..1 to -1..1 and fades by distance from the middle: full alpha
// up to 0.5, half at 0.75, none from 1 on, which empties the quad's corners. Only alpha changes,
// so the disc shows only with blending on. That variant declares no uTexture.
const char* const kSpriteFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
#if ROUND
void main() {
  vec4 c = vColor;
  c.a *= 1.0 - smoothstep(0.5, 1.0, length(vUv * 2.0 - 1.0));
  fragColor = c;
}
#else
uniform sampler2D uTexture;
void main() { fragColor = vColor * texture(uTexture, vUv); }
#endif
)";

}  // namespace engine::gl
