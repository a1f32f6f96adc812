#pragma once
// Textures: a name, a size and, for procedural ones, RGBA pixels the renderer uploads.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture {
 public:
  Texture() = default;
  Texture(std::string name, int width, int height);

  std::string name;
  int width = 0;
  int height = 0;
  // Row-major RGBA bytes, row 0 at the bottom (GL's order); empty for a texture without pixels.
  std::vector<uint8_t> pixels;

  bool hasPixels() const { return pixels.size() == static_cast<size_t>(width) * height * 4; }
  Color pixel(int x, int y) const;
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
  uint32_t version_ = 0;
};

}  // namespace engine
