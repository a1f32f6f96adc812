// The UI painter: image quads on their rects' screen corners at any screen size and rotation,
// what draws and in which order, fill and aspect, button tints, and glyph quads from its atlas.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPainter.h"
#include "tests/ui/UiTestSupport.h"

using engine::Color;
using engine::DrawList2D;
using engine::GameObject;
using engine::Image;
using engine::Quad2D;
using engine::RectTransform;
using engine::Text;
using engine::UiPainter;
using engine::Vec2;
using uitest::UiFixture;

namespace {

// The caller keeps the painter, so its atlas carries over from one paint to the next and the
// texture pointers in the returned quads stay usable while it lives.
DrawList2D paint(UiFixture& f, UiPainter& painter) {
  DrawList2D out;
  painter.paint(f.engine, out);
  return out;
}

// The painter dies on return and takes its atlas pages with it. Glyph quads from this overload are
// good for counts, colours and corners, but their texture pointers must not be followed.
DrawList2D paint(UiFixture& f) {
  UiPainter painter;
  return paint(f, painter);
}

// Compares index by index, so the winding counts too: 0 is bottom-left, 1 top-left, 2 top-right, 3
// bottom-right.
void expectCornersOf(const Quad2D& q, const RectTransform& rt, float tol = 1e-3f) {
  auto w = rt.getWorldCorners();
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(q.corners[i].x, w[i].x, tol) << "corner " << i;
    EXPECT_NEAR(q.corners[i].y, w[i].y, tol) << "corner " << i;
  }
}

// Coverage of a page under a uv, read from the nearest texel.
int coverageAt(const engine::Texture& page, Vec2 uv) {
  // A uv of exactly 1 would land one past the last texel (1.0 * 128 = 128), so both axes are
  // clamped to the page, here to 127.
  int x = std::clamp(static_cast<int>(uv.x * page.width), 0, page.width - 1);
  int y = std::clamp(static_cast<int>(uv.y * page.height), 0, page.height - 1);
  // pixel() gives alpha as 0..1; scaling by 255 and rounding brings back the stored byte.
  return static_cast<int>(std::lround(page.pixel(x, y).a * 255.0f));
}

// The most coverage the atlas holds inside a glyph quad's uv box (its ink).
int inkUnder(const Quad2D& q) {
  // Takes the maximum over a grid of inner points, because a single sample could fall in the
  // hollow of an 'o' or beside a thin stroke and read 0.
  int ink = 0;
  for (float fx = 0.1f; fx < 1; fx += 0.1f)
    for (float fy = 0.1f; fy < 1; fy += 0.1f)
      ink = std::max(ink, coverageAt(*q.texture, {q.uvs[0].x + fx * (q.uvs[2].x - q.uvs[0].x),
                                                  q.uvs[0].y + fy * (q.uvs[2].y - q.uvs[0].y)}));
  return ink;
}

}  // namespace

// The canvas scales with the screen: at 1920 wide the scale is 1.5, so the corner at (100, 50)
// lands on pixel (150, 75); at 640 it is 0.5 and gives (50, 25).
TEST(UiPainter, ImageQuadLiesOnItsRectsScreenCornersAtEveryScreenSize) {
  struct Case {
    Vec2 screen;
    Vec2 bottomLeft, topRight;  // expected pixels
  } cases[] = {
      {{1280, 720}, {100, 50}, {300, 150}},
      {{1920, 1080}, {150, 75}, {450, 225}},  // canvas scale 1.5
      {{640, 360}, {50, 25}, {150, 75}},
  };
  for (const Case& k : cases) {
    UiFixture f(k.screen);
    GameObject& w = f.widget(*f.canvas, "Box", {100, 50}, {200, 100});
    auto& img = w.add<Image>(Color{0.2f, 0.4f, 0.6f, 1});
    DrawList2D out = paint(f);
    // Stops the test here if the count is wrong, since the next line indexes the first quad.
    ASSERT_EQ(out.quads().size(), 1u) << k.screen.x;
    const Quad2D& q = out.quads()[0];
    // This check only shows that the painter agrees with RectTransform. The literal pixels below
    // catch a scale error that both would share.
    expectCornersOf(q, *w.get<RectTransform>());
    EXPECT_NEAR(q.corners[0].x, k.bottomLeft.x, 1e-3f);
    EXPECT_NEAR(q.corners[0].y, k.bottomLeft.y, 1e-3f);
    EXPECT_NEAR(q.corners[2].x, k.topRight.x, 1e-3f);
    EXPECT_NEAR(q.corners[2].y, k.topRight.y, 1e-3f);
    EXPECT_EQ(q.color, img.color);
    // An image without a sprite is a plain coloured quad, marked by a null texture.
    EXPECT_EQ(q.texture, nullptr);
  }
}

