/*
 * Turns level text into layouts and back, and tests a layout by driving its reference path. The
 * parser cuts the text into lines and words, fills one layout between "level" and "end", and stops
 * at the first error, giving back no layouts but the place and reason. Loading from a folder and
 * from the embedded texts both go through that parser, one mode after another. The geometry part
 * works on rotated rectangles: the layout check sweeps the car's rectangle along the drive and
 * measures its gap to the obstacles. The par time comes from the same drive, run through a model
 * of the autopilot's speed.
 */
#include "levels/LevelFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace content {

namespace {

// A file opens with this word and the version. The parser's header messages spell both out again,
// so they must change together.
constexpr const char* kMagic = "carpark-levels";
constexpr int kVersion = 1;

// Indexed by the enum's value: the parser casts the index found here to the kind, and the writer
// casts back. The order must therefore follow the enum, or files would load as other kinds.
constexpr const char* kObstacleNames[kObstacleKinds] = {"cone", "barrier", "wall", "parked_car", "kerb"};
constexpr const char* kDecorNames[kDecorKinds] = {"lamp", "tree", "bush", "line", "snowbank", "puddle"};

// Splits a line into words; a word starting with '"' runs to the next '"' (no escapes).
bool splitWords(std::string_view line, std::vector<std::string_view>& out, std::string& why) {
  // The words are views into the line, so they last only as long as the text behind it.
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) {
        why = "unterminated quoted text";
        return false;
      }
      // The quotes stay on the word, which lets the title field tell quoted text from a bare word.
      out.push_back(line.substr(i, end - i + 1));
      i = end + 1;
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        why = "text after a closing quote";
        return false;
      }
      continue;
    }
    // A quote inside a bare word has no special meaning here: ab"c is one word.
    size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
    out.push_back(line.substr(i, end - i));
    i = end;
  }
  return true;
}

