#pragma once
// A TrueType font read with stb_truetype: the metrics text layout measures with, and glyph
// bitmaps a renderer rasterises from the same data.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Font {
 public:
  // Throws std::runtime_error when the file cannot be read or is not a font.
  explicit Font(const std::filesystem::path& file);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  const std::string& name() const { return name_; }
  // Metrics at a font size in pixels per em (canvas units).
  float ascent(float size) const;   // above the baseline, positive
  float descent(float size) const;  // below the baseline, negative
  float lineGap(float size) const;
  float lineHeight(float size) const { return ascent(size) - descent(size) + lineGap(size); }
  float advance(uint32_t codepoint, float size) const;
  float kerning(uint32_t left, uint32_t right, float size) const;
  bool hasGlyph(uint32_t codepoint) const;

  // An 8-bit coverage bitmap of one glyph at a size; offsets place it relative to the pen
  // position on the baseline (y down, as stb returns it).
  struct Bitmap {
    int width = 0, height = 0, xoff = 0, yoff = 0;
    std::vector<uint8_t> pixels;
  };
  Bitmap rasterize(uint32_t codepoint, float size) const;

 private:
  float scale(float size) const;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string name_;
  int ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

}  // namespace engine