TEST(UiPainter, RotatedImageTurnsItsCornersAboutThePivot) {
  UiFixture f({1920, 1080});
  GameObject& w = f.canvas->createChild("Wheel");
  // Anchored and centred on the middle of the canvas. The turn is about the rect's centre, so the
  // centre must stay at (960, 540) while the corners move.
  w.add<RectTransform>().place({0.5f, 0.5f}, {0, 0}, {200, 100});
  auto sprite = engine::Texture::solid("s", Color::white());
  w.add<Image>().sprite = sprite;
  w.transform().setLocalEulerAngles({0, 0, 30});
  DrawList2D out = paint(f);
  ASSERT_EQ(out.quads().size(), 1u);
  const Quad2D& q = out.quads()[0];
  expectCornersOf(q, *w.get<RectTransform>());
  // The quad carries the sprite's plain pointer, so the sprite has to outlive the draw list.
  EXPECT_EQ(q.texture, sprite.get());
  // Bottom edge runs 30 degrees up from the x axis, 300 px long at scale 1.5, about the centre.
  Vec2 edge = q.corners[3] - q.corners[0];
  EXPECT_NEAR(std::atan2(edge.y, edge.x) * engine::kRad2Deg, 30.0f, 1e-3f);
  EXPECT_NEAR(edge.magnitude(), 300.0f, 1e-2f);
  Vec2 centre = (q.corners[0] + q.corners[2]) * 0.5f;
  EXPECT_NEAR(centre.x, 960.0f, 1e-2f);
  EXPECT_NEAR(centre.y, 540.0f, 1e-2f);
}

// Hiding an object, its parent or its canvas removes all three quads. Switching off or blanking
// one component removes only its own, so hiding the image leaves the label's 2 and hiding the text
// leaves the image's 1.
TEST(UiPainter, HiddenThingsDrawNothing) {
  // The item carries an image (one quad) and a two-letter label (two quads).
  struct Case {
    const char* name;
    std::function<void(UiFixture&, GameObject& parent, GameObject& child)> hide;
    size_t left;
  } cases[] = {
      {"inactive object", [](UiFixture&, GameObject&, GameObject& c) { c.setActive(false); }, 0},
      {"inactive parent", [](UiFixture&, GameObject& p, GameObject&) { p.setActive(false); }, 0},
      {"inactive canvas", [](UiFixture& f, GameObject&, GameObject&) { f.canvas->setActive(false); }, 0},
      {"disabled canvas",
       [](UiFixture& f, GameObject&, GameObject&) { f.canvas->get<engine::Canvas>()->setEnabled(false); }, 0},
      {"disabled image", [](UiFixture&, GameObject&, GameObject& c) { c.get<Image>()->setEnabled(false); }, 2},
      {"disabled text", [](UiFixture&, GameObject&, GameObject& c) { c.get<Text>()->setEnabled(false); }, 1},
      {"transparent image", [](UiFixture&, GameObject&, GameObject& c) { c.get<Image>()->color.a = 0; }, 2},
      {"transparent text", [](UiFixture&, GameObject&, GameObject& c) { c.get<Text>()->color.a = 0; }, 1},
      {"empty fill", [](UiFixture&, GameObject&, GameObject& c) { c.get<Image>()->fillAmount = 0; }, 2},
      {"blank text", [](UiFixture&, GameObject&, GameObject& c) { c.get<Text>()->text = " \n "; }, 1},
  };
  for (const Case& k : cases) {
    UiFixture f;
    GameObject& parent = f.widget(*f.canvas, "Panel", {0, 0}, {400, 400});
    GameObject& child = f.widget(parent, "Item", {10, 10}, {200, 80});
    child.add<Image>(Color::white());
    child.add<Text>("Go", 30, engine::TextAnchor::MiddleCenter);
    // Proves that all three quads were drawn before anything is hidden; otherwise an item that
    // never drew would pass the cases expecting 0.
    ASSERT_EQ(paint(f).quads().size(), 3u) << k.name;
    k.hide(f, parent, child);
    EXPECT_EQ(paint(f).quads().size(), k.left) << k.name;
  }
}