// Fixed notation only: "1e3" stops at the e, leaves text unread and is refused. The finite test is
// needed because from_chars accepts "inf" and "nan".
bool parseFloat(std::string_view w, float& out) {
  if (w.empty()) return false;
  const char* b = w.data();
  const char* e = b + w.size();
  if (*b == '+') ++b;  // from_chars takes no plus sign
  auto r = std::from_chars(b, e, out, std::chars_format::fixed);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

// The whole word must be used up, so "12x" fails, and a number too large for int fails through the
// error code.
bool parseInt(std::string_view w, int& out) {
  if (w.empty()) return false;
  auto r = std::from_chars(w.data(), w.data() + w.size(), out);
  return r.ec == std::errc() && r.ptr == w.data() + w.size();
}

// Three decimals, so lengths are written to the millimetre: 2.5 gives "2.5", 3 gives "3", and
// -0.0001 goes through "-0.000" and "-0" to "0".
std::string fmt(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  std::string s = buf;
  // Trim trailing zeros so the files stay compact and diffs stay small.
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The point is still there when the zeros are trimmed, so 100.000 becomes 100 and not 1.
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

// Matches the name after the last slash, so a full path works too. Null means an unknown name, and
// the parser then drops the checks that depend on the mode.
const ModeFile* modeOfFile(std::string_view fileName) {
  size_t slash = fileName.find_last_of('/');
  std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  for (auto& m : kModeFiles)
    if (base == m.fileName) return &m;
  return nullptr;
}

// Good for one run over one text. The line number, level and field are kept as members so that an
// error raised deep in a helper can say where it happened.
class Parser {
 public:
  Parser(std::string_view text, std::string_view fileName) : text_(text), file_(fileName) {
    mode_ = modeOfFile(fileName);
  }

  ParseResult run() {
    ParseResult res;
    size_t pos = 0;
    bool sawHeader = false, sawMode = false;
    bool inLevel = false;
    LevelLayout cur;
    bool haveStart = false, haveBay = false, haveTitle = false, havePar = false;
    // A known mode file must hold its indexes without gaps from the mode's first. Under another
    // file name they need only rise: after 4, 7 is accepted and 4 is not.
    int expectIndex = mode_ ? mode_->first : 0;
    int lastIndex = -1;
    while (pos <= text_.size()) {
      size_t nl = text_.find('\n', pos);
      std::string_view line = text_.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
      // One past the size ends the loop after the last line, so a last line without a newline is
      // still read.
      pos = nl == std::string_view::npos ? text_.size() + 1 : nl + 1;
      ++lineNo_;
      if (line.find('\0') != std::string_view::npos) return fail(res, "", "a NUL byte in the text");
      size_t hash = line.find('#');
      // A '#' after a quote does not start a comment, which keeps it usable in a title. It also
      // means that a comment cannot follow a title on the same line.
      if (hash != std::string_view::npos && line.substr(0, hash).find('"') == std::string_view::npos)
        line = line.substr(0, hash);
      std::string why;
      // The words read before the failure are still in the list, so the error can name the field.
      if (!splitWords(line, words_, why)) return fail(res, words_.empty() ? "" : std::string(words_[0]), why);
      if (words_.empty()) continue;
      std::string_view key = words_[0];
      field_ = std::string(key);

      if (!sawHeader) {
        int v = 0;
        if (key != kMagic || words_.size() != 2 || !parseInt(words_[1], v))
          return fail(res, "header", "the file must begin with \"carpark-levels 1\"");
        if (v != kVersion) return fail(res, "header", "unknown format version " + std::string(words_[1]));
        sawHeader = true;
        continue;
      }
      if (!sawMode) {
        if (key != "mode" || words_.size() != 2) return fail(res, "mode", "expected \"mode NAME\" after the header");
        if (mode_ && words_[1] != mode_->mode)
          return fail(res, "mode",
                      "file " + std::string(mode_->fileName) + " must hold mode " + mode_->mode + ", not " +
                          std::string(words_[1]));
        sawMode = true;
        continue;
      }
      if (!inLevel) {
        if (key != "level") return fail(res, key, "expected \"level INDEX\" to open a layout");
        int idx = 0;
        if (words_.size() != 2 || !parseInt(words_[1], idx)) return fail(res, "level", "expected one integer index");
        if (idx < 0 || idx >= kLayoutCount)
          return fail(res, "level", "index " + std::string(words_[1]) + " out of range 0..219");
        if (mode_ && (idx < mode_->first || idx >= mode_->first + mode_->count))
          return fail(res, "level",
                      "index " + std::to_string(idx) + " is outside mode " + mode_->mode + " (" +
                          std::to_string(mode_->first) + ".." + std::to_string(mode_->first + mode_->count - 1) + ")");
        if (mode_ ? idx != expectIndex : idx <= lastIndex)
          return fail(res, "level",
                      "index " + std::to_string(idx) + " out of order, expected " +
                          std::to_string(mode_ ? expectIndex : lastIndex + 1));
        // Starts from a fresh layout, since the previous one was moved into the result.
        cur = LevelLayout{};
        cur.index = idx;
        level_ = idx;
        inLevel = true;
        haveStart = haveBay = haveTitle = havePar = false;
        continue;
      }
      // The layout counts only once closed. Title and par may be missing; start, bay and two drive
      // poses may not, because the layout check needs them.
      if (key == "end") {
        if (words_.size() != 1) return fail(res, "end", "takes no values");
        if (!haveStart) return fail(res, "start", "missing: every layout needs one start point");
        if (!haveBay) return fail(res, "bay", "missing: every layout needs one bay");
        if (cur.drive.size() < 2) return fail(res, "drive", "missing: the reference drive needs at least two poses");
        res.levels.push_back(std::move(cur));
        lastIndex = level_;
        ++expectIndex;
        inLevel = false;
        level_ = -1;
        continue;
      }
      if (key == "title") {
        if (haveTitle) return fail(res, "title", "given twice");
        // The splitter guarantees a closing quote on a word that opens with one, so the first
        // character is enough to test. An empty title, "", passes.
        if (words_.size() != 2 || words_[1].size() < 2 || words_[1].front() != '"')
          return fail(res, "title", "expected one quoted text");
        std::string_view t = words_[1].substr(1, words_[1].size() - 2);
        if (t.size() > limits::kMaxTitle) return fail(res, "title", "longer than 60 characters");
        cur.title = std::string(t);
        haveTitle = true;
      } else if (key == "par") {
        if (havePar) return fail(res, "par", "given twice");
        if (words_.size() != 2) return fail(res, "par", "expected SECONDS");
        // When the helper returns false it has already written the error into the result, so
        // returning that is enough.
        if (!number(res, 1, "seconds", limits::kParMin, limits::kParMax, cur.par)) return res;
        havePar = true;
      } else if (key == "start") {
        if (haveStart) return fail(res, "start", "given twice: a layout has exactly one start point");
        if (!pose(res, 1, cur.start)) return res;
        haveStart = true;
      } else if (key == "bay") {
        if (haveBay) return fail(res, "bay", "given twice: a layout has exactly one bay");
        if (words_.size() != 6) return fail(res, "bay", "expected X Z HEADING WIDTH LENGTH");
        if (!pose(res, 1, cur.bay.pose)) return res;
        if (!number(res, 4, "width", limits::kBayWidthMin, limits::kBayWidthMax, cur.bay.width)) return res;
        if (!number(res, 5, "length", limits::kBayLengthMin, limits::kBayLengthMax, cur.bay.length)) return res;
        haveBay = true;
      } else if (key == "obstacle" || key == "decor") {
        bool obstacle = key == "obstacle";
        if (words_.size() != 7) return fail(res, key, "expected KIND X Z HEADING SIZEX SIZEZ");
        int kind = -1;
        int n = obstacle ? kObstacleKinds : kDecorKinds;
        // Kind stays -1 when no name matches, and the message then lists the names that would.
        for (int k = 0; k < n; ++k)
          if (words_[1] == (obstacle ? kObstacleNames[k] : kDecorNames[k])) kind = k;
        if (kind < 0) {
          std::string known;
          for (int k = 0; k < n; ++k)
            known += std::string(k ? ", " : "") + (obstacle ? kObstacleNames[k] : kDecorNames[k]);
          return fail(res, key, "unknown kind \"" + std::string(words_[1]) + "\" (known: " + known + ")");
        }
        Footprint f;
        if (!pose(res, 2, f.pose)) return res;
        if (!number(res, 5, "size x", limits::kSizeMin, limits::kSizeMax, f.sizeX)) return res;
        if (!number(res, 6, "size z", limits::kSizeMin, limits::kSizeMax, f.sizeZ)) return res;
        if (obstacle) {
          if (cur.obstacles.size() >= limits::kMaxObstacles) return fail(res, key, "more than 300 obstacles");
          cur.obstacles.push_back({static_cast<ObstacleKind>(kind), f});
        } else {
          if (cur.decor.size() >= limits::kMaxDecor) return fail(res, key, "more than 300 decorations");
          cur.decor.push_back({static_cast<DecorKind>(kind), f});
        }
      } else if (key == "drive") {
        if (words_.size() != 5 || (words_[1] != "D" && words_[1] != "R"))
          return fail(res, "drive", "expected D|R X Z HEADING");
        if (cur.drive.size() >= limits::kMaxDrive) return fail(res, "drive", "more than 4000 poses");
        DrivePose d;
        // The gear belongs to the move that arrives at this pose, not to the one that leaves it;
        // the check and the time estimate both read it so.
        d.reverse = words_[1] == "R";
        if (!pose(res, 2, d.pose)) return res;
        cur.drive.push_back(d);
      } else if (key == "level") {
        // Caught apart from unknown fields, so that a forgotten "end" is reported as what it is.
        return fail(res, "end", "missing before the next \"level\"");
      } else {
        return fail(res, key, "unknown field");
      }
    }
    lineNo_ = 0;
    if (!sawHeader) return fail(res, "header", "empty file: expected \"carpark-levels 1\"");
    if (!sawMode) return fail(res, "mode", "missing");
    // The level number is still set here, so the message names the layout that was cut short.
    if (inLevel) return fail(res, "end", "the file ends inside the layout (truncated?)");
    // Finds a file that stops early. Surplus layouts were already refused by the index range
    // above.
    if (mode_ && static_cast<int>(res.levels.size()) != mode_->count)
      return fail(res, "level",
                  "file holds " + std::to_string(res.levels.size()) + " layouts, mode " + mode_->mode + " needs " +
                      std::to_string(mode_->count));
    return res;
  }

 private:
  ParseResult& fail(ParseResult& res, std::string_view field, std::string msg) {
    // Drops the layouts read so far, so a caller cannot go on with half a file.
    res.levels.clear();
    res.error = LevelError{std::string(file_), lineNo_, level_, std::string(field), std::move(msg)};
    return res;
  }

  // Reads one word as a number within lo..hi, both ends included. The caller's value is
  // overwritten before the range is tested, so it means nothing after a failure.
  bool number(ParseResult& res, size_t at, const char* what, float lo, float hi, float& out) {
    if (at >= words_.size()) {
      fail(res, field_, std::string("missing ") + what);
      return false;
    }
    if (!parseFloat(words_[at], out)) {
      fail(res, field_, std::string(what) + " \"" + std::string(words_[at]) + "\" is not a number");
      return false;
    }
    if (out < lo || out > hi) {
      fail(res, field_,
           std::string(what) + " " + std::string(words_[at]) + " out of range " + fmt(lo) + ".." + fmt(hi));
      return false;
    }
    return true;
  }

  // Reads three words from position at. Only "start" has its exact count tested here (the key and
  // three numbers); the other callers test theirs first, having more fields.
  bool pose(ParseResult& res, size_t at, Pose2& p) {
    if (words_.size() < at + 3 || (field_ == "start" && words_.size() != 4)) {
      fail(res, field_, "expected X Z HEADING");
      return false;
    }
    // The && stops at the first bad number, so a later one cannot replace its error.
    return number(res, at, "x", -limits::kCoord, limits::kCoord, p.x) &&
           number(res, at + 1, "z", -limits::kCoord, limits::kCoord, p.z) &&
           number(res, at + 2, "heading", -180.0f, 180.0f, p.heading);
  }

  std::string_view text_;
  std::string_view file_;
  const ModeFile* mode_ = nullptr;
  // Counts from 1 while lines are read; 0 stands for the whole file.
  int lineNo_ = 0;
  // -1 while outside a layout, which keeps the level out of the error text.
  int level_ = -1;
  std::string field_;
  // Views into the text, refilled for each line.
  std::vector<std::string_view> words_;
};

// Brings an angle into -180..180, so 190 becomes -170; both ends stay as they are. It needs a
// finite angle.
float wrapDeg(float d) {
  while (d > 180.0f) d -= 360.0f;
  while (d < -180.0f) d += 360.0f;
  return d;
}

// Distance between two footprints' outlines (0 when they touch or overlap).
float gap(const Footprint& a, const Footprint& b) {
  // Must come first: with one rectangle wholly inside the other, the outlines are apart and the
  // search below would report a gap.
  if (overlaps(a, b)) return 0.0f;
  auto ca = corners(a), cb = corners(b);
  auto segDist = [](Vec2f p, Vec2f s0, Vec2f s1) {
    float dx = s1.x - s0.x, dz = s1.z - s0.z;
    float l2 = dx * dx + dz * dz;
    // How far along the edge the nearest point lies, from 0 to 1 after clamping to the ends. An
    // edge of no length uses its start and avoids dividing by zero.
    float t = l2 > 0 ? ((p.x - s0.x) * dx + (p.z - s0.z) * dz) / l2 : 0.0f;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    float ex = s0.x + t * dx - p.x, ez = s0.z + t * dz - p.z;
    return std::sqrt(ex * ex + ez * ez);
  };
  // For two separate convex shapes the shortest distance touches a corner of one of them. Testing
  // the corners of both against the other's edges, 32 pairs, is therefore enough.
  float best = 1e9f;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      best = std::min(best, segDist(ca[i], cb[j], cb[(j + 1) % 4]));
      best = std::min(best, segDist(cb[i], ca[j], ca[(j + 1) % 4]));
    }
  return best;
}

}  // namespace

