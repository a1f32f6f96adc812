/*
 * Draws the advert state held by the SDK as flat rectangles and quads, and decides whether the
 * advert or the game gets each pointer event. Painting reads the SDK afresh on each call and keeps
 * nothing, while pointer handling remembers which pointers were pressed in the game. Both take the
 * close button's rectangle from the same function, so the drawn button and the clickable area
 * agree as long as they are given the same screen size. Coordinates are in pixels with y up, so
 * text placed by its top edge extends towards smaller y.
 */
#include "app/desktop/AdOverlay.h"

#include <algorithm>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace app {

using engine::Color;
using engine::Vec2;
using engine::adsdk::AdPosition;
using engine::adsdk::FullScreenKind;

namespace {

// The block font's capitals are 7 units tall.
constexpr float kGlyphUnits = 7.0f;

std::string printable(const std::string& s) {
  std::string out;
  // Works byte by byte: a newline becomes '?', so text stays on one line, and a UTF-8 character of
  // three bytes becomes three question marks. The font's glyph table covers only codes 32 to 126.
  for (char c : s) out += (c >= 32 && c < 127) ? c : '?';
  return out;
}

Color creativeColour(FullScreenKind k) {
  switch (k) {
    case FullScreenKind::Rewarded:
      return {0.45f, 0.25f, 0.65f, 1};
    case FullScreenKind::AppOpen:
      return {0.85f, 0.45f, 0.15f, 1};
    default:
      return {0.15f, 0.55f, 0.55f, 1};
  }
}

// Text centred on x, shrunk to fit maxWidth.
void centredText(engine::DrawList2D& out, const std::string& s, float cx, float top, float size, float maxWidth,
                 Color c) {
  // Width grows in proportion to size, so one scaling is enough: 400 pixels wide at size 40 with a
  // limit of 300 gives size 30. The top edge stays put, so shrunken text leaves its spare room
  // below.
  float w = AdOverlay::textWidth(s, size);
  if (w > maxWidth && w > 0) {
    size *= maxWidth / w;
    w = maxWidth;
  }
  AdOverlay::text(out, s, {cx - w * 0.5f, top}, size, c);
}

}  // namespace

float AdOverlay::textWidth(const std::string& s, float size) {
  std::string t = printable(s);
  return static_cast<float>(stb_easy_font_width(t.data())) * size / kGlyphUnits;
}

void AdOverlay::text(engine::DrawList2D& out, const std::string& s, Vec2 topLeft, float size, Color color) {
  std::string t = printable(s);
  if (t.empty()) return;
  // 16 bytes a vertex, 4 vertices a quad; about 270 bytes a character at most.
  std::vector<char> buf(t.size() * 300 + 64);
  int quads = stb_easy_font_print(0, 0, t.data(), nullptr, buf.data(), static_cast<int>(buf.size()));
  float k = size / kGlyphUnits;
  for (int q = 0; q < quads; ++q) {
    // Each vertex is three floats and a four-byte colour, so vertex 2 starts at byte 32. Vertices
    // 0 and 2 are opposite corners, enough to rebuild the rectangle; the font's own colour is
    // ignored.
    const float* v0 = reinterpret_cast<const float*>(buf.data() + q * 64);
    const float* v2 = reinterpret_cast<const float*>(buf.data() + q * 64 + 32);
    // The font counts y downwards from the top of the line.
    out.rect({topLeft.x + v0[0] * k, topLeft.y - v2[1] * k}, {topLeft.x + v2[0] * k, topLeft.y - v0[1] * k}, color);
  }
}

ScreenRect AdOverlay::bannerRect(const engine::adsdk::BannerState& b, Vec2 screen) {
  const engine::adsdk::BannerRect r = engine::adsdk::bannerRectOn(b.position, static_cast<float>(b.width),
                                                                  static_cast<float>(b.height), screen.x, screen.y);
  return {{r.x0, r.y0}, {r.x1, r.y1}};
}

ScreenRect AdOverlay::closeButton(Vec2 screen) {
  // A screen 720 high gives a side of 64.8 and a margin of 25.92; at 1080 the side would be 97.2
  // and is capped at 96.
  float side = std::clamp(screen.y * 0.09f, 40.0f, 96.0f), margin = side * 0.4f;
  return {{screen.x - margin - side, screen.y - margin - side}, {screen.x - margin, screen.y - margin}};
}

