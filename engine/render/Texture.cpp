/*
 * Keeps a texture's pixels in memory, stored from the start or painted by a recipe when first
 * read, and draws simple patterns into them. Reads go through paint(), which runs the recipe if
 * the pixels are absent; releasePixels() drops them until the next read. An edit through
 * setPixel() first calls own(), which gives up the recipe, so edited pixels are neither released
 * nor painted over.
 */
#include "engine/render/Texture.h"

#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

// Rounds to nearest: 0.5 becomes 127.5 and then 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); }

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Lattice hash for value noise, deterministic per seed.
float hash01(uint32_t x, uint32_t y, uint32_t seed) {
  // Unsigned arithmetic wraps on overflow by definition, so equal inputs give equal noise
  // everywhere.
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // A float holds 24 bits exactly, so the result spans 0 to 1 with both ends included.
  return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

}  // namespace

Texture::Texture(std::string n, int w, int h, Format f) : name(std::move(n)), width(w), height(h), format_(f) {
  // Coverage starts out empty, the other case as opaque white.
  pixels.assign(static_cast<size_t>(w) * h * bytesPerPixel(), f == Format::Coverage ? 0 : 255);
}

std::shared_ptr<Texture> Texture::paintedOnNeed(std::string name, int width, int height, Painter paint) {
  auto t = std::make_shared<Texture>();
  t->name = std::move(name);
  t->width = width;
  t->height = height;
  t->painter_ = std::move(paint);
  return t;
}

void Texture::paint() const {
  if (!painter_ || holdsPixels()) return;
  auto& self = const_cast<Texture&>(*this);
  // The recipe has to write the pixels directly: setPixel() would enter own() while the recipe is
  // still running.
  painter_(self);
  // A painter that fills another size than the texture's is a fault in its recipe.
  if (!holdsPixels()) throw std::logic_error("texture " + name + " was painted at the wrong size");
}

const std::vector<uint8_t>& Texture::rgba() const {
  paint();
  // This refers to the live vector, so a later releasePixels() empties it for whoever still holds
  // the reference.
  return pixels;
}

void Texture::releasePixels() const {
  // Without a recipe the pixels could not be made again, so they stay.
  if (!painter_) return;
  auto& self = const_cast<Texture&>(*this);
  // Swapping with a temporary frees the memory, which clear() would keep reserved.
  std::vector<uint8_t>().swap(self.pixels);
}

void Texture::own() {
  // Painting must come before the recipe is dropped, or released pixels would be lost.
  paint();
  painter_ = nullptr;
}

Color Texture::pixel(int x, int y) const {
  paint();
  if (!holdsPixels() || x < 0 || y < 0 || x >= width || y >= height) return {};
  if (format_ == Format::Coverage) return Color::fromBytes(255, 255, 255, pixels[static_cast<size_t>(y) * width + x]);
  // Rows follow one another: at width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  return Color::fromBytes(p[0], p[1], p[2], p[3]);
}

void Texture::setPixel(int x, int y, Color c) {
  if (painter_) own();
  if (!holdsPixels() || x < 0 || y < 0 || x >= width || y >= height) return;
  if (format_ == Format::Coverage) {  // only the alpha is kept; the colour is white
    pixels[static_cast<size_t>(y) * width + x] = toByte(c.a);
    return;
  }
  uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  p[0] = toByte(c.r);
  p[1] = toByte(c.g);
  p[2] = toByte(c.b);
  p[3] = toByte(c.a);
}

void Texture::fill(Color c) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) setPixel(x, y, c);
  markChanged();
}

std::shared_ptr<Texture> Texture::solid(std::string name, Color c, int size) {
  auto t = std::make_shared<Texture>(std::move(name), size, size);
  t->fill(c);
  return t;
}

std::shared_ptr<Texture> Texture::checker(std::string name, int size, int cells, Color a, Color b) {
  auto t = std::make_shared<Texture>(std::move(name), size, size);
  // Size 64 with 8 cells gives squares of 8 pixels; when the division leaves a remainder, a
  // narrower cell ends the row.
  int cell = std::max(1, size / std::max(cells, 1));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) t->setPixel(x, y, ((x / cell + y / cell) % 2 == 0) ? a : b);
  return t;
}

std::shared_ptr<Texture> Texture::stripes(std::string name, int size, int count, Color a, Color b) {
  auto t = std::make_shared<Texture>(std::move(name), size, size);
  // One count is a pair of bands: size 64 and count 4 make eight bands of 8 pixels.
  int band = std::max(1, size / std::max(2 * count, 1));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) t->setPixel(x, y, ((x / band) % 2 == 0) ? a : b);
  return t;
}

std::shared_ptr<Texture> Texture::noise(std::string name, int size, uint32_t seed, Color a, Color b, int cells) {
  auto t = std::make_shared<Texture>(std::move(name), size, size);
  cells = std::max(cells, 1);
  float scale = static_cast<float>(cells) / static_cast<float>(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float fx = x * scale, fy = y * scale;
      // Wrap the lattice so the texture tiles.
      uint32_t x0 = static_cast<uint32_t>(fx) % cells, y0 = static_cast<uint32_t>(fy) % cells;
      // With 4 cells, column 3 blends towards column 0, so opposite edges match.
      uint32_t x1 = (x0 + 1) % cells, y1 = (y0 + 1) % cells;
      float tx = fx - std::floor(fx), ty = fy - std::floor(fy);
      // Smoothstep flattens the blend at the lattice points, which hides creases between cells;
      // 0.25 becomes about 0.156.
      tx = tx * tx * (3 - 2 * tx);
      ty = ty * ty * (3 - 2 * ty);
      float top = hash01(x0, y0, seed) + (hash01(x1, y0, seed) - hash01(x0, y0, seed)) * tx;
      float bottom = hash01(x0, y1, seed) + (hash01(x1, y1, seed) - hash01(x0, y1, seed)) * tx;
      t->setPixel(x, y, mix(a, b, top + (bottom - top) * ty));
    }
  return t;
}

std::shared_ptr<Texture> Texture::tread(std::string name, int size, int grooves, Color rubber, Color groove) {
  auto t = std::make_shared<Texture>(std::move(name), size, size);
  int period = std::max(2, size / std::max(grooves, 1));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Chevron grooves: the offset bends at the middle of the band.
      int offset = std::abs(x - size / 2) / 2;
      // At size 64 the offset falls from 16 at the left edge to 0 in the middle; with 8 grooves, 2
      // rows in every 8 are groove.
      t->setPixel(x, y, ((y + offset) % period) < period / 3 ? groove : rubber);
    }
  return t;
}

}  // namespace engine