const char* obstacleKindName(ObstacleKind k) { return kObstacleNames[static_cast<int>(k)]; }
const char* decorKindName(DecorKind k) { return kDecorNames[static_cast<int>(k)]; }

float obstacleHeight(ObstacleKind k) {
  switch (k) {
    case ObstacleKind::Cone:
      return 0.7f;
    case ObstacleKind::Barrier:
      return 1.0f;
    case ObstacleKind::Wall:
      return 2.2f;
    case ObstacleKind::ParkedCar:
      return 1.45f;
    case ObstacleKind::Kerb:
      return 0.15f;
  }
  // Reached only by a value outside the named kinds.
  return 1.0f;
}

float decorHeight(DecorKind k) {
  switch (k) {
    case DecorKind::Lamp:
      return 5.0f;
    case DecorKind::Tree:
      return 4.5f;
    case DecorKind::Bush:
      return 0.9f;
    case DecorKind::Line:
      return 0.01f;
    case DecorKind::Snowbank:
      return 0.6f;
    case DecorKind::Puddle:
      return 0.005f;
  }
  return 1.0f;
}

// Builds, for example, file:12: level 3: field "bay": given twice. A line of 0, a negative level
// and an empty field are left out.
std::string LevelError::text() const {
  std::string s = file;
  if (line > 0) s += ":" + std::to_string(line);
  s += ": ";
  if (level >= 0) s += "level " + std::to_string(level) + ": ";
  if (!field.empty()) s += "field \"" + field + "\": ";
  return s + message;
}

