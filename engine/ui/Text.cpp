/*
 * Turns UTF-8 labels into lines of placed glyphs. layout() is the way in: it resolves the font and
 * rectangle, compares them and the text settings with the cached copies, and calls relayout() on a
 * difference. relayout() works in two passes, first filling lines with pens that start at x = 0,
 * then shifting them once the block's height and the line widths are known. The preferred sizes
 * are measured straight from the text and leave the cached layout alone.
 */
#include "engine/ui/Text.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// A bad lead byte or broken sequence advances one byte only, so decoding resumes at the very next
// byte. The bytes C3 A9 give extra = 1 and cp = 3, then (3 << 6) | 0x29 = 0xE9.
void decodeUtf8(const std::string& s, std::vector<uint32_t>& out) {
  out.clear();
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    int extra;
    uint32_t cp;
    if ((c >> 5) == 6) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c >> 4) == 14) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c >> 3) == 30) {
      extra = 3;
      cp = c & 0x07;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The last continuation byte must lie inside the string, which keeps the reads of s[i + k] in
    // bounds.
    bool ok = i + extra < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80)
        ok = false;
      else
        cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
}

const Font& Text::resolvedFont() const {
  if (font) return *font;
  if (UiSystem* ui = engine().system<UiSystem>()) return ui->defaultFont();
  throw std::runtime_error("Text on \"" + gameObject().name() + "\" has no font and there is no UI system");
}

// The rectangle's corners are part of the key because pens are stored at their final place, so a
// move needs a relayout as much as a resize. The result is a member that the next relayout
// overwrites.
const TextLayout& Text::layout() const {
  const Font& f = resolvedFont();
  RectFrame fr = RectTransform::frameOf(gameObject());
  if (&f != cachedFont_ || text != cachedText_ || fontSize != cachedSize_ || lineSpacing != cachedSpacing_ ||
      alignment != cachedAlign_ || wrap != cachedWrap_ || !(fr.min == cachedMin_) || !(fr.max == cachedMax_)) {
    cachedFont_ = &f;
    cachedText_ = text;
    cachedSize_ = fontSize;
    cachedSpacing_ = lineSpacing;
    cachedAlign_ = alignment;
    cachedWrap_ = wrap;
    cachedMin_ = fr.min;
    cachedMax_ = fr.max;
    relayout(f, fr.min, fr.max);
  }
  return layout_;
}

void Text::relayout(const Font& f, Vec2 rmin, Vec2 rmax) const {
  decodeUtf8(text, codepoints_);
  layout_.glyphs.clear();
  layout_.lines.clear();
  const float size = fontSize;
  const float maxWidth = rmax.x - rmin.x;
  const size_t n = codepoints_.size();
  auto adv = [&](size_t i) {
    float a = f.advance(codepoints_[i], size);
    if (i + 1 < n) a += f.kerning(codepoints_[i], codepoints_[i + 1], size);
    return a;
  };
  auto emitLine = [&](size_t from, size_t to) {  // [from, to), trailing blanks dropped
    while (to > from && codepoints_[to - 1] == ' ') --to;
    TextLine line;
    line.first = static_cast<uint32_t>(layout_.glyphs.size());
    float x = 0;
    for (size_t i = from; i < to; ++i) {
      // Kerning counts only between glyphs that stay on this line.
      float a =
          f.advance(codepoints_[i], size) + (i + 1 < to ? f.kerning(codepoints_[i], codepoints_[i + 1], size) : 0);
      layout_.glyphs.push_back({codepoints_[i], {x, 0}, a});
      x += a;
    }
    line.count = static_cast<uint32_t>(layout_.glyphs.size()) - line.first;
    line.width = x;
    layout_.lines.push_back(line);
  };

  // Greedy breaking: at the last space that fits, else before the glyph that overflows.
  size_t start = 0;
  // Empty text still passes once and emits one empty line. With 10-unit glyphs and a width of 35,
  // "ab cd" overflows at c (30 + 10), goes back to the space at index 2, emits "ab" and resumes at
  // index 3.
  while (start <= n) {
    float x = 0;
    size_t i = start, lastSpace = SIZE_MAX;
    bool newline = false;
    for (; i < n; ++i) {
      uint32_t c = codepoints_[i];
      if (c == '\n') {
        newline = true;
        break;
      }
      float a = adv(i);
      // A space never forces a break, so blanks may hang past the edge for emitLine to trim.
      // Without i > start, a rectangle narrower than one glyph would loop forever.
      if (wrap && c != ' ' && x + a > maxWidth + 1e-3f && i > start) {
        if (lastSpace != SIZE_MAX && lastSpace > start) i = lastSpace;
        break;
      }
      if (c == ' ') lastSpace = i;
      x += a;
    }
    emitLine(start, i);
    if (i >= n && !newline) break;
    start = i + 1;                                              // skip the newline or the space broken at
    if (!newline && i < n && codepoints_[i] != ' ') start = i;  // broken inside a word
    if (!newline)
      while (start < n && codepoints_[start] == ' ') ++start;  // a wrapped line starts at its first word
    if (newline && start == n) {
      emitLine(n, n);  // a trailing newline opens an empty last line
      break;
    }
  }

  const float lh = f.lineHeight(size) * lineSpacing;
  const float asc = f.ascent(size), desc = f.descent(size);
  const size_t lines = layout_.lines.size();
  layout_.lineHeight = lh;
  // Descent is negative below the baseline: ascent 19, descent -5 and line height 28 give 24 + 56
  // = 80 for three lines.
  layout_.height = lines ? (asc - desc) + lh * static_cast<float>(lines - 1) : 0;
  layout_.width = 0;
  for (const TextLine& l : layout_.lines) layout_.width = std::max(layout_.width, l.width);

  // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, so col 2 and row
  // 1.
  int a = static_cast<int>(alignment);
  int col = a % 3, row = a / 3;
  // y grows upward. A block 40 high in a rectangle from 0 to 100 is centred with its top at 70.
  float top = row == 0 ? rmax.y : row == 1 ? (rmin.y + rmax.y + layout_.height) * 0.5f : rmin.y + layout_.height;
  for (size_t k = 0; k < lines; ++k) {
    TextLine& l = layout_.lines[k];
    l.baseline = top - asc - lh * static_cast<float>(k);
    float left = col == 0 ? rmin.x : col == 1 ? (rmin.x + rmax.x - l.width) * 0.5f : rmax.x - l.width;
    for (uint32_t g = l.first; g < l.first + l.count; ++g) {
      layout_.glyphs[g].pen.x += left;
      layout_.glyphs[g].pen.y = l.baseline;
    }
  }
}

// Trailing blanks count here, though emitLine drops them from a laid-out line.
float Text::preferredWidth() const {
  const Font& f = resolvedFont();
  decodeUtf8(text, measure_);
  float best = 0, x = 0;
  for (size_t i = 0; i < measure_.size(); ++i) {
    if (measure_[i] == '\n') {
      best = std::max(best, x);
      x = 0;
      continue;
    }
    x += f.advance(measure_[i], fontSize);
    if (i + 1 < measure_.size()) x += f.kerning(measure_[i], measure_[i + 1], fontSize);
  }
  return std::max(best, x);
}

// Counting bytes is enough, as no UTF-8 multi-byte sequence contains the newline byte.
float Text::preferredHeight() const {
  const Font& f = resolvedFont();
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  return (f.ascent(fontSize) - f.descent(fontSize)) + f.lineHeight(fontSize) * lineSpacing * (lines - 1);
}

}  // namespace engine
