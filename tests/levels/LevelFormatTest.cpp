// The level files: the shipped data reads back, every reference drive passes the geometric check,
// the layouts differ and climb in difficulty, and malformed text is rejected with errors that name
// the layout and the field.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "levels/LevelFormat.h"

using namespace content;

namespace {

// The path starts from the source folder set by the macro, so the tests do not depend on the
// directory they are run from.
std::string levelDir() { return std::string(CARPARK_SOURCE_DIR) + "/levels/layouts"; }

// Binary mode keeps line endings as they are on disk, which the byte-for-byte comparison with the
// writer's output needs. A file that cannot be opened gives an empty string, and that comparison
// then fails.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The files are parsed once, on first use, and the result is shared by the tests as const. Assert
// ok() before indexing levels: a failed parse leaves the list empty.
const ParseResult& shipped() {
  static const ParseResult r = loadAllLevels(levelDir());
  return r;
}

// A small valid file of one layout (no mode file name: any index is accepted).
const char* kValid = R"(carpark-levels 1
mode any
# a comment line
level 7
title "Test lot"
start 0 0 0
bay 0 12 0 3 5.6
obstacle cone 3 6 0 0.4 0.4   # trailing comment
decor lamp -5 5 0 0.4 0.4
drive D 0 0 0
drive D 0 1 0
drive D 0 2 0
drive D 0 3 0
drive D 0 4 0
drive D 0 5 0
drive D 0 6 0
drive D 0 7 0
drive D 0 8 0
drive D 0 9 0
drive D 0 10 0
drive D 0 11 0
drive D 0 12 0
end
)";

// Replaces the first occurrence only. A missing `from` fails the test, because the text would
// otherwise stay valid and the case would no longer test its mistake. EXPECT is used since ASSERT
// cannot appear in a function that returns a value.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace

// The index must equal the position in the list. Later tests count on it when they pick a mode's
// layouts by offset.
TEST(LevelData, ShippedFilesHoldAll220Layouts) {
  ASSERT_TRUE(shipped().ok()) << shipped().error->text();
  ASSERT_EQ(shipped().levels.size(), 220u);
  for (int i = 0; i < 220; ++i) EXPECT_EQ(shipped().levels[i].index, i);
}

TEST(LevelData, EveryReferenceDriveKeepsClearAndEndsParked) {
  ASSERT_TRUE(shipped().ok());
  for (auto& l : shipped().levels) {
    CheckReport r = checkLayout(l, 0.3f);
    EXPECT_TRUE(r.ok) << "level " << l.index << ": " << r.problem;
    // The measured clearance is checked as well as the verdict, so the two cannot disagree
    // unnoticed.
    EXPECT_GE(r.minClearance, 0.3f) << "level " << l.index;
    // A pace a practised player enjoys: neither a hop nor a trek.
    EXPECT_GT(r.length, 18.0f) << "level " << l.index;
    EXPECT_LT(r.length, 200.0f) << "level " << l.index;
    // Without obstacles the clearance check above would have little to prove.
    EXPECT_FALSE(l.obstacles.empty()) << "level " << l.index;
  }
}

TEST(LevelData, NoTwoLayoutsAlikeAndModesHaveTheirOwn) {
  ASSERT_TRUE(shipped().ok());
  // Signature: obstacle outline rounded to half metres, bay and start rounded to a metre.
  std::set<std::string> seen;
  // Headings and sizes are left out of the signature, so two layouts that differ only in those
  // count as alike. Obstacles are added in file order, so the same set listed in another order
  // counts as different.
  for (auto& l : shipped().levels) {
    std::ostringstream s;
    s << std::lround(l.bay.pose.x) << ',' << std::lround(l.bay.pose.z) << ',' << std::lround(l.start.x) << ','
      << std::lround(l.start.z) << ';';
    // Doubling before rounding gives half-metre steps: x = 3.3 becomes 6.6, then 7, which stands
    // for 3.5 m.
    for (auto& o : l.obstacles)
      s << static_cast<int>(o.kind) << std::lround(o.box.pose.x * 2) << std::lround(o.box.pose.z * 2) << ' ';
    EXPECT_TRUE(seen.insert(s.str()).second) << "level " << l.index << " repeats an earlier layout";
  }
}

