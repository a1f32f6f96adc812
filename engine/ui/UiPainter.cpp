/*
 * Walks each root canvas and appends quads for its images and glyphs, rasterising a glyph the
 * first time it is needed at a given size. For each canvas, paint() first gathers the tints and
 * then visits the tree, handing every child a frame derived from its parent's. Text goes through
 * glyph(), which finds or packs a bitmap in the atlas pages that persist from one paint to the
 * next. Pages that received glyphs are marked changed once, after all canvases have been visited.
 */
#include "engine/ui/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

constexpr int kMaxGlyphPixels = 192;  // larger text scales these up
constexpr int kPad = 1;               // empty texels around each glyph so filtering never bleeds

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Fonts are told apart by address, and each pixel size of a code point has a bitmap of its own.
struct GlyphKey {
  const Font* font;
  uint32_t codepoint;
  int pixels;
  bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
  size_t operator()(const GlyphKey& k) const {
    size_t h = std::hash<const void*>()(k.font);
    // Sizes stop at 192, so they fit in the eight low bits that the shifted code point leaves
    // free.
    h ^= (static_cast<size_t>(k.codepoint) << 8 ^ static_cast<size_t>(k.pixels)) + 0x9e3779b97f4a7c15ull + (h << 6) +
         (h >> 2);
    return h;
  }
};

// A glyph in the atlas: where its bitmap lies and how it sits on the pen (pixels at its size).
struct AtlasGlyph {
  int page = -1;  // -1: nothing to draw (a space, or too large for a page)
  int x = 0, y = 0, width = 0, height = 0;
  int xoff = 0, yoff = 0;  // from the pen to the bitmap's top-left, y down
};

}  // namespace

struct UiPainter::Impl {
  explicit Impl(int size) : pageSize(std::max(16, size)) {}

  int pageSize;
  // Held by pointer, so the texture addresses already stored in quads stay valid while this vector
  // grows.
  std::vector<std::unique_ptr<Texture>> pages;
  // Runs parallel to pages: set when a glyph is written, cleared in paint() once the texture is
  // marked changed.
  std::vector<bool> pageDirty;
  int cursorX = 0, cursorY = 0, shelfHeight = 0;  // shelf packing on the last page
  // Entries without a bitmap are kept too, so a glyph that is blank or too large is not rasterised
  // again on the next frame.
  std::unordered_map<GlyphKey, AtlasGlyph, GlyphKeyHash> glyphs;

  // Tints of the selectables' target graphics, gathered per canvas before it draws.
  std::vector<std::pair<const Graphic*, Color>> tints;

  void newPage() {
    // One byte of coverage a texel, read as white with that alpha.
    auto t = std::make_unique<Texture>("uiGlyphs" + std::to_string(pages.size()), pageSize, pageSize,
                                       Texture::Format::Coverage);
    pages.push_back(std::move(t));
    pageDirty.push_back(true);
    cursorX = cursorY = shelfHeight = 0;
  }

  // Finds the glyph or rasterises and packs it. The reference stays valid across later calls,
  // because an unordered_map does not move its elements when it grows.
  const AtlasGlyph& glyph(const Font& font, uint32_t cp, int pixels) {
    GlyphKey key{&font, cp, pixels};
    auto it = glyphs.find(key);
    if (it != glyphs.end()) return it->second;
    AtlasGlyph g;
    Font::Bitmap bm = font.rasterize(cp, static_cast<float>(pixels));
    // A cell holds the bitmap and the padding on its low sides; the extra kPad in the checks below
    // is the margin at the page's far edges. On a new page a bitmap 10 wide sits at x = 1 and the
    // next at x = 12, leaving column 11 empty.
    const int w = bm.width + kPad, h = bm.height + kPad;
    if (bm.width > 0 && bm.height > 0 && w + kPad <= pageSize && h + kPad <= pageSize) {
      if (pages.empty()) newPage();
      if (cursorX + w + kPad > pageSize) {  // next shelf
        cursorX = 0;
        cursorY += shelfHeight;
        shelfHeight = 0;
      }
      // The size check above guarantees that the glyph fits on a new page. The room left on the
      // old page is not used again.
      if (cursorY + h + kPad > pageSize) newPage();
      g.page = static_cast<int>(pages.size()) - 1;
      g.x = cursorX + kPad;
      g.y = cursorY + kPad;
      g.width = bm.width;
      g.height = bm.height;
      g.xoff = bm.xoff;
      g.yoff = bm.yoff;
      cursorX += w;
      shelfHeight = std::max(shelfHeight, h);
      // Bitmap rows run top-down, the texture's bottom-up.
      Texture& page = *pages.back();
      for (int row = 0; row < bm.height; ++row) {
        const uint8_t* src = bm.pixels.data() + static_cast<size_t>(row) * bm.width;
        // With a height of 12 and g.y = 1, source row 0 goes to texture row 12 and source row 11
        // to row 1.
        uint8_t* dst = page.pixels.data() + static_cast<size_t>(g.y + bm.height - 1 - row) * pageSize + g.x;
        std::copy(src, src + bm.width, dst);
      }
      pageDirty.back() = true;
    }
    return glyphs.emplace(key, g).first->second;
  }

