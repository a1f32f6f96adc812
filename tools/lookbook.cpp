// lookbook DIR [--docs OUTDIR]
// Checks the look book's pictures in DIR (one NAME.png for every DIR/scripts/NAME.cps, written by
// tools/lookbook/lookbook.sh) and prints each picture's colour figures:
//   - a shot's script must name the widgets its screen shows (an `expect` of an object, a text,
//     the camera or an advert: the player sees the screen the script checked, not whatever came up);
//   - a picture must exist and must not be blank (one flat colour, or next to it);
//   - each weather or time of day must read as itself beside the day picture of the same camera
//     view: night clearly darker, rain darker, snow whiter, and every mode's colour
//     figures far enough from day's that a player could not take one for the other.
// With --docs it also writes every picture at 640 pixels wide into OUTDIR (the checked-in set).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;  // w * h * 3, top row first
};

std::optional<Picture> load(const fs::path& path) {
  Picture p;
  int n = 0;
  unsigned char* data = stbi_load(path.string().c_str(), &p.w, &p.h, &n, 3);
  if (!data) return std::nullopt;
  p.rgb.assign(data, data + static_cast<size_t>(p.w) * p.h * 3);
  stbi_image_free(data);
  return p;
}

// Colour figures of a picture, every channel from 0 to 1.
struct Figures {
  double lum = 0, lumSpread = 0;       // mean luminance and its standard deviation
  double r = 0, g = 0, b = 0;          // mean channels
  double saturation = 0;               // mean (max - min) of a pixel's channels
  double white = 0;                    // share of bright, nearly grey pixels (snow, lamps, paint)
  double dark = 0;                     // share of pixels darker than a tenth
  int colours = 0;                     // distinct colours at 4 bits a channel
  std::array<double, 16> histogram{};  // luminance in 16 bins, shares
};

Figures measure(const Picture& p) {
  Figures f;
  const size_t n = static_cast<size_t>(p.w) * p.h;
  std::set<int> colours;
  double lum2 = 0;
  for (size_t i = 0; i < n; ++i) {
    const double r = p.rgb[i * 3] / 255.0, g = p.rgb[i * 3 + 1] / 255.0, b = p.rgb[i * 3 + 2] / 255.0;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double sat = std::max({r, g, b}) - std::min({r, g, b});
    f.lum += y;
    lum2 += y * y;
    f.r += r;
    f.g += g;
    f.b += b;
    f.saturation += sat;
    if (y > 0.7 && sat < 0.15) f.white += 1;
    if (y < 0.1) f.dark += 1;
    f.histogram[std::min(15, static_cast<int>(y * 16))] += 1;
    if (colours.size() < 4096)
      colours.insert((p.rgb[i * 3] >> 4) << 8 | (p.rgb[i * 3 + 1] >> 4) << 4 | p.rgb[i * 3 + 2] >> 4);
  }
  const double dn = static_cast<double>(n);
  f.lum /= dn;
  f.lumSpread = std::sqrt(std::max(0.0, lum2 / dn - f.lum * f.lum));
  f.r /= dn;
  f.g /= dn;
  f.b /= dn;
  f.saturation /= dn;
  f.white /= dn;
  f.dark /= dn;
  for (double& h : f.histogram) h /= dn;
  f.colours = static_cast<int>(colours.size());
  return f;
}

// How far apart two pictures' luminance spreads lie: the earth mover's distance between the two
// histograms, in bins (0: the same histogram; 15: all black against all white).
double histogramDistance(const Figures& a, const Figures& b) {
  double carried = 0, moved = 0;
  for (size_t i = 0; i < a.histogram.size(); ++i) {
    carried += a.histogram[i] - b.histogram[i];
    moved += std::abs(carried);
  }
  return moved;
}

// One number for "could a player take one for the other": luminance, colour and the spread of
// light and dark together.
double difference(const Figures& a, const Figures& b) {
  return std::abs(a.lum - b.lum) + std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) +
         std::abs(a.saturation - b.saturation) + 0.05 * histogramDistance(a, b);
}

bool blank(const Figures& f) { return f.lumSpread < 0.02 || f.colours < 3; }

// What each mode must show beside day (the same camera view); empty when it does.
std::string modeFault(const std::string& mode, const Figures& m, const Figures& day) {
  char why[200] = "";
  const double diff = difference(m, day);
  if (diff < 0.25)
    std::snprintf(why, sizeof why, "reads as day (colour difference %.3f, needs 0.25)", diff);
  else if (mode == "night" && m.lum > 0.6 * day.lum)
    std::snprintf(why, sizeof why, "not dark enough (luminance %.3f, day %.3f)", m.lum, day.lum);
  else if (mode == "rain" && m.lum > 0.9 * day.lum)
    std::snprintf(why, sizeof why, "not darker than day (luminance %.3f, day %.3f)", m.lum, day.lum);
  else if (mode == "snow" && m.white < day.white + 0.1)
    std::snprintf(why, sizeof why, "not white enough (white share %.3f, day %.3f)", m.white, day.white);
  return why;
}

