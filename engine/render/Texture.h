#pragma once
// Textures: a name, a size and, for procedural ones, pixels the renderer uploads: RGBA, or one
// byte of coverage per pixel for a picture that is white with only its alpha varying (the glyph
// page), a quarter of the memory in the game and in the driver. A texture
// may be painted on need: it knows its size at once and paints its pixels the first time they
// are read (the renderer's upload, a pixel looked at), so a picture nobody shows costs only its
// record; and once the renderer holds its own copy, it lets the pixels go, painting them again
// should anything read them later.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture {
 public:
  // Rgba: four bytes a pixel. Coverage: one byte a pixel, read everywhere (pixel(), the
  // renderer's samples) as white with that byte as its alpha.
  enum class Format : uint8_t { Rgba, Coverage };

  Texture() = default;
  // Opaque white in RGBA; no coverage (fully transparent) in Coverage.
  Texture(std::string name, int width, int height, Format format = Format::Rgba);
  // Paints a texture's pixels; it fills t.pixels (width x height RGBA) and nothing else.
  using Painter = std::function<void(Texture& t)>;
  // A texture of this size painted by paint on first need, not now.
  static std::shared_ptr<Texture> paintedOnNeed(std::string name, int width, int height, Painter paint);

  std::string name;
  int width = 0;
  int height = 0;
  // Row-major bytes in the texture's format, row 0 at the bottom (GL's order); empty for a texture without pixels,
  // and for one painted on need until it is painted (read them through rgba() then).
  std::vector<uint8_t> pixels;

  // Whether this is a picture: pixels held, or painted on need.
  bool hasPixels() const { return painter_ || holdsPixels(); }
  // The pixels, painted first if they are painted on need and not held now.
  const std::vector<uint8_t>& rgba() const;
  // Lets the pixels of a texture painted on need go (the renderer has uploaded them); the next
  // read paints them again. A texture whose pixels are its own (no painter) keeps them.
  void releasePixels() const;
  // Whether the pixels are in memory now; for a texture painted on need, whether it is painted.
  bool holdsPixels() const { return pixels.size() == static_cast<size_t>(width) * height * bytesPerPixel(); }
  Format format() const { return format_; }
  int bytesPerPixel() const { return format_ == Format::Coverage ? 1 : 4; }
  Color pixel(int x, int y) const;
  // Writes make the pixels the texture's own: a texture painted on need is painted first and is
  // never let go afterwards.
  void setPixel(int x, int y, Color c);
  void fill(Color c);
  void markChanged() { ++version_; }
  uint32_t version() const { return version_; }

  // Builders for paints, tyres and ground: all return textures with pixels.
  static std::shared_ptr<Texture> solid(std::string name, Color c, int size = 4);
  // A checkerboard of cells x cells squares.
  static std::shared_ptr<Texture> checker(std::string name, int size, int cells, Color a, Color b);
  // Stripes across x (vertical bands), count of each colour.
  static std::shared_ptr<Texture> stripes(std::string name, int size, int count, Color a, Color b);
  // Value noise blended between two colours; the same seed gives the same pixels.
  static std::shared_ptr<Texture> noise(std::string name, int size, uint32_t seed, Color a, Color b, int cells = 8);
  // A tyre tread: dark rubber with lighter grooves across the band.
  static std::shared_ptr<Texture> tread(std::string name, int size, int grooves, Color rubber, Color groove);

 private:
  // Painted, read and let go through const references (the renderer's view): the pixels are a
  // cache of what the painter makes.
  void paint() const;
  void own();
  Painter painter_;
  uint32_t version_ = 0;
  Format format_ = Format::Rgba;
};

}  // namespace engine