  // Runs over the whole canvas before drawing, since a selectable can come later in the tree than
  // the graphic it tints. An inactive object hides its whole subtree.
  void gatherTints(const GameObject& obj) {
    if (!obj.activeInHierarchy() || obj.destroyed()) return;
    for (const auto& c : obj.components())
      if (const auto* s = dynamic_cast<const Selectable*>(c.get()); s && s->isActiveAndEnabled())
        if (const Graphic* g = s->graphic()) tints.push_back({g, s->tintColor()});
    for (const auto& ch : obj.children()) gatherTints(*ch);
  }

  // Tints multiply when several selectables share a graphic: two of 0.5 leave a quarter of its
  // colour.
  Color tinted(const Graphic& g) const {
    Color c = g.color;
    for (const auto& [target, tint] : tints)
      if (target == &g) c = times(c, tint);
    return c;
  }

  // Paints the object's own graphics before its children, which puts the children on top. A
  // disabled or fully transparent graphic is skipped by itself, and its children are still
  // visited.
  void visit(const GameObject& obj, const RectFrame& frame, DrawList2D& out) {
    for (const auto& c : obj.components()) {
      const auto* g = dynamic_cast<const Graphic*>(c.get());
      if (!g || !g->enabled()) continue;
      Color color = tinted(*g);
      if (color.a <= 0) continue;
      if (const auto* img = dynamic_cast<const Image*>(g))
        paintImage(*img, obj, frame, color, out);
      else if (const auto* txt = dynamic_cast<const Text*>(g))
        paintText(*txt, frame, color, out);
    }
    for (const auto& ch : obj.children()) {
      if (!ch->activeSelf() || ch->destroyed()) continue;
      visit(*ch, RectTransform::childFrame(*ch, frame), out);
    }
  }

  static void paintImage(const Image& img, const GameObject& obj, const RectFrame& frame, Color color,
                         DrawList2D& out) {
    Vec2 lo = frame.min, hi = frame.max;
    const Texture* tex = img.sprite.get();
    if (img.preserveAspect && tex && tex->width > 0 && tex->height > 0 && hi.x > lo.x && hi.y > lo.y) {
      // Fitted inside the rectangle, held at the pivot as the rectangle's own size would be.
      Vec2 pivot{0.5f, 0.5f};
      if (const auto* rt = obj.get<RectTransform>()) pivot = rt->pivot;
      const float w = hi.x - lo.x, h = hi.y - lo.y;
      const float spriteAspect = static_cast<float>(tex->width) / static_cast<float>(tex->height);
      // The rectangle is wider than the sprite, so the height is kept. A square sprite in a 200 by
      // 100 rectangle gets nw = 100, and a pivot of 0.5 moves lo.x by 50.
      if (w / h > spriteAspect) {
        const float nw = h * spriteAspect;
        lo.x += (w - nw) * pivot.x;
        hi.x = lo.x + nw;
      } else {
        const float nh = w / spriteAspect;
        lo.y += (h - nh) * pivot.y;
        hi.y = lo.y + nh;
      }
    }
    const float fill = clamp01(img.fillAmount);
    if (fill <= 0) return;
    // Cuts from the right after the aspect fit. The u coordinate ends at the same fraction, so the
    // sprite is cropped and not squeezed.
    hi.x = lo.x + (hi.x - lo.x) * fill;
    Quad2D q;
    // Corners run lower left, upper left, upper right, lower right, and the uvs must keep that
    // order.
    q.corners = {frame.toScreen.apply(lo), frame.toScreen.apply({lo.x, hi.y}), frame.toScreen.apply(hi),
                 frame.toScreen.apply({hi.x, lo.y})};
    q.uvs = {Vec2{0, 0}, Vec2{0, 1}, Vec2{fill, 1}, Vec2{fill, 0}};
    q.color = color;
    q.texture = tex;
    out.add(q);
  }

