// Text layout with the real font: measured widths, wrapping, alignment, and agreement with the
// glyphs a renderer rasterises.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/Text.h"
#include "tests/ui/UiTestSupport.h"

using engine::Text;
using engine::TextAnchor;
using uitest::UiFixture;

namespace {
Text& label(UiFixture& f, const std::string& s, engine::Vec2 box, float size = 32,
            TextAnchor a = TextAnchor::UpperLeft) {
  auto& o = f.widget(*f.canvas, "Label", {100, 100}, box);
  return o.add<Text>(s, size, a);
}
}  // namespace

TEST(UiText, FontMetricsAreRealAndScaleWithSize) {
  UiFixture f;
  const engine::Font& font = f.ui->defaultFont();
  EXPECT_GT(font.ascent(32), 0.0f);
  EXPECT_LT(font.descent(32), 0.0f);
  EXPECT_NEAR(font.lineHeight(64), 2 * font.lineHeight(32), 1e-3f);
  EXPECT_GT(font.advance('W', 32), font.advance('i', 32));  // proportional, not monospace
  EXPECT_TRUE(font.hasGlyph(0x011F));                       // Turkish soft g
  EXPECT_THROW(engine::Font("/nonexistent/font.ttf"), std::runtime_error);
}

TEST(UiText, DefaultFontIsTheInterfaceFaceWithTheWideFaceBehindIt) {
  UiFixture f;
  const engine::Font& font = f.ui->defaultFont();
  EXPECT_EQ(font.name(), std::filesystem::path(engine::Font::kDefaultPath).stem().string());
  ASSERT_NE(font.fallback(), nullptr);
  const engine::Font& wide = *font.fallback();
  // A chess king: the wide face draws it, the interface face does not.
  const uint32_t king = 0x2654;
  ASSERT_FALSE(font.hasOwnGlyph(king));
  ASSERT_TRUE(wide.hasOwnGlyph(king));
  EXPECT_TRUE(font.hasGlyph(king));
  EXPECT_FLOAT_EQ(font.advance(king, 40), wide.advance(king, 40));
  auto mine = font.rasterize(king, 40), theirs = wide.rasterize(king, 40);
  EXPECT_GT(mine.width, 0);
  EXPECT_EQ(mine.pixels, theirs.pixels);
  // Its own letters stay its own.
  EXPECT_TRUE(font.hasOwnGlyph('A'));
  EXPECT_NE(font.advance('A', 40), wide.advance('A', 40));
}

TEST(UiText, AMissingFaceLeavesTheOtherInItsPlace) {
  const std::string none = "/nonexistent/face.otf";
  auto onlyWide = engine::Font::withFallback(none, engine::Font::kFallbackPath);
  EXPECT_EQ(onlyWide->name(), "DejaVuSans");
  EXPECT_EQ(onlyWide->fallback(), nullptr);
  auto onlyFace = engine::Font::withFallback(engine::Font::kDefaultPath, none);
  EXPECT_EQ(onlyFace->fallback(), nullptr);
  EXPECT_THROW(engine::Font::withFallback(none, none), std::runtime_error);
}

TEST(UiText, LineWidthMatchesTheRasterisedGlyphs) {
  UiFixture f;
  Text& t = label(f, "Price: 1200", {1000, 100});
  const auto& lay = t.layout();
  ASSERT_EQ(lay.lines.size(), 1u);
  EXPECT_NEAR(lay.width, t.preferredWidth(), 1e-3f);
  const engine::Font& font = t.resolvedFont();
  // Ink of every glyph lies within its measured advance (give or take the side bearings).
  for (const auto& g : lay.glyphs) {
    auto bm = font.rasterize(g.codepoint, t.fontSize);
    if (bm.width == 0) continue;
    EXPECT_GE(bm.xoff, -2) << static_cast<char>(g.codepoint);
    EXPECT_LE(bm.xoff + bm.width, g.advance + 3) << static_cast<char>(g.codepoint);
    EXPECT_LE(-bm.yoff, font.ascent(t.fontSize) + 1);  // ink stays below the ascent
  }
  // Pens advance left to right along one baseline.
  for (size_t i = 1; i < lay.glyphs.size(); ++i) {
    EXPECT_GT(lay.glyphs[i].pen.x, lay.glyphs[i - 1].pen.x);
    EXPECT_EQ(lay.glyphs[i].pen.y, lay.glyphs[0].pen.y);
  }
}

