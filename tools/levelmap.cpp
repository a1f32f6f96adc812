// Draws level layouts from above as PNG: obstacles by kind, decorations, the bay with its head
// strip, the start point and the reference drive (green forward, magenta reverse).
//
//   levelmap [--levels DIR] --level INDEX [--size PX] --out FILE.png
//   levelmap [--levels DIR] --sheet day|night|snow|rain [--size PX] [--columns N] --out FILE.png
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_easy_font.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "levels/LevelFormat.h"

using namespace content;

namespace {

struct Rgb {
  unsigned char r, g, b;
};

class Canvas {
 public:
  Canvas(int w, int h, Rgb bg) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 3) {
    for (int i = 0; i < w * h; ++i) px_[i * 3] = bg.r, px_[i * 3 + 1] = bg.g, px_[i * 3 + 2] = bg.b;
  }
  // Shapes, text and blits all write their pixels here, so this one bounds check lets them run
  // past the canvas edge. The weight a mixes c into what is already there: 100 towards 200 at 0.25
  // gives 125.
  void dot(int x, int y, Rgb c, float a = 1.0f) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    unsigned char* p = &px_[(static_cast<size_t>(y) * w_ + x) * 3];
    p[0] = static_cast<unsigned char>(p[0] + (c.r - p[0]) * a);
    p[1] = static_cast<unsigned char>(p[1] + (c.g - p[1]) * a);
    p[2] = static_cast<unsigned char>(p[2] + (c.b - p[2]) * a);
  }
  // Fills a convex polygon given in pixel coordinates.
  void poly(const std::vector<std::pair<float, float>>& pts, Rgb c, float a = 1.0f) {
    // The bounding box, cut to the canvas, limits the pixels tested; the extremes start inverted
    // so the first point replaces them all.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (auto& p : pts)
      x0 = std::min(x0, p.first), x1 = std::max(x1, p.first), y0 = std::min(y0, p.second), y1 = std::max(y1, p.second);
    for (int y = std::max(0, static_cast<int>(y0)); y <= std::min(h_ - 1, static_cast<int>(y1) + 1); ++y)
      for (int x = std::max(0, static_cast<int>(x0)); x <= std::min(w_ - 1, static_cast<int>(x1) + 1); ++x) {
        float px = x + 0.5f, py = y + 0.5f;
        // The cross product's sign tells which side of an edge the pixel centre lies on. A centre
        // inside a convex polygon never sees both signs, whichever way the points wind, so callers
        // need not order them clockwise. Zero, exactly on an edge, counts as inside.
        bool pos = false, neg = false;
        for (size_t i = 0; i < pts.size(); ++i) {
          auto a0 = pts[i], a1 = pts[(i + 1) % pts.size()];
          float cr = (a1.first - a0.first) * (py - a0.second) - (a1.second - a0.second) * (px - a0.first);
          if (cr > 0) pos = true;
          if (cr < 0) neg = true;
        }
        if (!(pos && neg)) dot(x, y, c, a);
      }
  }
  void line(float x0, float y0, float x1, float y1, float width, Rgb c) {
    float dx = x1 - x0, dy = y1 - y0, l = std::hypot(dx, dy);
    // Two equal points have no direction, and the division by l below would fail.
    if (l < 1e-3f) return;
    float nx = -dy / l * width / 2, ny = dx / l * width / 2;
    poly({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c);
  }
  void disc(float cx, float cy, float r, Rgb c) {
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
      for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x)
        if ((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy) <= r * r) dot(x, y, c);
  }
  void text(int x, int y, const char* s, Rgb c, int scale) {
    static char buf[60000];
    // The font library lays the text out as axis-aligned rectangles at scale 1, and the loops
    // below enlarge them. A vertex is 16 bytes, three floats and a packed colour, so a quad spans
    // 16 floats; p[0], p[1] and p[8], p[9] are opposite corners.
    int quads = stb_easy_font_print(0, 0, const_cast<char*>(s), nullptr, buf, sizeof buf);
    float* v = reinterpret_cast<float*>(buf);
    for (int q = 0; q < quads; ++q) {
      float* p = v + q * 16;  // 4 vertices of x, y, z, colour
      int qx0 = static_cast<int>(p[0]), qy0 = static_cast<int>(p[1]), qx1 = static_cast<int>(p[8]),
          qy1 = static_cast<int>(p[9]);
      for (int yy = qy0 * scale; yy < qy1 * scale; ++yy)
        for (int xx = qx0 * scale; xx < qx1 * scale; ++xx) dot(x + xx, y + yy, c);
    }
  }
  void blit(const Canvas& o, int ox, int oy) {
    for (int y = 0; y < o.h_; ++y)
      for (int x = 0; x < o.w_; ++x) {
        const unsigned char* p = &o.px_[(static_cast<size_t>(y) * o.w_ + x) * 3];
        dot(ox + x, oy + y, {p[0], p[1], p[2]});
      }
  }
  bool save(const std::string& path) const { return stbi_write_png(path.c_str(), w_, h_, 3, px_.data(), w_ * 3) != 0; }
  int w_, h_;

 private:
  // RGB rows from the top without padding: pixel (x, y) starts at (y * w_ + x) * 3, which is why
  // save passes a stride of w_ * 3.
  std::vector<unsigned char> px_;
};

