#pragma once
// A text label laid out in its rectangle with real font metrics: lines broken at spaces (or
// inside a word too long for a line) and at '\n', aligned in nine ways. The layout is what a
// renderer draws: glyph pen positions on their baselines in the rectangle's local space.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct GlyphPlace {
  uint32_t codepoint;
  Vec2 pen;  // on the baseline, local canvas units
  float advance;
};

struct TextLine {
  uint32_t first = 0;  // index into glyphs
  uint32_t count = 0;
  float width = 0;
  float baseline = 0;  // local y
};

struct TextLayout {
  std::vector<GlyphPlace> glyphs;
  std::vector<TextLine> lines;
  float width = 0;       // widest line
  float height = 0;      // from the first line's ascent to the last line's descent
  float lineHeight = 0;  // baseline to baseline
};

class Text : public Graphic {
  CARPARK_COMPONENT(Text)

 public:
  Text() { raycastTarget = false; }
  explicit Text(std::string s, float size = 24, TextAnchor align = TextAnchor::MiddleCenter) : Text() {
    text = std::move(s);
    fontSize = size;
    alignment = align;
  }

  std::string text;     // UTF-8
  float fontSize = 24;  // pixels per em, canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;  // break lines to fit the rectangle's width
  float lineSpacing = 1.0f;
  std::shared_ptr<Font> font;  // null: the UI system's default font

  // The layout for the current text, size and rectangle; recomputed only when one changed.
  const TextLayout& layout() const;
  // Width and height the text needs without wrapping.
  float preferredWidth() const;
  float preferredHeight() const;

  const Font& resolvedFont() const;

 private:
  void relayout(const Font& f, Vec2 rmin, Vec2 rmax) const;

  mutable TextLayout layout_;
  mutable std::vector<uint32_t> codepoints_;
  mutable std::vector<uint32_t> measure_;
  mutable std::string cachedText_;
  mutable float cachedSize_ = -1, cachedSpacing_ = -1;
  mutable Vec2 cachedMin_, cachedMax_;
  mutable TextAnchor cachedAlign_ = TextAnchor::UpperLeft;
  mutable bool cachedWrap_ = false;
  mutable const Font* cachedFont_ = nullptr;
};

// UTF-8 to code points; malformed bytes become U+FFFD.
void decodeUtf8(const std::string& s, std::vector<uint32_t>& out);

}  // namespace engine