// The file name selects the mode's rules as well as appearing in errors. The result copies what it
// keeps, so the text may go once this returns.
ParseResult parseLevels(std::string_view text, std::string_view fileName) { return Parser(text, fileName).run(); }

// Writes the fields in a fixed order without checking them. The format has no escapes, so a title
// must not contain a quote. Coordinates come back rounded to three decimals.
std::string writeLevels(const std::vector<LevelLayout>& levels, std::string_view mode) {
  std::ostringstream o;
  o << kMagic << ' ' << kVersion << "\nmode " << mode << "\n";
  auto pose = [&](const Pose2& p) { o << fmt(p.x) << ' ' << fmt(p.z) << ' ' << fmt(p.heading); };
  for (auto& l : levels) {
    o << "\nlevel " << l.index << "\n";
    if (!l.title.empty()) o << "title \"" << l.title << "\"\n";
    // A par of zero or less is left out, which the parser accepts as not given.
    if (l.par > 0) o << "par " << fmt(l.par) << "\n";
    o << "start ";
    pose(l.start);
    o << "\nbay ";
    pose(l.bay.pose);
    o << ' ' << fmt(l.bay.width) << ' ' << fmt(l.bay.length) << "\n";
    for (auto& ob : l.obstacles) {
      o << "obstacle " << obstacleKindName(ob.kind) << ' ';
      pose(ob.box.pose);
      o << ' ' << fmt(ob.box.sizeX) << ' ' << fmt(ob.box.sizeZ) << "\n";
    }
    for (auto& d : l.decor) {
      o << "decor " << decorKindName(d.kind) << ' ';
      pose(d.box.pose);
      o << ' ' << fmt(d.box.sizeX) << ' ' << fmt(d.box.sizeZ) << "\n";
    }
    for (auto& d : l.drive) {
      o << "drive " << (d.reverse ? 'R' : 'D') << ' ';
      pose(d.pose);
      o << "\n";
    }
    o << "end\n";
  }
  return o.str();
}