// The bounds 100, 140 and 180 are the ones drawLayout uses to number its label; change both
// together.
Rgb background(int index) {
  if (index < 100) return {70, 72, 76};
  if (index < 140) return {28, 32, 48};
  if (index < 180) return {196, 204, 214};
  return {52, 60, 66};
}

// Without a default case a compiler can warn about a kind that has no colour; white is the
// fallback for a value that matches none.
Rgb obstacleColour(ObstacleKind k) {
  switch (k) {
    case ObstacleKind::Cone:
      return {255, 120, 20};
    case ObstacleKind::Barrier:
      return {220, 40, 40};
    case ObstacleKind::Wall:
      return {150, 140, 130};
    case ObstacleKind::ParkedCar:
      return {60, 110, 220};
    case ObstacleKind::Kerb:
      return {230, 230, 210};
  }
  return {255, 255, 255};
}

Rgb decorColour(DecorKind k) {
  switch (k) {
    case DecorKind::Lamp:
      return {255, 230, 120};
    case DecorKind::Tree:
      return {40, 140, 60};
    case DecorKind::Bush:
      return {70, 110, 50};
    case DecorKind::Line:
      return {235, 235, 235};
    case DecorKind::Snowbank:
      return {250, 252, 255};
    case DecorKind::Puddle:
      return {90, 120, 150};
  }
  return {255, 255, 255};
}

