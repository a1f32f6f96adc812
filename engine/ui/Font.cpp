/*
 * Loads a font file into memory and answers metric and bitmap queries through stb_truetype. The
 * advance, kerning and bitmap queries first pick a face through source(), then either pass the
 * call to the fallback or ask stb at this face's own scale. Ascent, descent and line gap come from
 * this face alone, so fallback characters do not change them.
 */
#include "engine/ui/Font.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

// Private copy of the implementation: static functions, so no clash with any other user.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

struct Font::Impl {
  std::vector<unsigned char> data;  // stb keeps pointers into it
  stbtt_fontinfo info{};
};

Font::Font(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()), name_(file.stem().string()) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open font " + file.string());
  impl_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // An empty file has no bytes for stb to read, so it takes the same error path as a file stb
  // rejects.
  int offset = impl_->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl_->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl_->info, impl_->data.data(), offset))
    throw std::runtime_error("not a TrueType font: " + file.string());
  stbtt_GetFontVMetrics(&impl_->info, &ascent_, &descent_, &lineGap_);
}

Font::~Font() = default;

// Pixels per font unit, with size measuring the em and not ascent minus descent: 2048 units per em
// at size 16 give 1/128.
float Font::scale(float size) const { return stbtt_ScaleForMappingEmToPixels(&impl_->info, size); }
float Font::ascent(float size) const { return ascent_ * scale(size); }
float Font::descent(float size) const { return descent_ * scale(size); }
float Font::lineGap(float size) const { return lineGap_ * scale(size); }

std::shared_ptr<Font> Font::withFallback(const std::filesystem::path& face, const std::filesystem::path& fallback) {
  std::shared_ptr<Font> back;
  try {
    back = std::make_shared<Font>(fallback);
  } catch (const std::runtime_error&) {
    return std::make_shared<Font>(face);  // no fallback: the face alone, or its error
  }
  try {
    auto main = std::make_shared<Font>(face);
    // back is moved only once the face has loaded, so the catch below still has it to return.
    main->setFallback(std::move(back));
    return main;
  } catch (const std::runtime_error&) {
    return back;
  }
}

bool Font::hasOwnGlyph(uint32_t cp) const { return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0; }

const Font& Font::source(uint32_t cp) const {
  // When neither face has the character this font keeps it and draws its missing glyph, index 0.
  if (fallback_ && !hasOwnGlyph(cp) && fallback_->hasGlyph(cp)) return *fallback_;
  return *this;
}

float Font::advance(uint32_t cp, float size) const {
  if (const Font& f = source(cp); &f != this) return f.advance(cp, size);
  int adv = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(cp), &adv, &lsb);
  return adv * scale(size);
}

float Font::kerning(uint32_t left, uint32_t right, float size) const {
  const Font& l = source(left);
  if (&l != &source(right)) return 0;  // no kerning across faces
  if (&l != this) return l.kerning(left, right, size);
  return stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right)) * scale(size);
}

bool Font::hasGlyph(uint32_t cp) const { return hasOwnGlyph(cp) || (fallback_ && fallback_->hasGlyph(cp)); }

Font::Bitmap Font::rasterize(uint32_t cp, float size) const {
  if (const Font& f = source(cp); &f != this) return f.rasterize(cp, size);
  Bitmap b;
  float s = scale(size);
  int x0, y0, x1, y1;
  stbtt_GetCodepointBitmapBox(&impl_->info, static_cast<int>(cp), s, s, &x0, &y0, &x1, &y1);
  b.width = x1 - x0;
  b.height = y1 - y0;
  b.xoff = x0;
  b.yoff = y0;
  // A blank glyph such as a space has an empty box: it returns its offsets with no pixels.
  if (b.width <= 0 || b.height <= 0) return b;
  b.pixels.assign(static_cast<size_t>(b.width) * b.height, 0);
  stbtt_MakeCodepointBitmap(&impl_->info, b.pixels.data(), b.width, b.height, b.width, s, s, static_cast<int>(cp));
  return b;
}

}  // namespace engine