// Estimates the seconds from start to parked. The drive is cut into runs of one gear; each run is
// timed from its speeds, then the fixed costs are added. With fewer than two poses only the final
// stop remains, 1 second.
float autopilotParkTime(const LevelLayout& l) {
  // The autopilot's speed profile: its cruise speeds by gear and curvature, and the creep it
  // slows to as the end of a run comes near (speed = 0.45 + 1.2 sqrt(remaining metres)).
  constexpr float kForward = 4.5f, kCurve = 2.6f, kReverse = 1.8f, kCurveKappa = 0.1f;
  constexpr float kRunStart = 1.0f;  // pulling away and stopping, per run
  constexpr float kShift = 1.2f;     // dragging the selector between runs
  constexpr float kPark = 1.0f;      // the last stop and the move to P
  float total = kPark;
  // Starts at 1 because a move joins pose k - 1 to pose k and takes its gear from k.
  size_t i = 1;
  bool first = true;
  while (i < l.drive.size()) {
    const bool reverse = l.drive[i].reverse;
    size_t end = i;
    while (end < l.drive.size() && l.drive[end].reverse == reverse) ++end;
    std::vector<float> len, kappa;
    for (size_t k = i; k < end; ++k) {
      const Pose2& a = l.drive[k - 1].pose;
      const Pose2& b = l.drive[k].pose;
      const float d = std::hypot(b.x - a.x, b.z - a.z);
      // Turns the short way round: from 170 to -170 the difference is -340, plus 540 is 200, less
      // 180 is 20 degrees. The 540 keeps fmod's argument positive for headings within -180..180.
      float dh = std::fmod(b.heading - a.heading + 540.0f, 360.0f) - 180.0f;
      len.push_back(d);
      // Radians turned per metre; 10 degrees over 1 m is 0.175, above the 0.1 limit, so it is
      // driven at the curve speed. A step without length counts as straight to avoid dividing by
      // zero.
      kappa.push_back(d > 1e-4f ? std::fabs(dh) * 3.14159265f / 180.0f / d : 0.0f);
    }
    // The creep depends on the distance to the end of the run, so the whole length must be known
    // before timing starts.
    float remaining = 0;
    for (float d : len) remaining += d;
    for (size_t k = 0; k < len.size(); ++k) {
      const float vmax = reverse ? kReverse : (kappa[k] > kCurveKappa ? kCurve : kForward);
      // Integrated in 0.1 m slices so the creep at the end counts as the autopilot drives it.
      const int slices = std::max(1, static_cast<int>(std::ceil(len[k] / 0.1f)));
      const float ds = len[k] / static_cast<float>(slices);
      for (int s = 0; s < slices; ++s) {
        // With 1.15 m left the creep is 0.45 + 1.2 = 1.65 m/s; a straight forward run holds its
        // 4.5 until about 11.5 m from the end. The inner max keeps the root's argument from going
        // negative, and the 0.45 keeps the speed above zero for the division.
        const float v = std::min(vmax, 0.45f + 1.2f * std::sqrt(std::max(0.0f, remaining - 0.15f)));
        total += ds / v;
        remaining -= ds;
      }
    }
    // Two runs cost 1 + 1 for starting, 1.2 for one shift and 1 for parking: 4.2 seconds besides
    // the driving.
    total += kRunStart + (first ? 0.0f : kShift);
    first = false;
    i = end;
  }
  return total;
}

