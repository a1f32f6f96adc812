#pragma once
// A TrueType or OpenType (CFF) font read with stb_truetype: the metrics text layout measures with,
// and glyph bitmaps a renderer rasterises from the same data. A font may lean on a fallback face
// for the characters it lacks: their advances and bitmaps come from the fallback, at the same size.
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

  // The interface face, and the face with wide coverage it falls back on (and is replaced by
  // when the interface face is not installed).
  static constexpr const char* kDefaultPath = "/usr/share/fonts/opentype/inter/Inter-SemiBold.otf";
  static constexpr const char* kFallbackPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  // The interface face with its fallback; the fallback alone when the face cannot be read.
  // Throws std::runtime_error only when neither can.
  static std::shared_ptr<Font> withFallback(const std::filesystem::path& face, const std::filesystem::path& fallback);

  // Characters this font lacks are taken from f (null: drawn as this font's missing glyph).
  void setFallback(std::shared_ptr<const Font> f) { fallback_ = std::move(f); }
  const Font* fallback() const { return fallback_.get(); }

  const std::string& name() const { return name_; }
  // Metrics at a font size in pixels per em (canvas units).
  float ascent(float size) const;   // above the baseline, positive
  float descent(float size) const;  // below the baseline, negative
  float lineGap(float size) const;
  float lineHeight(float size) const { return ascent(size) - descent(size) + lineGap(size); }
  float advance(uint32_t codepoint, float size) const;
  float kerning(uint32_t left, uint32_t right, float size) const;
  // True when this font or its fallback draws the character.
  bool hasGlyph(uint32_t codepoint) const;
  // True when this font itself draws it.
  bool hasOwnGlyph(uint32_t codepoint) const;

  // An 8-bit coverage bitmap of one glyph at a size; offsets place it relative to the pen
  // position on the baseline (y down, as stb returns it).
  struct Bitmap {
    int width = 0, height = 0, xoff = 0, yoff = 0;
    std::vector<uint8_t> pixels;
  };
  Bitmap rasterize(uint32_t codepoint, float size) const;

 private:
  float scale(float size) const;
  // The font that draws cp: this one, or the fallback when only it has the glyph.
  const Font& source(uint32_t cp) const;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::shared_ptr<const Font> fallback_;
  std::string name_;
  int ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

}  // namespace engine