// Within a canvas the walk is depth first: a parent, then its children, then the next sibling. So
// "p" (0.1) is followed by its child "pc" (0.2) and only then by "s" (0.3).
TEST(UiPainter, CanvasesBySortingOrderThenSceneOrderAndChildrenAboveParents) {
  UiFixture f;  // its "Canvas" has sorting order 0
  // "Top" is created before "Late" but has the higher order, so painting in plain creation order
  // would fail the test.
  GameObject& top = f.makeCanvas("Top", 5);
  GameObject& late = f.makeCanvas("Late", 0);  // same order as "Canvas", later in the scene
  // The red channel serves as a name tag that survives into the quad, which lets the paint order
  // be read back as a list of shades.
  auto tagged = [&](GameObject& parent, const char* name, float shade) -> GameObject& {
    GameObject& o = f.widget(parent, name, {0, 0}, {50, 50});
    o.add<Image>(Color{shade, 0, 0, 1});
    return o;
  };
  tagged(top, "t", 0.9f);
  GameObject& panel = tagged(*f.canvas, "p", 0.1f);
  tagged(panel, "pc", 0.2f);
  tagged(*f.canvas, "s", 0.3f);
  tagged(late, "l", 0.5f);
  auto order = [&] {
    std::vector<float> shades;
    DrawList2D out = paint(f);
    for (const Quad2D& q : out.quads()) shades.push_back(q.color.r);
    return shades;
  };
  EXPECT_EQ(order(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.5f, 0.9f}));

  // The orders are now Late 0, Top 5 and Canvas 9, so the first canvas moves to the end while its
  // own three widgets keep their relative order.
  f.canvas->get<engine::Canvas>()->sortingOrder = 9;  // sorting order may change at any time
  EXPECT_EQ(order(), (std::vector<float>{0.5f, 0.9f, 0.1f, 0.2f, 0.3f}));
}

// The aspect fit comes first and the fill crops what is left. A square in the 200 x 100 rect
// shrinks to x 150..250, and half of that ends at 200, not at the rect's own middle plus a
// quarter.
TEST(UiPainter, FillAmountCropsFromTheLeftAndPreserveAspectFitsTheSprite) {
  struct Case {
    float fill;
    bool preserve;
    Vec2 min, max;  // expected pixels
    float u;        // right edge's u
  } cases[] = {
      {1.0f, false, {100, 100}, {300, 200}, 1.0f},
      {0.5f, false, {100, 100}, {200, 200}, 0.5f},
      {0.25f, false, {100, 100}, {150, 200}, 0.25f},
      {1.0f, true, {150, 100}, {250, 200}, 1.0f},  // a square sprite in a 200 x 100 rect, centred
      {0.5f, true, {150, 100}, {200, 200}, 0.5f},
  };
  for (const Case& k : cases) {
    UiFixture f;
    GameObject& w = f.canvas->createChild("Bar");
    // The position is the rect's centre here, so (200, 150) with size 200 x 100 covers x 100..300
    // and y 100..200.
    w.add<RectTransform>().place({0, 0}, {200, 150}, {200, 100});
    auto& img = w.add<Image>();
    img.sprite = engine::Texture::solid("sq", Color::white(), 8);
    img.fillAmount = k.fill;
    img.preserveAspect = k.preserve;
    DrawList2D out = paint(f);
    ASSERT_EQ(out.quads().size(), 1u);
    const Quad2D& q = out.quads()[0];
    std::string what = "fill " + std::to_string(k.fill) + (k.preserve ? " preserved" : "");
    EXPECT_NEAR(q.corners[0].x, k.min.x, 1e-3f) << what;
    EXPECT_NEAR(q.corners[0].y, k.min.y, 1e-3f) << what;
    EXPECT_NEAR(q.corners[2].x, k.max.x, 1e-3f) << what;
    EXPECT_NEAR(q.corners[2].y, k.max.y, 1e-3f) << what;
    EXPECT_NEAR(q.uvs[0].x, 0.0f, 1e-6f) << what;
    EXPECT_NEAR(q.uvs[2].x, k.u, 1e-6f) << what;
    // Corners 2 and 3 are both on the right edge, so both must carry the cropped u; if only one
    // did, the sprite would shear.
    EXPECT_NEAR(q.uvs[3].x, k.u, 1e-6f) << what;
    EXPECT_NEAR(q.uvs[2].y, 1.0f, 1e-6f) << what;
  }
}