// Rounds to a tenth of a second: 43.27 becomes 432.7, then 433, then 43.3.
float parFor(const LevelLayout& l) { return std::round(autopilotParkTime(l) * kParFactor * 10.0f) / 10.0f; }

ParseResult loadAllLevels(const std::string& folder) {
  ParseResult all;
  for (auto& m : kModeFiles) {
    std::string path = folder + "/" + m.fileName;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      all.levels.clear();
      all.error = LevelError{path, 0, -1, "file", "cannot be opened"};
      return all;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // The full path goes in, so errors show it while the mode is still found from its last part.
    ParseResult one = parseLevels(ss.str(), path);
    // Hands back the failed result itself, so layouts from earlier files are dropped with it.
    if (!one.ok()) return one;
    for (auto& l : one.levels) all.levels.push_back(std::move(l));
  }
  return all;
}

ParseResult embeddedLevels() {
  ParseResult all;
  const auto& texts = embeddedLevelText();
  for (size_t i = 0; i < kModeFiles.size(); ++i) {
    // Text and mode are paired by position, so the embedded texts must stand in the order of the
    // mode table.
    ParseResult one = parseLevels(texts[i], kModeFiles[i].fileName);
    if (!one.ok()) return one;
    for (auto& l : one.levels) all.levels.push_back(std::move(l));
  }
  return all;
}

std::array<Vec2f, 4> corners(const Footprint& f) {
  float h = f.pose.heading * 0.017453292f;
  float s = std::sin(h), c = std::cos(h);
  // Local X (right) is (cos, -sin) in world x/z; local Z (forward) is (sin, cos).
  float hx = f.sizeX * 0.5f, hz = f.sizeZ * 0.5f;
  auto at = [&](float lx, float lz) { return Vec2f{f.pose.x + lx * c + lz * s, f.pose.z - lx * s + lz * c}; };
  // Goes round the rectangle: rear left, rear right, front right, front left. Neighbours share an
  // edge, which the gap search relies on when it joins corner j to j + 1.
  return {at(-hx, -hz), at(hx, -hz), at(hx, hz), at(-hx, hz)};
}

// True when the rectangles touch or overlap after the first is grown by margin on each side. The
// grown corners stay square, so diagonally it reaches further: a margin of 0.3 m extends about
// 0.42 m past a corner.
bool overlaps(const Footprint& a, const Footprint& b, float margin) {
  Footprint ga = a, gb = b;
  ga.sizeX += 2 * margin;
  ga.sizeZ += 2 * margin;
  auto ca = corners(ga), cb = corners(gb);
  // Separating axes: the two edge directions of each rectangle.
  auto sep = [&](float hdeg) {
    float h = hdeg * 0.017453292f;
    Vec2f axes[2] = {{std::cos(h), -std::sin(h)}, {std::sin(h), std::cos(h)}};
    // Projects both rectangles on the axis; a gap between the two ranges proves them apart. Ranges
    // that just meet do not count as a gap.
    for (auto ax : axes) {
      float amin = 1e30f, amax = -1e30f, bmin = 1e30f, bmax = -1e30f;
      for (int i = 0; i < 4; ++i) {
        float pa = ca[i].x * ax.x + ca[i].z * ax.z, pb = cb[i].x * ax.x + cb[i].z * ax.z;
        amin = std::min(amin, pa), amax = std::max(amax, pa);
        bmin = std::min(bmin, pb), bmax = std::max(bmax, pb);
      }
      if (amax < bmin || bmax < amin) return true;
    }
    return false;
  };
  // For two rectangles these four directions are enough: with no gap along them, the shapes do
  // meet.
  return !(sep(a.pose.heading) || sep(b.pose.heading));
}