TEST(LevelData, DifficultyRisesWithinEachMode) {
  ASSERT_TRUE(shipped().ok());
  for (auto& m : kModeFiles) {
    // Bay slack (room around the car) shrinks and the drive gets more demanding from the first
    // quarter of a mode to its last.
    auto avg = [&](int from, int to, auto f) {
      // Mean of f over the layouts from `from` up to but not including `to`, counted from the
      // mode's first layout.
      float s = 0;
      for (int i = from; i < to; ++i) s += f(shipped().levels[m.first + i]);
      return s / (to - from);
    };
    // For a mode of 40 layouts q is 10, so 0 to 9 are compared with 30 to 39. The middle half may
    // vary freely.
    int q = m.count / 4;
    auto slack = [](const LevelLayout& l) { return l.bay.width - car_geometry::kWidth; };
    // A weighted score for comparison only. Two cusps, ten obstacles and 0.5 m clearance give 6 +
    // 2 + 2 = 10. The floor of 0.05 m caps the last term at 20 and avoids a division by zero when
    // the drive touches something.
    auto demand = [](const LevelLayout& l) {
      CheckReport r = checkLayout(l, 0.0f);
      return r.cusps * 3.0f + l.obstacles.size() * 0.2f + 1.0f / std::max(0.05f, r.minClearance);
    };
    EXPECT_LT(avg(m.count - q, m.count, slack), avg(0, q, slack)) << m.mode;
    EXPECT_GT(avg(m.count - q, m.count, demand), avg(0, q, demand)) << m.mode;
  }
}

// Par is worked out from the drive as the file holds it, so anyone can check the shipped figures.
TEST(LevelData, EveryParIsTheAutopilotTimeAlongItsDriveTimesTwoAndAHalf) {
  ASSERT_TRUE(shipped().ok());
  for (const LevelLayout& l : shipped().levels) {
    SCOPED_TRACE(l.index);
    EXPECT_GT(l.par, 0.0f);
    // Par is stored in the file, so a changed drive or a changed formula fails here until the
    // stored figure is worked out again.
    EXPECT_FLOAT_EQ(l.par, parFor(l));
    // The margin leaves room for a par rounded to a tenth of a second, which is at most 0.05 off.
    EXPECT_NEAR(l.par, kParFactor * autopilotParkTime(l), 0.06f);
  }
  // A longer drive with a change of gear takes longer than a short straight one.
  ParseResult straight = parseLevels(kValid, "t.lvl");
  ASSERT_TRUE(straight.ok());
  LevelLayout longer = straight.levels[0];
  // The drive ended at z = 12, so these two steps back up to 11 and then 10: 2 m more and one
  // change of gear.
  longer.drive.push_back({true, {0, 11, 0}});
  longer.drive.push_back({true, {0, 10, 0}});
  EXPECT_GT(autopilotParkTime(longer), autopilotParkTime(straight.levels[0]) + 1.0f);
}

TEST(LevelFormat, WritesAndReadsBackTheSameLayouts) {
  ParseResult a = parseLevels(kValid, "test.lvl");
  ASSERT_TRUE(a.ok()) << a.error->text();
  ASSERT_EQ(a.levels.size(), 1u);
  const LevelLayout& l = a.levels[0];
  EXPECT_EQ(l.index, 7);
  EXPECT_EQ(l.title, "Test lot");
  EXPECT_EQ(l.par, 0.0f);  // optional: none given
  ParseResult withPar = parseLevels(replaced(kValid, "start 0 0 0\n", "par 30.5\nstart 0 0 0\n"), "test.lvl");
  ASSERT_TRUE(withPar.ok()) << withPar.error->text();
  EXPECT_FLOAT_EQ(withPar.levels[0].par, 30.5f);
  // The newlines on both sides make this a whole line, so "30.50" or an indented field would not
  // match.
  EXPECT_NE(writeLevels(withPar.levels, "any").find("\npar 30.5\n"), std::string::npos);
  EXPECT_FLOAT_EQ(l.bay.pose.z, 12);
  ASSERT_EQ(l.obstacles.size(), 1u);
  EXPECT_EQ(l.obstacles[0].kind, ObstacleKind::Cone);
  EXPECT_EQ(l.drive.size(), 13u);
  ParseResult b = parseLevels(writeLevels(a.levels, "any"), "again.lvl");
  ASSERT_TRUE(b.ok()) << b.error->text();
  // Compares written text with written text, because kValid itself has comments and need not be in
  // the writer's form.
  EXPECT_EQ(writeLevels(b.levels, "any"), writeLevels(a.levels, "any"));
  // The shipped files are written in the same canonical form.
  ASSERT_TRUE(shipped().ok());
  // Night holds indices 100 to 139; the end iterator is one past the last.
  std::vector<LevelLayout> night(shipped().levels.begin() + 100, shipped().levels.begin() + 140);
  // A plain comparison inside EXPECT_TRUE keeps a failure from printing two whole files.
  EXPECT_TRUE(writeLevels(night, "night") == readFile(levelDir() + "/night.lvl"));
}