// The tint multiplies the image's colour per channel: pressed gives 1 * 0.5 and 0.5 * 0.5 = 0.25,
// disabled halves only the alpha. The disabled result starts from the original colour again, so a
// tint must not be written back into the image.
TEST(UiPainter, ButtonTintsItsGraphicByState) {
  UiFixture f;
  GameObject& b = f.widget(*f.canvas, "Button", {100, 100}, {200, 80});
  b.add<Image>(Color{1, 0.5f, 0.5f, 1});
  auto& button = b.add<engine::Button>();
  button.colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  button.colors.disabledColor = {1, 1, 1, 0.5f};
  EXPECT_EQ(paint(f).quads()[0].color, (Color{1, 0.5f, 0.5f, 1}));
  // down() also runs a frame, so the button has taken the press before the paint.
  f.down({150, 120});
  EXPECT_EQ(paint(f).quads()[0].color, (Color{0.5f, 0.25f, 0.25f, 1})) << "pressed";
  f.up({150, 120});
  // No frame runs between this change and the paint, so the painter has to take the state as it is
  // at paint time.
  button.interactable = false;
  EXPECT_EQ(paint(f).quads()[0].color, (Color{1, 0.5f, 0.5f, 0.5f})) << "not interactable";
}

TEST(UiPainter, TextDrawsOneGlyphQuadPerInkedCharacterInsideItsRect) {
  for (Vec2 screen : {Vec2{1280, 720}, Vec2{1920, 1080}}) {
    UiFixture f(screen);
    GameObject& w = f.widget(*f.canvas, "Label", {200, 200}, {600, 120});
    auto& t = w.add<Text>("Park the car, 12!", 40, engine::TextAnchor::MiddleCenter);
    t.color = {1, 0.8f, 0.1f, 1};
    // Kept in a local because the checks below read texels through the quads' texture pointers.
    UiPainter painter;
    DrawList2D out = paint(f, painter);
    ASSERT_EQ(out.quads().size(), 14u) << "non-space characters at " << screen.x;
    auto corners = w.get<RectTransform>()->getWorldCorners();
    // Pixels per canvas unit: 1 at 1280 wide and 1.5 at 1920, which makes the 40 unit text 40 and
    // 60 pixels.
    const float k = screen.x / 1280;
    float maxHeight = 0;
    for (const Quad2D& q : out.quads()) {
      EXPECT_EQ(q.color, t.color);
      ASSERT_NE(q.texture, nullptr);
      for (Vec2 c : q.corners) {
        EXPECT_GE(c.x, corners[0].x);
        EXPECT_LE(c.x, corners[2].x);
        EXPECT_GE(c.y, corners[0].y);
        EXPECT_LE(c.y, corners[2].y);
      }
      // The glyph's texels map about one to one onto screen pixels: rasterised at its screen size.
      float texelsWide = (q.uvs[2].x - q.uvs[0].x) * q.texture->width;
      float pixelsWide = q.corners[2].x - q.corners[0].x;
      EXPECT_NEAR(pixelsWide, texelsWide, 0.05f * texelsWide + 0.01f);
      // The atlas has ink where the quad's uvs point (the middle of the glyph's box).
      EXPECT_GT(inkUnder(q), 100);
      maxHeight = std::max(maxHeight, q.corners[1].y - q.corners[0].y);
    }
    // At scale 1 this accepts 24 to 36 pixels, at 1.5 it accepts 36 to 54.
    EXPECT_NEAR(maxHeight, 0.75f * 40 * k, 0.15f * 40 * k) << "tallest glyph about three quarters of an em";
    // The first quad holds the 'P' bitmap at its screen size, upright, sitting on the baseline.
    const Quad2D& p = out.quads()[0];
    // Rasterised separately at the painter's own quantised size, to give a reference bitmap for
    // the atlas copy.
    auto bm = t.resolvedFont().rasterize('P', static_cast<float>(UiPainter::quantisedPixelSize(40 * k)));
    // Turns uvs back into whole texels: x0 is the left column, and y1 lies one row above the
    // glyph's top row.
    const int x0 = static_cast<int>(std::lround(p.uvs[0].x * p.texture->width));
    const int y1 = static_cast<int>(std::lround(p.uvs[2].y * p.texture->height));
    ASSERT_EQ(static_cast<int>(std::lround(p.uvs[2].x * p.texture->width)) - x0, bm.width);
    int mismatches = 0;
    // Bitmap rows run downward from the top while page rows run upward, so bitmap row 0 is
    // compared with page row y1 - 1.
    for (int row = 0; row < bm.height; ++row)
      for (int col = 0; col < bm.width; ++col)
        mismatches += std::lround(p.texture->pixel(x0 + col, y1 - 1 - row).a * 255.0f) !=
                      bm.pixels[static_cast<size_t>(row) * bm.width + col];
    EXPECT_EQ(mismatches, 0);
    const auto& pen = t.layout().glyphs[0].pen;
    // The pen is in the rect's local units; toScreen takes it to pixels, where the quad's corners
    // are.
    const Vec2 screenPen = w.get<RectTransform>()->frame().toScreen.apply(pen);
    EXPECT_NEAR(p.corners[0].y, screenPen.y, 1.0f) << "'P' stands on the baseline";
    EXPECT_NEAR(p.corners[1].y - p.corners[0].y, bm.height, 0.05f * bm.height);
    // The atlas reads white everywhere; only alpha carries the glyphs, one byte a texel.
    const engine::Texture& page = painter.atlasPage(0);
    ASSERT_EQ(page.format(), engine::Texture::Format::Coverage);
    for (int y = 0; y < page.height; y += 37)
      for (int x = 0; x < page.width; x += 41) {
        const Color c = page.pixel(x, y);
        ASSERT_EQ(c.r, 1.0f);
        ASSERT_EQ(c.b, 1.0f);
      }
  }
}