// Draws one layout into a square canvas fitted to its outline.
Canvas drawLayout(const LevelLayout& l, int size, bool label) {
  Canvas c(size, size, background(l.index));
  // The picture is fitted to obstacles, drive and bay. Decorations do not widen it, so one lying
  // far out is clipped by dot().
  float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
  auto grow = [&](float x, float z) {
    x0 = std::min(x0, x), x1 = std::max(x1, x), z0 = std::min(z0, z), z1 = std::max(z1, z);
  };
  for (auto& o : l.obstacles)
    for (auto p : corners(o.box)) grow(p.x, p.z);
  for (auto& d : l.drive) grow(d.pose.x, d.pose.z);
  for (auto p : corners({l.bay.pose, l.bay.width, l.bay.length})) grow(p.x, p.z);
  // The longer side plus 6 units leaves a margin of 3 at each end and keeps the divisor above
  // zero. A layout of 34 by 20 at 720 pixels gives span 40 and s = 18 pixels a unit.
  float span = std::max(x1 - x0, z1 - z0) + 6;
  float cx = (x0 + x1) / 2, cz = (z0 + z1) / 2;
  float s = size / span;
  // World X to the right, world Z up the picture.
  auto px = [&](float x, float z) {
    // Picture rows grow downwards, so z is subtracted. With s = 18 and size 720, a point 10 right
    // of and 10 above the centre lands at (540, 180).
    return std::pair<float, float>{(x - cx) * s + size / 2.0f, size / 2.0f - (z - cz) * s};
  };
  auto box = [&](const Footprint& f, Rgb col, float a = 1.0f) {
    std::vector<std::pair<float, float>> pts;
    for (auto p : corners(f)) pts.push_back(px(p.x, p.z));
    c.poly(pts, col, a);
  };
  auto outline = [&](const Footprint& f, Rgb col, float w) {
    auto cs = corners(f);
    for (int i = 0; i < 4; ++i) {
      auto a = px(cs[i].x, cs[i].z), b = px(cs[(i + 1) % 4].x, cs[(i + 1) % 4].z);
      c.line(a.first, a.second, b.first, b.second, w, col);
    }
  };
  // Later shapes cover earlier ones, so flat ground markings go first, under the bay and the
  // obstacles; the second decor loop skips them.
  for (auto& d : l.decor)
    if (d.kind == DecorKind::Line || d.kind == DecorKind::Puddle) box(d.box, decorColour(d.kind), 0.8f);
  // The bay and its head strip.
  Footprint bay{l.bay.pose, l.bay.width, l.bay.length};
  box(bay, {255, 235, 4}, 0.25f);
  // Heading is in degrees, with 0 along +z and 90 along +x, hence sin for x and cos for z.
  float h = l.bay.pose.heading * 0.017453292f;
  // Puts the strip's outer edge flush with the bay's head end: with a bay 5 long and a strip of 1,
  // the centre sits at 2 and the strip covers 1.5 to 2.5.
  float off = l.bay.length / 2 - kHeadStrip / 2;
  box({{l.bay.pose.x + std::sin(h) * off, l.bay.pose.z + std::cos(h) * off, l.bay.pose.heading},
       l.bay.width,
       kHeadStrip},
      {255, 235, 4}, 0.6f);
  // Stroke widths scale with the layout but have a floor in pixels, because poly() samples pixel
  // centres and a thinner stroke would break up in small sheet cells.
  outline(bay, {255, 235, 4}, std::max(1.0f, s * 0.15f));
  for (auto& o : l.obstacles) box(o.box, obstacleColour(o.kind));
  for (auto& d : l.decor) {
    if (d.kind == DecorKind::Line || d.kind == DecorKind::Puddle) continue;
    auto p = px(d.box.pose.x, d.box.pose.z);
    if (d.kind == DecorKind::Snowbank)
      box(d.box, decorColour(d.kind), 0.9f);
    else
      c.disc(p.first, p.second, std::max(1.5f, d.box.sizeX * 0.5f * s), decorColour(d.kind));
  }
  // The reference drive, then the car at the start.
  for (size_t i = 1; i < l.drive.size(); ++i) {
    // A segment takes its colour from the pose it leads to, so the first pose's reverse flag is
    // not drawn.
    auto a = px(l.drive[i - 1].pose.x, l.drive[i - 1].pose.z), b = px(l.drive[i].pose.x, l.drive[i].pose.z);
    c.line(a.first, a.second, b.first, b.second, std::max(1.2f, s * 0.25f),
           l.drive[i].reverse ? Rgb{230, 60, 230} : Rgb{60, 230, 90});
  }
  outline(carFootprint(l.start), {80, 230, 255}, std::max(1.0f, s * 0.15f));
  float sh = l.start.heading * 0.017453292f;
  // A tick from the middle towards the nose shows which way the car faces, which the outline alone
  // cannot.
  auto nose = px(l.start.x + std::sin(sh) * 2.1f, l.start.z + std::cos(sh) * 2.1f);
  auto mid = px(l.start.x, l.start.z);
  c.line(mid.first, mid.second, nose.first, nose.second, std::max(1.5f, s * 0.3f), {80, 230, 255});
  // The last pose of the drive, in white, shows where the car ends up; back() needs the empty
  // check.
  if (!l.drive.empty()) outline(carFootprint(l.drive.back().pose), {255, 255, 255}, std::max(1.0f, s * 0.1f));
  if (label) {
    char t[96];
    // Numbers restart at 1 in each index range: 99 shows 100, 100 shows 1, 139 shows 40 and 180
    // shows 1.
    int shown = l.index < 100   ? l.index + 1
                : l.index < 140 ? l.index - 99
                : l.index < 180 ? l.index - 139
                                : l.index - 179;
    std::snprintf(t, sizeof t, "%d  %s", shown, l.title.c_str());
    int sc = size >= 200 ? 2 : 1;
    // A black copy one pixel down and right keeps the white label readable on the pale background.
    c.text(5, 5, t, {0, 0, 0}, sc);
    c.text(4, 4, t, {255, 255, 255}, sc);
  }
  return c;
}

}  // namespace