  void paintText(const Text& txt, const RectFrame& frame, Color color, DrawList2D& out) {
    if (txt.text.empty() || txt.fontSize <= 0) return;
    const Font& font = txt.resolvedFont();
    const TextLayout& lay = txt.layout();
    const Affine2& m = frame.toScreen;
    // The square root of the determinant is the scale from local to screen units. Rotation does
    // not change it, and unequal axes give their geometric mean.
    const float screenScale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    if (screenScale <= 0) return;
    const int pixels = quantisedPixelSize(txt.fontSize * screenScale);
    // A font size of 24 at scale 1.5 is rasterised at 36 pixels, so a texel covers 24 / 36 of a
    // local unit.
    const float unit = txt.fontSize / static_cast<float>(pixels);  // one bitmap texel in local units
    // Unrotated text lands its pens on whole pixels, so glyphs map texel to pixel.
    const bool upright = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
    const float inv = 1.0f / static_cast<float>(pageSize);
    for (const GlyphPlace& gp : lay.glyphs) {
      if (gp.codepoint == ' ' || gp.codepoint == '\n') continue;
      const AtlasGlyph& g = glyph(font, gp.codepoint, pixels);
      if (g.page < 0) continue;
      const float left = gp.pen.x + g.xoff * unit, right = left + g.width * unit;
      // yoff counts downward while local y grows upward, hence the subtraction.
      const float top = gp.pen.y - g.yoff * unit, bottom = top - g.height * unit;
      Quad2D q;
      q.corners = {m.apply({left, bottom}), m.apply({left, top}), m.apply({right, top}), m.apply({right, bottom})};
      if (upright) {
        Vec2 pen = m.apply(gp.pen);
        // All four corners take the pen's shift, so the glyph moves without changing size. A pen
        // at 10.3 moves by -0.3.
        Vec2 shift{std::round(pen.x) - pen.x, std::round(pen.y) - pen.y};
        for (Vec2& c : q.corners) c = c + shift;
      }
      const float u0 = g.x * inv, u1 = (g.x + g.width) * inv, v0 = g.y * inv, v1 = (g.y + g.height) * inv;
      q.uvs = {Vec2{u0, v0}, Vec2{u0, v1}, Vec2{u1, v1}, Vec2{u1, v0}};
      q.color = color;
      q.texture = pages[static_cast<size_t>(g.page)].get();
      out.add(q);
    }
  }
};

UiPainter::UiPainter(int atlasPageSize) : impl_(std::make_unique<Impl>(atlasPageSize)) {}
// Defined here because unique_ptr can only delete Impl where it is a complete type.
UiPainter::~UiPainter() = default;

int UiPainter::quantisedPixelSize(float screenPixels) {
  // Whole pixels below 32, then steps of 2, 4, 8...: within about 3% of the size asked for.
  float s = std::clamp(screenPixels, 1.0f, static_cast<float>(kMaxGlyphPixels));
  int step = 1;
  while (s >= 32.0f * step) step *= 2;
  return std::max(1, static_cast<int>(std::lround(s / static_cast<float>(step))) * step);
}

void UiPainter::paint(Engine& engine, DrawList2D& out) {
  UiSystem* ui = engine.system<UiSystem>();
  if (!ui) return;
  for (const Canvas* canvas : ui->canvases()) {
    // A nested canvas is skipped here because visit() reaches it as part of its root's tree.
    if (!canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) continue;
    const GameObject& root = canvas->gameObject();
    if (root.destroyed()) continue;
    impl_->tints.clear();
    impl_->gatherTints(root);
    impl_->visit(root, canvas->rootFrame(), out);
  }
  for (size_t i = 0; i < impl_->pages.size(); ++i)
    if (impl_->pageDirty[i]) {
      impl_->pages[i]->markChanged();
      impl_->pageDirty[i] = false;
    }
}

size_t UiPainter::atlasPageCount() const { return impl_->pages.size(); }
const Texture& UiPainter::atlasPage(size_t i) const { return *impl_->pages.at(i); }
size_t UiPainter::cachedGlyphCount() const { return impl_->glyphs.size(); }

}  // namespace engine