void AdOverlay::paint(Vec2 screen, engine::DrawList2D& out) const {
  for (const auto& b : sdk_.banners()) {
    if (!b.onScreen() || b.width <= 0 || b.height <= 0) continue;
    ScreenRect r = bannerRect(b, screen);
    out.rect(r.min, r.max, {0.2f, 0.2f, 0.25f, 1});
    out.rect(r.min + Vec2{2, 2}, r.max - Vec2{2, 2}, {0.98f, 0.82f, 0.25f, 1});
    float h = r.max.y - r.min.y, w = r.max.x - r.min.x, cx = (r.min.x + r.max.x) * 0.5f;
    Color ink{0.15f, 0.12f, 0.1f, 1};
    // A banner 250 high gets a title 30 high and a label 12.5 high. One 50 high has room for the
    // label only, 20 high with 15 above and below.
    if (h >= 120) {
      centredText(out, "Test Ad", cx, r.max.y - h * 0.3f, h * 0.12f, w * 0.8f, ink);
      centredText(out, b.label, cx, r.max.y - h * 0.55f, h * 0.05f, w * 0.9f, ink);
    } else {
      centredText(out, b.label, cx, r.max.y - h * 0.3f, h * 0.4f, w * 0.9f, ink);
    }
  }

  engine::adsdk::FullScreenState fs = sdk_.fullScreen();
  if (fs.kind == FullScreenKind::None) return;
  out.rect({0, 0}, screen, {0.08f, 0.09f, 0.12f, 1});
  Vec2 m = screen * 0.08f;
  out.rect(m, screen - m, creativeColour(fs.kind));
  // Text sizes are written for a screen 720 high and scale with it: the title's 90 becomes 135 at
  // 1080.
  float cx = screen.x * 0.5f, unit = screen.y / 720.0f;
  Color white = Color::white();
  centredText(out, "Test Ad", cx, screen.y * 0.68f, 90 * unit, screen.x * 0.7f, white);
  centredText(out, fs.label, cx, screen.y * 0.50f, 32 * unit, screen.x * 0.8f, white);
  centredText(out, fs.status, cx, screen.y * 0.40f, 26 * unit, screen.x * 0.8f, white);
  centredText(out, "Click the creative to visit, X to close", cx, screen.y * 0.2f, 18 * unit, screen.x * 0.8f,
              {1, 1, 1, 0.8f});
  ScreenRect c = closeButton(screen);
  float side = c.max.x - c.min.x;
  out.rect(c.min, c.max, {0.95f, 0.95f, 0.95f, 1});
  out.rect(c.min + Vec2{3, 3}, c.max - Vec2{3, 3}, {0.2f, 0.2f, 0.22f, 1});
  // The cross: two bars turned 45 degrees either way.
  Vec2 mid = (c.min + c.max) * 0.5f;
  float half = side * 0.28f, thick = side * 0.06f;
  for (Vec2 d : {Vec2{0.7071f, 0.7071f}, Vec2{0.7071f, -0.7071f}}) {
    // n is d turned a quarter turn, so each bar runs half either way along d and thick either way
    // along n: 0.56 of the button's side long and 0.12 wide.
    Vec2 n{-d.y, d.x};
    engine::Quad2D q;
    q.corners = {mid - d * half - n * thick, mid - d * half + n * thick, mid + d * half + n * thick,
                 mid + d * half - n * thick};
    q.color = white;
    out.add(q);
  }
}

bool AdOverlay::handlePointer(engine::PointerEvent::Type type, int id, Vec2 position, Vec2 screen) {
  using Type = engine::PointerEvent::Type;
  auto held = std::find(gameHeld_.begin(), gameHeld_.end(), id);
  if (sdk_.fullScreen().kind == FullScreenKind::None) {
    // An id is recorded once even if its press repeats, so a single erase on release clears it.
    if (type == Type::Down && held == gameHeld_.end()) gameHeld_.push_back(id);
    if (type == Type::Up && held != gameHeld_.end()) gameHeld_.erase(held);
    return false;
  }
  // This must come before the advert takes the event. Only the release goes through; moves of a
  // pointer the game holds are still swallowed below.
  if (type == Type::Up && held != gameHeld_.end()) {
    gameHeld_.erase(held);
    return false;
  }
  if (type == Type::Down) {
    if (closeButton(screen).contains(position))
      sdk_.closeFullScreen();
    else
      sdk_.clickFullScreen();
  }
  return true;
}

}  // namespace app