// Box filter down to `width` pixels wide (the height in proportion).
Picture shrink(const Picture& p, int width) {
  if (p.w <= width) return p;
  Picture out;
  out.w = width;
  out.h = std::max(1, p.h * width / p.w);
  out.rgb.resize(static_cast<size_t>(out.w) * out.h * 3);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) {
      const int x0 = x * p.w / out.w, x1 = std::max(x0 + 1, (x + 1) * p.w / out.w);
      const int y0 = y * p.h / out.h, y1 = std::max(y0 + 1, (y + 1) * p.h / out.h);
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int yy = y0; yy < y1; ++yy)
          for (int xx = x0; xx < x1; ++xx) sum += p.rgb[(static_cast<size_t>(yy) * p.w + xx) * 3 + c];
        out.rgb[(static_cast<size_t>(y) * out.w + x) * 3 + c] =
            static_cast<unsigned char>(sum / ((x1 - x0) * (y1 - y0)));
      }
    }
  return out;
}

// Whether a shot's script checks what its screen shows: at least one line that expects an object
// (active, inactive, interactable), a label's text, the camera's view or a full-screen advert.
bool expectsWidgets(const fs::path& script) {
  std::ifstream in(script);
  std::string line;
  static const char* const kinds[] = {"active ",       "inactive ",  "interactable ", "notinteractable ", "text ",
                                      "textcontains ", "failreason ", "camera ",      "fullscreen "};
  while (std::getline(in, line)) {
    const size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, 7, "expect ") != 0) continue;
    const size_t word = line.find_first_not_of(' ', at + 7);
    if (word == std::string::npos) continue;
    const std::string rest = line.substr(word);
    for (const char* kind : kinds)
      if (rest.rfind(kind, 0) == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--docs")) {
    std::fprintf(stderr, "usage: lookbook DIR [--docs OUTDIR]\n");
    return 2;
  }
  const fs::path dir = argv[1];
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir / "scripts", ec))
    if (e.path().extension() == ".cps") names.push_back(e.path().stem().string());
  if (ec || names.empty()) {
    std::fprintf(stderr, "lookbook: no shots in %s/scripts\n", dir.string().c_str());
    return 2;
  }
  std::sort(names.begin(), names.end());

  int faults = 0;
  std::map<std::string, Figures> figures;
  std::map<std::string, Picture> pictures;
  std::printf("%-22s %6s %6s %6s %6s %6s %6s %6s %6s\n", "picture", "lum", "spread", "r", "g", "b", "sat", "white",
              "colours");
  for (const std::string& name : names) {
    if (!expectsWidgets(dir / "scripts" / (name + ".cps"))) {
      std::printf("FAULT %s: no expected widgets in its script\n", name.c_str());
      ++faults;
    }
    std::optional<Picture> p = load(dir / (name + ".png"));
    if (!p) {
      std::printf("FAULT %s: no picture\n", name.c_str());
      ++faults;
      continue;
    }
    Figures f = measure(*p);
    std::printf("%-22s %6.3f %6.3f %6.3f %6.3f %6.3f %6.3f %6.3f %6d\n", name.c_str(), f.lum, f.lumSpread, f.r, f.g,
                f.b, f.saturation, f.white, f.colours);
    if (blank(f)) {
      std::printf("FAULT %s: blank (luminance spread %.3f, %d colours)\n", name.c_str(), f.lumSpread, f.colours);
      ++faults;
    }
    figures[name] = f;
    pictures[name] = std::move(*p);
  }

  // level-MODE-VIEW beside level-day-VIEW.
  for (const auto& [name, f] : figures) {
    if (name.rfind("level-", 0) != 0) continue;
    const size_t dash = name.find('-', 6);
    if (dash == std::string::npos) continue;
    const std::string mode = name.substr(6, dash - 6), view = name.substr(dash + 1);
    // Only a mode's pictures stand beside day's ("level-select-stars" is the level selection).
    if (mode != "night" && mode != "snow" && mode != "rain") continue;
    auto day = figures.find("level-day-" + view);
    if (day == figures.end()) {
      std::printf("FAULT %s: no day picture of the %s view to compare with\n", name.c_str(), view.c_str());
      ++faults;
      continue;
    }
    const std::string why = modeFault(mode, f, day->second);
    std::printf("%-22s against day: difference %.3f\n", name.c_str(), difference(f, day->second));
    if (!why.empty()) {
      std::printf("FAULT %s: %s\n", name.c_str(), why.c_str());
      ++faults;
    }
  }

  if (argc == 4) {
    const fs::path docs = argv[3];
    fs::create_directories(docs, ec);
    for (const auto& [name, p] : pictures) {
      Picture s = shrink(p, 640);
      const std::string out = (docs / (name + ".png")).string();
      if (!stbi_write_png(out.c_str(), s.w, s.h, 3, s.rgb.data(), s.w * 3)) {
        std::printf("FAULT %s: could not write %s\n", name.c_str(), out.c_str());
        ++faults;
      }
    }
  }
  if (faults) std::printf("%d fault(s)\n", faults);
  return faults ? 1 : 0;
}