Footprint carFootprint(const Pose2& p) { return {p, car_geometry::kWidth, car_geometry::kLength}; }

Pose2 parkedPose(const Bay& bay) { return bay.pose; }

// Parked means that the car's four corners lie in the bay, its front reaches the head end and its
// heading is within 20 degrees of the bay's.
bool parkedInBay(const Pose2& p, const Bay& bay) {
  float h = bay.pose.heading * 0.017453292f;
  float s = std::sin(h), c = std::cos(h);
  auto car = corners(carFootprint(p));
  for (auto q : car) {
    float dx = q.x - bay.pose.x, dz = q.z - bay.pose.z;
    // Turns the offset into the bay's own axes, across and along, undoing the rotation that
    // corners() applies.
    float lx = dx * c - dz * s, lz = dx * s + dz * c;
    // The extra millimetre absorbs rounding for a car that just fills the bay.
    if (std::fabs(lx) > bay.width * 0.5f + 1e-3f || std::fabs(lz) > bay.length * 0.5f + 1e-3f) return false;
  }
  // The front end's middle must lie in the head strip.
  float ph = p.heading * 0.017453292f;
  float fx = p.x + std::sin(ph) * car_geometry::kLength * 0.5f - bay.pose.x;
  float fz = p.z + std::cos(ph) * car_geometry::kLength * 0.5f - bay.pose.z;
  float flz = fx * s + fz * c;
  // A car centred in a 5 m bay has its front middle at 2.1 of 2.5 m, so it passes if the strip is
  // at least 0.4 m deep. Wrapping makes 179 and -179 differ by 2 degrees.
  return flz >= bay.length * 0.5f - kHeadStrip && std::fabs(wrapDeg(p.heading - bay.pose.heading)) < 20.0f;
}