TEST(LevelFormat, RejectsMalformedTextNamingLayoutAndField) {
  struct Case {
    const char* what;
    std::string text;
    const char* file;
    int line;  // -1: any
    int level;
    const char* field;
    const char* says;
  };
  const std::string v = kValid;
  const Case cases[] = {
      {"missing bay", replaced(v, "bay 0 12 0 3 5.6\n", ""), "t.lvl", 22, 7, "bay", "missing"},
      {"two start points", replaced(v, "start 0 0 0\n", "start 0 0 0\nstart 1 0 0\n"), "t.lvl", 7, 7, "start", "twice"},
      {"unknown obstacle kind", replaced(v, "obstacle cone", "obstacle piano"), "t.lvl", 8, 7, "obstacle",
       "unknown kind \"piano\""},
      {"bay width out of range", replaced(v, "bay 0 12 0 3 5.6", "bay 0 12 0 9 5.6"), "t.lvl", 7, 7, "bay",
       "width 9 out of range"},
      {"coordinate out of range", replaced(v, "start 0 0 0", "start 0 75 0"), "t.lvl", 6, 7, "start",
       "z 75 out of range"},
      {"heading out of range", replaced(v, "drive D 0 5 0", "drive D 0 5 270"), "t.lvl", 15, 7, "drive", "heading 270"},
      {"not a number", replaced(v, "obstacle cone 3 6", "obstacle cone 3 six"), "t.lvl", 8, 7, "obstacle",
       "\"six\" is not a number"},
      {"nan is no number", replaced(v, "start 0 0 0", "start nan 0 0"), "t.lvl", 6, 7, "start", "not a number"},
      {"truncated inside a layout", v.substr(0, v.find("drive D 0 7 0")), "t.lvl", 0, 7, "end", "truncated"},
      {"truncated mid-line", v.substr(0, v.find("5.6")), "t.lvl", -1, 7, "bay", "expected"},
      {"unknown field", replaced(v, "title", "colour"), "t.lvl", 5, 7, "colour", "unknown field"},
      {"too few values", replaced(v, "start 0 0 0", "start 0 0"), "t.lvl", 6, 7, "start", "expected X Z HEADING"},
      {"gear letter", replaced(v, "drive D 0 3 0", "drive N 0 3 0"), "t.lvl", 13, 7, "drive", "D|R"},
      {"no header", replaced(v, "carpark-levels 1\n", ""), "t.lvl", 1, -1, "header", "carpark-levels"},
      {"future version", replaced(v, "carpark-levels 1", "carpark-levels 2"), "t.lvl", 1, -1, "header", "version 2"},
      {"level index past 219", replaced(v, "level 7", "level 220"), "t.lvl", 4, -1, "level", "out of range 0..219"},
      {"wrong mode in a mode file", v, "day.lvl", 2, -1, "mode", "must hold mode day"},
      {"index outside the mode", replaced(v, "mode any", "mode day"), "night.lvl", 2, -1, "mode", "night"},
      {"missing end before next level", replaced(v, "end\n", "level 8\n"), "t.lvl", 23, 7, "end", "missing"},
      {"unterminated title", replaced(v, "\"Test lot\"", "\"Test lot"), "t.lvl", 5, 7, "title", "unterminated"},
      {"empty file", "", "t.lvl", 0, -1, "header", "empty"},
      {"par twice", replaced(v, "start 0 0 0\n", "par 30\npar 31\nstart 0 0 0\n"), "t.lvl", 7, 7, "par", "twice"},
      {"par out of range", replaced(v, "start 0 0 0\n", "par 0.2\nstart 0 0 0\n"), "t.lvl", 6, 7, "par",
       "out of range"},
      {"par without seconds", replaced(v, "start 0 0 0\n", "par\nstart 0 0 0\n"), "t.lvl", 6, 7, "par",
       "expected SECONDS"},
  };
  for (const Case& c : cases) {
    ParseResult r = parseLevels(c.text, c.file);
    ASSERT_FALSE(r.ok()) << c.what;
    // One error rejects the whole text; no partly read layouts are handed back.
    EXPECT_TRUE(r.levels.empty()) << c.what;
    const LevelError& e = *r.error;
    EXPECT_EQ(e.file, c.file) << c.what;
    if (c.line >= 0) {
      EXPECT_EQ(e.line, c.line) << c.what << ": " << e.text();
    }
    EXPECT_EQ(e.level, c.level) << c.what << ": " << e.text();
    EXPECT_EQ(e.field, c.field) << c.what << ": " << e.text();
    // Only a fragment is matched, so the rest of the message can be reworded freely.
    EXPECT_NE(e.text().find(c.says), std::string::npos) << c.what << ": " << e.text();
    // When the layout is known, the printed message must name it too, not just the level field.
    if (c.level >= 0) {
      EXPECT_NE(e.text().find("level " + std::to_string(c.level)), std::string::npos) << e.text();
    }
  }
}

