#pragma once
// Turns the active canvases of the loaded scenes into screen-space quads, in drawing order:
// canvases by sortingOrder then scene order, widgets in tree order (a child above its parent).
// Images draw their colour and sprite over their rect's world corners (rotation included); text
// labels draw one quad per glyph from a font atlas laid out with the same metrics the UI layer
// measures with. Owns the atlas textures, so they outlive the frame's quads.
#include <memory>

#include "engine/render/DrawList2D.h"

namespace engine {

class Engine;

class UiPainter {
 public:
  UiPainter();
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  void paint(Engine& engine, DrawList2D& out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