// Walks the reference drive as the car would and returns at the first problem. Length, cusps and
// clearance then cover only the part before it.
CheckReport checkLayout(const LevelLayout& l, float margin) {
  CheckReport r;
  auto bad = [&](std::string why) {
    if (r.ok) {
      r.ok = false;
      r.problem = std::move(why);
    }
    return r;
  };
  if (l.drive.size() < 2) return bad("the reference drive has fewer than two poses");
  const Pose2& s = l.drive.front().pose;
  if (std::hypot(s.x - l.start.x, s.z - l.start.z) > 0.05f || std::fabs(wrapDeg(s.heading - l.start.heading)) > 0.5f)
    return bad("the reference drive does not begin at the start point");
  if (!parkedInBay(l.drive.back().pose, l.bay)) return bad("the reference drive does not end parked in the bay");
  // The sweep below begins one slice after the first pose, so the start itself has to be tested
  // here.
  for (size_t i = 0; i < l.obstacles.size(); ++i)
    if (overlaps(carFootprint(l.start), l.obstacles[i].box, margin))
      return bad("the start point is within the margin of obstacle " + std::to_string(i));

  // The tightest bend at full steering: tan 40 degrees over the 2.6 m wheelbase is about 0.323 per
  // metre, a radius near 3.1 m at the rear axle.
  const float maxCurv = std::tan(car_geometry::kMaxSteerDeg * 0.017453292f) / car_geometry::kWheelbase;
  // Moves are judged at the rear axle, which rolls along the car's heading without sliding
  // sideways; the body centre swings out in a turn.
  auto rear = [](const Pose2& p) {
    float h = p.heading * 0.017453292f;
    return Vec2f{p.x + std::sin(h) * car_geometry::kRearAxle, p.z + std::cos(h) * car_geometry::kRearAxle};
  };
  for (size_t i = 1; i < l.drive.size(); ++i) {
    const DrivePose& a = l.drive[i - 1];
    const DrivePose& b = l.drive[i];
    if (a.reverse != b.reverse) ++r.cusps;
    Vec2f ra = rear(a.pose), rb = rear(b.pose);
    float dx = rb.x - ra.x, dz = rb.z - ra.z;
    float chord = std::hypot(dx, dz);
    float dh = wrapDeg(b.pose.heading - a.pose.heading) * 0.017453292f;
    if (chord > 1.6f) return bad("step " + std::to_string(i) + " of the reference drive is longer than 1.6 m");
    // A repeated pose is allowed, for instance where the gear changes, but turning without moving
    // is not. Skipping it also avoids dividing by a zero arc.
    if (chord < 1e-4f) {
      if (std::fabs(dh) > 1e-3f) return bad("the car turns on the spot at step " + std::to_string(i));
      continue;
    }
    // The rear axle moves along a circular arc: its chord points half-way between the two headings,
    // forward in drive and backward in reverse.
    float mid = a.pose.heading * 0.017453292f + dh * 0.5f;
    float dir = b.reverse ? -1.0f : 1.0f;
    float along = (dx * std::sin(mid) + dz * std::cos(mid)) * dir;
    float across = dx * std::cos(mid) - dz * std::sin(mid);
    // Along must be positive in the direction of the gear; across is the sideways slip. A 1 m step
    // may slip 5 cm, which leaves room for rounded coordinates.
    if (along <= 0 || std::fabs(across) > 0.03f + 0.02f * chord)
      return bad("step " + std::to_string(i) + " is not a move the car can make in " +
                 (b.reverse ? "reverse" : "drive"));
    // A chord is 2R sin(dh/2) and its arc R dh, which gives this ratio: 1 m with a turn of 0.3 rad
    // is an arc of about 1.004 m. Nearly straight steps use the chord, as the sine would approach
    // zero.
    float arc = std::fabs(dh) > 1e-4f ? chord * (std::fabs(dh) * 0.5f) / std::sin(std::fabs(dh) * 0.5f) : chord;
    if (std::fabs(dh) / arc > maxCurv * 1.02f)
      return bad("step " + std::to_string(i) + " turns tighter than the steering allows");
    r.length += arc;
    // Sweep the body along the arc in 0.1 m steps.
    int n = std::max(1, static_cast<int>(std::ceil(arc / 0.1f)));
    for (int k = 1; k <= n; ++k) {
      float t = static_cast<float>(k) / n;
      float hh = a.pose.heading * 0.017453292f + dh * t;
      Vec2f rp;
      if (std::fabs(dh) > 1e-4f) {
        // Rear axle on the circle through ra with curvature dh / arc (signed, in travel direction).
        float kappa = dh / (arc * dir);
        float h0 = a.pose.heading * 0.017453292f;
        // The integral of the heading's sine and cosine along the arc. Curvature changes sign in
        // reverse, so the same formula runs backward.
        rp = {ra.x + (std::cos(h0) - std::cos(hh)) / kappa, ra.z + (std::sin(hh) - std::sin(h0)) / kappa};
      } else {
        rp = {ra.x + dx * t, ra.z + dz * t};
      }
      // Steps from the rear axle back to the body centre, the point that a pose describes; the
      // offset is negative, so subtracting it moves forward.
      Pose2 p{rp.x - std::sin(hh) * car_geometry::kRearAxle, rp.z - std::cos(hh) * car_geometry::kRearAxle,
              hh * 57.29578f};
      Footprint car = carFootprint(p);
      for (size_t o = 0; o < l.obstacles.size(); ++o) {
        const Footprint& ob = l.obstacles[o].box;
        // Half the obstacle's diagonal plus 2.5 m, a little over the car's own half diagonal of
        // 2.28 m. Anything skipped is thus further off than the margin, but it does not enter the
        // smallest clearance either.
        float reach = std::hypot(ob.sizeX, ob.sizeZ) * 0.5f + 2.5f + margin;
        if (std::fabs(ob.pose.x - p.x) > reach || std::fabs(ob.pose.z - p.z) > reach) continue;
        float g = gap(car, ob);
        r.minClearance = std::min(r.minClearance, g);
        if (g < margin)
          return bad("at step " + std::to_string(i) + " the car comes within " + fmt(g) + " m of obstacle " +
                     std::to_string(o) + " (" + obstacleKindName(l.obstacles[o].kind) + ")");
      }
    }
  }
  return r;
}

}  // namespace content