TEST(LevelFormat, AModeFileMustHoldExactlyItsLayouts) {
  // The text is well formed but holds no layouts, so only the count for the mode can reject it.
  ParseResult r = parseLevels("carpark-levels 1\nmode rain\n", "rain.lvl");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error->field, "level");
  EXPECT_NE(r.error->message.find("holds 0 layouts, mode rain needs 40"), std::string::npos);
  // An unreadable folder must come back as an error, not as a successful load of nothing.
  ParseResult missing = loadAllLevels("/nonexistent/folder");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error->field, "file");
}

TEST(LevelCheck, CatchesDrivesThatHitTeleportTurnTooTightOrMissTheBay) {
  ParseResult a = parseLevels(kValid, "t.lvl");
  ASSERT_TRUE(a.ok());
  const LevelLayout good = a.levels[0];
  // The base layout has to pass first, so that each failure below comes from the one edit made to
  // the copy.
  ASSERT_TRUE(checkLayout(good).ok) << checkLayout(good).problem;

  struct Case {
    const char* what;
    LevelLayout l;
    const char* says;
  };
  std::vector<Case> cases;
  {
    LevelLayout l = good;  // a cone right on the line
    l.obstacles.push_back({ObstacleKind::Cone, {{0.5f, 6, 0}, 0.4f, 0.4f}});
    cases.push_back({"obstacle on the line", l, "within"});
  }
  {
    LevelLayout l = good;  // 0.2 m beside the body is inside the 0.3 m margin
    // The wall is 0.4 m wide and centred at x = 1.3, so its near face is at 1.1. That leaves 0.2 m
    // to the body's side at 0.9.
    l.obstacles.push_back({ObstacleKind::Wall, {{1.3f, 6, 0}, 0.4f, 2}});
    cases.push_back({"obstacle inside the margin", l, "within 0.2"});
  }
  {
    LevelLayout l = good;
    // Removes the poses at z = 3, 4 and 5, so the drive goes from z = 2 straight to z = 6.
    l.drive.erase(l.drive.begin() + 3, l.drive.begin() + 6);
    cases.push_back({"a jump of 4 m", l, "longer than 1.6 m"});
  }
  {
    LevelLayout l = good;
    // Steps are numbered by the pose they lead to, so the turn from pose 4 to pose 5 is reported
    // as step 5.
    l.drive[5].pose.heading = 30;  // turns 30 degrees within a metre
    cases.push_back({"turn too tight", l, "step 5"});
  }
  {
    LevelLayout l = good;
    // With the last three poses gone the drive ends at z = 9, 3 m before the bay's centre at z =
    // 12.
    l.drive.pop_back();
    l.drive.pop_back();
    l.drive.pop_back();
    cases.push_back({"stops short of the bay", l, "does not end parked"});
  }
  {
    LevelLayout l = good;
    for (auto& d : l.drive) d.reverse = true;  // backwards while moving forward
    cases.push_back({"reverse gear but moving forward", l, "in reverse"});
  }
  {
    LevelLayout l = good;
    // Only the start moves; the drive still begins at x = 0, 2 m to the side.
    l.start.x = 2;
    cases.push_back({"does not begin at the start", l, "does not begin"});
  }
  for (auto& c : cases) {
    CheckReport r = checkLayout(c.l);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_NE(r.problem.find(c.says), std::string::npos) << c.what << ": " << r.problem;
  }
}

TEST(LevelCheck, ParkedMeansInsideTheBayFacingItsHead) {
  // The cases bracket the limits of this bay. Sideways the car is parked at 0.55 and no longer at
  // 0.65. Lengthwise the limits are uneven: 0.6 forward is still parked but 0.6 back is not, so
  // the pose cannot be treated as the middle of the car. Heading 180 lines up with the bay yet
  // fails, since the car must face the head.
  Bay bay{{0, 0, 0}, 3.0f, 5.6f};
  struct Case {
    Pose2 car;
    bool parked;
  };
  const Case cases[] = {
      {{0, 0, 0}, true},    {{0.55f, 0, 0}, true}, {{0.65f, 0, 0}, false}, {{0, 0.6f, 0}, true}, {{0, 0.8f, 0}, false},
      {{0, 0, 180}, false}, {{0, 0, 5}, true},     {{0, -0.6f, 0}, false}, {{0, 0, 90}, false},  {{10, 0, 0}, false},
  };
  for (auto& c : cases)
    EXPECT_EQ(parkedInBay(c.car, bay), c.parked) << c.car.x << "," << c.car.z << "," << c.car.heading;
}