TEST(UiText, WrapsAtSpacesWithinTheBoxAndBreaksLongWords) {
  UiFixture f;
  struct Case {
    const char* text;
    float width;
    size_t lines;  // 0: as many as greedy breaking needs
  } cases[] = {
      {"Not enough cash to unlock this mode", 1000, 1},
      {"Not enough cash to unlock this mode", 200, 0},
      {"one\ntwo\n", 1000, 3},  // a trailing newline opens an empty line
      {"Supercalifragilistic", 100, 4},
      {"", 100, 1},
  };
  for (const Case& k : cases) {
    Text& t = label(f, k.text, {k.width, 400});
    const auto& lay = t.layout();
    if (k.lines) {
      EXPECT_EQ(lay.lines.size(), k.lines) << k.text;
    }
    for (const auto& l : lay.lines) EXPECT_LE(l.width, k.width + 1e-3f) << k.text;
    // Greedy: the next line's first word would not have fitted at the end of this one.
    const engine::Font& font = t.resolvedFont();
    for (size_t i = 0; k.lines == 0 && i + 1 < lay.lines.size(); ++i) {
      const auto& next = lay.lines[i + 1];
      float word = 0;
      for (uint32_t g = next.first; g < next.first + next.count && lay.glyphs[g].codepoint != ' '; ++g)
        word += lay.glyphs[g].advance;
      EXPECT_GT(lay.lines[i].width + font.advance(' ', 32) + word, k.width) << k.text << " line " << i;
    }
    if (k.lines == 0) {
      EXPECT_GE(lay.lines.size(), 2u);
    }
    EXPECT_NEAR(lay.height,
                t.resolvedFont().ascent(32) - t.resolvedFont().descent(32) + lay.lineHeight * (lay.lines.size() - 1),
                1e-3f);
    t.gameObject().setActive(false);
  }
  // No words are lost to wrapping: every non-blank character is placed once.
  Text& t = label(f, "a bb ccc dddd", {60, 400});
  size_t placed = 0;
  for (const auto& g : t.layout().glyphs) placed += g.codepoint != ' ';
  EXPECT_EQ(placed, 10u);
  t.wrap = false;
  EXPECT_EQ(t.layout().lines.size(), 1u);
}

TEST(UiText, AlignmentPlacesLinesInTheBox) {
  UiFixture f;
  Text& t = label(f, "17", {200, 100});
  const engine::Font& font = t.resolvedFont();
  float w = t.preferredWidth(), asc = font.ascent(32), desc = font.descent(32);
  struct Case {
    TextAnchor a;
    float left, baseline;  // local: the box spans x 0..200, y 0..100 from its bottom-left pivot
  } cases[] = {
      {TextAnchor::UpperLeft, 0, 100 - asc},
      {TextAnchor::MiddleCenter, 100 - w / 2, 50 + (asc - desc) / 2 - asc},
      {TextAnchor::LowerRight, 200 - w, -desc},
  };
  for (const Case& k : cases) {
    t.alignment = k.a;
    const auto& lay = t.layout();  // relaid out because the alignment changed
    EXPECT_NEAR(lay.glyphs[0].pen.x, k.left, 1e-3f) << static_cast<int>(k.a);
    EXPECT_NEAR(lay.lines[0].baseline, k.baseline, 1e-3f) << static_cast<int>(k.a);
  }
}

TEST(UiText, LayoutIsKeptUntilSomethingChanges) {
  UiFixture f;
  Text& t = label(f, "Level 12", {300, 60});
  const engine::GlyphPlace* first = t.layout().glyphs.data();
  float width = t.layout().width;
  EXPECT_EQ(t.layout().glyphs.data(), first);
  t.text = "Level 1";
  EXPECT_LT(t.layout().width, width);
  EXPECT_EQ(t.layout().glyphs.data(), first);  // shorter text reuses the storage
  t.fontSize = 64;
  EXPECT_GT(t.layout().width, width);
}

TEST(UiText, DecodesUtf8AndMarksBadBytes) {
  std::vector<uint32_t> cps;
  engine::decodeUtf8(
      "\xC4\x9F"
      "a\xFF"
      "\xE2\x82",
      cps);
  EXPECT_EQ(cps, (std::vector<uint32_t>{0x011F, 'a', 0xFFFD, 0xFFFD, 0xFFFD}));
}
