#pragma once
// Draws the engine's scenes with OpenGL 3.3 core (shaders inside the GLES 3.0 subset): every
// enabled camera in order of depth, the meshes, lights, particles and ambient light of the
// loaded scenes, then the screen-space layer (the canvases through the UI painter, then the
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

  struct Stats {
    int drawCalls = 0;
    int triangles = 0;
    int textureUploads = 0;
    int meshUploads = 0;
    // GL copies held after the frame: one per mesh or texture still alive and drawn.
    int meshesResident = 0;
    int texturesResident = 0;
  };
  const Stats& lastFrameStats() const { return stats_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Engine* engine_ = nullptr;
  std::function<void(DrawList2D&)> uiPainter_;
  DrawList2D ui_;
  DrawList2D overlay_;
  Stats stats_;
};

}  // namespace engine