// The cache holds one entry per character and quantised size. Spaces take none and repeats share,
// so the second 'e' of "Level" adds nothing.
TEST(UiPainter, RepaintingReusesTheAtlasAndNewSizesAddGlyphs) {
  UiFixture f;
  GameObject& w = f.widget(*f.canvas, "Label", {0, 0}, {600, 100});
  auto& t = w.add<Text>("Level 12", 30);
  UiPainter painter;
  DrawList2D first = paint(f, painter);
  const size_t glyphs = painter.cachedGlyphCount();
  ASSERT_EQ(painter.atlasPageCount(), 1u);
  // The version rises when a page's texels change, so an equal version after a repaint means the
  // texture need not be sent again.
  const uint32_t version = painter.atlasPage(0).version();
  EXPECT_EQ(glyphs, 6u) << "L, e, v, l, 1, 2";
  EXPECT_GT(version, 0u) << "a page with new glyphs is marked changed";
  DrawList2D second = paint(f, painter);
  EXPECT_EQ(painter.cachedGlyphCount(), glyphs);
  EXPECT_EQ(painter.atlasPage(0).version(), version) << "nothing new, nothing to upload";
  ASSERT_EQ(second.quads().size(), first.quads().size());
  for (size_t i = 0; i < first.quads().size(); ++i) EXPECT_EQ(first.quads()[i].uvs, second.quads()[i].uvs);

  t.text = "Level 13";  // one new glyph
  // Only the '3' is new. The unused '2' stays cached, so the count goes from 6 to 7 instead of
  // staying level.
  paint(f, painter);
  EXPECT_EQ(painter.cachedGlyphCount(), glyphs + 1);
  EXPECT_GT(painter.atlasPage(0).version(), version);

  // A window resize to a nearby size reuses the same quantised glyphs; a much larger one does not.
  f.engine.setScreenSize({1290, 726});
  // The scale is now about 1.008, which turns 30 units into roughly 30.2 pixels and the same
  // quantised size as before.
  paint(f, painter);
  EXPECT_EQ(painter.cachedGlyphCount(), glyphs + 1);
  f.engine.setScreenSize({2560, 1440});
  paint(f, painter);
  // At scale 2 the text is 60 pixels high, so L, e, v, l, 1 and 3 are cached anew beside the old
  // 7, making 13.
  EXPECT_EQ(painter.cachedGlyphCount(), glyphs + 1 + 6) << "\"Level 13\" again at twice the size";
  EXPECT_EQ(UiPainter::quantisedPixelSize(60), 60);
  EXPECT_EQ(UiPainter::quantisedPixelSize(20.4f), 20);
}

// The small page size of 128 forces an overflow in the middle of the text: 26 + 26 + 10 = 62
// glyphs do not fit on one page.
TEST(UiPainter, AFullAtlasPageOpensAnotherAndEveryGlyphKeepsItsInk) {
  UiFixture f;
  GameObject& w = f.widget(*f.canvas, "Label", {0, 0}, {1200, 600});
  w.add<Text>("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 40);
  UiPainter painter(128);
  DrawList2D out = paint(f, painter);
  EXPECT_EQ(out.quads().size(), 62u);
  EXPECT_GT(painter.atlasPageCount(), 1u);
  for (const Quad2D& q : out.quads()) {
    bool ownPage = false;
    // Compared after the whole paint, so quads made before a later page was opened must still
    // point at a page the painter holds. Pages may not move in memory as the atlas grows.
    for (size_t i = 0; i < painter.atlasPageCount(); ++i) ownPage = ownPage || q.texture == &painter.atlasPage(i);
    ASSERT_TRUE(ownPage);
    EXPECT_GT(inkUnder(q), 100);
    EXPECT_GE(q.uvs[0].x, 0.0f);
    EXPECT_LE(q.uvs[2].x, 1.0f);
    EXPECT_LE(q.uvs[2].y, 1.0f);
  }
}
