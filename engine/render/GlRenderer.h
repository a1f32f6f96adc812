#pragma once
// Draws the engine's scenes with OpenGL 3.3 core (shaders inside the GLES 3.0 subset): the
// enabled cameras in order of depth (from the last one whose clear covers the whole screen; a
// camera whose screen object is inactive draws nothing), the meshes, lights, particles, ambient light and the sun's
// shadow of the loaded scenes, then the screen-space layer (the canvases through the UI painter, then the
// overlay). Needs a current GL context when constructed and whenever it draws; owns every GL
// object it creates.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/System.h"
#include "engine/render/DrawList2D.h"

namespace engine {

class GlRenderer : public EngineSystem {
 public:
  GlRenderer();  // throws std::runtime_error when a shader does not compile or link
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  void onAttach(Engine& engine) override;
  // Frame step 7: one whole picture into the bound framebuffer at the engine's screen size.
  void render() override;

  // Fills the screen-space list each frame (the app hands in the UI painter here).
  void setUiPainter(std::function<void(DrawList2D&)> painter) { uiPainter_ = std::move(painter); }
  // Drawn above the UI in the next picture, then cleared (banners, advert creatives).
  DrawList2D& overlay() { return overlay_; }
  // Draws only the screen-space layer over a cleared screen: for frames the game does not run
  // (a full-screen advert is up).
  void renderOverlayOnly();

  // The bound framebuffer's pixels, RGBA, row 0 at the bottom.
  std::vector<uint8_t> readPixels(int width, int height) const;

  // The sun's shadow: the first directional light with shadows set darkens the opaque lit
  // surfaces that receive shadows wherever a caster stands between them and it. Each camera
  // renders the casters it may show (its culling mask applies) into a depth map seen from the
  // light, fitted to the camera's view out to the distance; a new size takes effect next picture.
  // The fit moves in steps of an eighth of the map (the map has half a step more on each side),
  // so it holds while the camera drives and turns a little. What the casters that stand still
  // drew is kept from picture to picture while the fit, the light and every still caster stay
  // as they are: a picture draws again only the texels the moving casters drew over last time
  // (from the still casters that reach them), then the moving casters.
  struct ShadowSettings {
    bool enabled = true;
    int mapSize = 1024;      // texels along each side of the depth map (a texel's size)
    float distance = 60.0f;  // metres of each camera's view the map covers; fades out before it
    bool keepStill = true;   // keep what the still casters drew; off: every caster drawn every picture
  };
  ShadowSettings& shadowSettings() { return shadowSettings_; }

  struct Stats {
    int drawCalls = 0;  // every draw, the shadow passes' included
    int triangles = 0;
    int shadowDrawCalls = 0;  // casters drawn into shadow maps
    int shadowCasters = 0;    // casters in the pictures' shadow maps, kept still ones included
    int shadowTriangles = 0;
    int stillShadowRedraws = 0;  // 1 when all the still casters were drawn again for this picture
    int shadowLookups = 0;  // draws that look the shadow map up (shadowed receivers)
    // Pixels of large planes shaded with local lights: the rectangles their reach cuts out (a
    // plane that takes them over most of the picture is not counted).
    long long localLitPlanePixels = 0;
    // Pixels of large planes left undrawn because an opaque plane in front of them hides them there.
    long long hiddenPlanePixels = 0;
    int litPrograms = 0;    // lit program variants linked so far
    int textureUploads = 0;
    int meshUploads = 0;
    // GL copies held after the frame: one per mesh or texture still alive and drawn.
    int meshesResident = 0;
    int texturesResident = 0;
  };
  const Stats& lastFrameStats() const { return stats_; }

  // The lower bound benchmarks measure a picture against: the same view drawn once (from the last
  // camera whose clear overwrites every pixel), every surface unlit (its colour times its
  // texture), no shadow pass. Not a look the game uses.
  bool floorPicture = false;
  // Leaves the particles out of the pictures: benchmarks time their share with it.
  bool skipParticles = false;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Engine* engine_ = nullptr;
  std::function<void(DrawList2D&)> uiPainter_;
  DrawList2D ui_;
  DrawList2D overlay_;
  Stats stats_;
  ShadowSettings shadowSettings_;
};

}  // namespace engine