// Exits with 2 for unusable arguments, 1 when layouts cannot be loaded or the picture cannot be
// written, and 0 once the PNG is saved.
int main(int argc, char** argv) {
  std::string dir = std::string(CARPARK_SOURCE_DIR) + "/levels/layouts";
  std::string out, sheet, file;
  int level = -1, size = 0, columns = 10;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--levels" && i + 1 < argc)
      dir = argv[++i];
    else if (a == "--level" && i + 1 < argc)
      level = std::atoi(argv[++i]);
    else if (a == "--file" && i + 1 < argc)
      file = argv[++i];
    else if (a == "--sheet" && i + 1 < argc)
      sheet = argv[++i];
    else if (a == "--size" && i + 1 < argc)
      size = std::atoi(argv[++i]);
    else if (a == "--columns" && i + 1 < argc)
      columns = std::max(1, std::atoi(argv[++i]));
    else if (a == "--out" && i + 1 < argc)
      out = argv[++i];
    else {
      std::fprintf(
          stderr,
          "usage: levelmap [--levels DIR] (--level INDEX | --sheet MODE) [--size PX] [--columns N] --out FILE.png\n");
      return 2;
    }
  }
  // The two sides are equal when neither or both of --level and --sheet were given, and either
  // case is refused. A negative --level counts as not given; --file needs neither.
  if (out.empty() || (file.empty() && (level < 0) == sheet.empty())) {
    std::fprintf(stderr, "levelmap: give --out and one of --level or --sheet\n");
    return 2;
  }
  if (!file.empty()) {
    // One file of any layouts (the generator's --only output): draws its first layout.
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return 1;
    std::string text;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    ParseResult one = parseLevels(text, file);
    if (!one.ok() || one.levels.empty()) {
      std::fprintf(stderr, "levelmap: %s\n", one.ok() ? "no layout" : one.error->text().c_str());
      return 1;
    }
    return drawLayout(one.levels.front(), size > 0 ? size : 720, true).save(out) ? 0 : 1;
  }
  ParseResult all = loadAllLevels(dir);
  if (!all.ok()) {
    std::fprintf(stderr, "levelmap: %s\n", all.error->text().c_str());
    return 1;
  }
  if (level >= 0) {
    // The index is a position in the loaded list, so the list's size is the limit.
    if (level >= static_cast<int>(all.levels.size())) {
      std::fprintf(stderr, "levelmap: no level %d (0..219)\n", level);
      return 1;
    }
    Canvas c = drawLayout(all.levels[level], size > 0 ? size : 720, true);
    return c.save(out) ? 0 : 1;
  }
  const ModeFile* m = nullptr;
  for (auto& f : kModeFiles)
    if (sheet == f.mode) m = &f;
  if (!m) {
    std::fprintf(stderr, "levelmap: unknown mode %s (day, night, snow, rain)\n", sheet.c_str());
    return 2;
  }
  int cell = size > 0 ? size : 200;
  // No more columns than layouts, so a short mode leaves no empty cells to the right. Rows round
  // up: 40 layouts in 12 columns need (40 + 11) / 12 = 4.
  int cols = std::min(columns, m->count);
  int rows = (m->count + cols - 1) / cols;
  // Each cell brings a 4 pixel gap, and the last 4 closes the far edge: 10 columns of 200 make
  // 2044 pixels.
  Canvas page(cols * (cell + 4) + 4, rows * (cell + 4) + 4, {20, 20, 20});
  for (int i = 0; i < m->count; ++i) {
    Canvas c = drawLayout(all.levels[m->first + i], cell, true);
    page.blit(c, 4 + (i % cols) * (cell + 4), 4 + (i / cols) * (cell + 4));
  }
  return page.save(out) ? 0 : 1;
}
