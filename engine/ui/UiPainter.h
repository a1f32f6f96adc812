#pragma once
// Turns the active canvases of the loaded scenes into screen-space quads, in drawing order:
// canvases by sortingOrder then scene order, widgets in tree order (a child above its parent).
// Images draw their colour and sprite over their rect's world corners (rotation included); text
// labels draw one quad per glyph from a font atlas laid out with the same metrics the UI layer
// measures with. Owns the atlas textures, so they outlive the frame's quads.
#include <cstddef>
#include <memory>

#include "engine/render/DrawList2D.h"

namespace engine {

class Engine;

class UiPainter {
 public:
  // Glyph atlas pages are atlasPageSize pixels square; a new page opens when one is full.
  explicit UiPainter(int atlasPageSize = 1024);
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  // Appends this frame's canvases to out (out is not cleared).
  void paint(Engine& engine, DrawList2D& out);

  // The glyph atlas: coverage textures (white, alpha the glyph coverage), row 0 at the bottom.
  size_t atlasPageCount() const;
  const Texture& atlasPage(size_t i) const;
  // Glyphs rasterised so far (one per font, code point and quantised pixel size).
  size_t cachedGlyphCount() const;
  // The pixel size a glyph drawn at `screenPixels` per em is rasterised at.
  static int quantisedPixelSize(float screenPixels);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
