#pragma once
// The level layouts as data: one text file per mode under levels/layouts/, read by a strict
// line-based parser that names the file, line, layout and field of every error. The format is
// described in docs/levels.md. Also the geometric check of a layout's reference drive.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "levels/CarGeometry.h"

namespace content {

// A pose on the ground: position and heading in degrees about Y (0 faces +Z, 90 faces +X).
struct Pose2 {
  float x = 0, z = 0, heading = 0;
};

enum class ObstacleKind { Cone, Barrier, Wall, ParkedCar, Kerb };
enum class DecorKind { Lamp, Tree, Bush, Line, Snowbank, Puddle };
inline constexpr int kObstacleKinds = 5;
inline constexpr int kDecorKinds = 6;

const char* obstacleKindName(ObstacleKind k);
const char* decorKindName(DecorKind k);
// Height of an obstacle or a decoration of each kind, metres.
float obstacleHeight(ObstacleKind k);
float decorHeight(DecorKind k);

// A rectangle on the ground: centre pose and size across (X) and along (Z) its heading.
struct Footprint {
  Pose2 pose;
  float sizeX = 1, sizeZ = 1;
};

struct Obstacle {
  ObstacleKind kind = ObstacleKind::Cone;
  Footprint box;
};

struct Decor {
  DecorKind kind = DecorKind::Lamp;
  Footprint box;
};

// The bay: its centre pose faces the head, where the car's front must end.
struct Bay {
  Pose2 pose;
  float width = 3, length = 5.6f;
};

struct DrivePose {
  bool reverse = false;  // the gear that moves the car to this pose
  Pose2 pose;            // car pivot
};

struct LevelLayout {
  int index = 0;  // global level index 0..219
  std::string title;
  // Seconds within which a touch-free park earns three stars: 2.5 times the autopilot's time to
  // park along the reference drive (parTime below); 0 when the file gives none.
  float par = 0;
  Pose2 start;
  Bay bay;
  std::vector<Obstacle> obstacles;
  std::vector<Decor> decor;
  std::vector<DrivePose> drive;
};

// Modes in file order; each file holds the layouts of one mode in index order.
struct ModeFile {
  const char* mode;
  const char* fileName;
  int first, count;
};
inline constexpr std::array<ModeFile, 4> kModeFiles{{{"day", "day.lvl", 0, 100},
                                                     {"night", "night.lvl", 100, 40},
                                                     {"snow", "snow.lvl", 140, 40},
                                                     {"rain", "rain.lvl", 180, 40}}};
inline constexpr int kLayoutCount = 220;

// Limits the parser enforces.
namespace limits {
inline constexpr float kCoord = 60.0f;  // |x|, |z| of every pose
inline constexpr float kBayWidthMin = 2.2f, kBayWidthMax = 4.0f;
inline constexpr float kBayLengthMin = 4.6f, kBayLengthMax = 7.0f;
inline constexpr float kSizeMin = 0.05f, kSizeMax = 60.0f;
inline constexpr size_t kMaxObstacles = 300, kMaxDecor = 300, kMaxDrive = 4000;
inline constexpr size_t kMaxTitle = 60;
inline constexpr float kParMin = 1.0f, kParMax = 3600.0f;
}  // namespace limits

struct LevelError {
  std::string file;
  int line = 0;       // 0: not tied to a line (the file as a whole)
  int level = -1;     // global index of the layout being read, -1 outside a layout
  std::string field;  // the keyword of the offending line, or what is missing
  std::string message;
  std::string text() const;  // "day.lvl:12: level 3: field "bay": ..."
};

struct ParseResult {
  std::vector<LevelLayout> levels;
  std::optional<LevelError> error;
  bool ok() const { return !error; }
};

// Parses one mode file. `fileName` names the file in errors and selects the mode (its index
// range); a name that is none of kModeFiles accepts any index 0..219 in rising order.
// Never throws; any malformed input yields an error.
ParseResult parseLevels(std::string_view text, std::string_view fileName);
// The text of one mode file; parseLevels reads it back to the same layouts (floats to 3 decimals).
std::string writeLevels(const std::vector<LevelLayout>& levels, std::string_view mode);

// Reads the four mode files from a folder: 220 layouts in index order, or the first error.
ParseResult loadAllLevels(const std::string& folder);
// The four mode files as built into the game (the build writes them into a C++ source from
// levels/layouts/), in kModeFiles order.
const std::array<std::string_view, 4>& embeddedLevelText();
// The 220 layouts the game ships, parsed from the built-in copy.
ParseResult embeddedLevels();

// The autopilot's time to park along a layout's reference drive, in seconds: each run of one gear
// at the speeds it drives there (brisk on straights, slower in curves and in reverse), with its
// start, stop and gear change. The generator writes par = kParFactor times this into the files.
float autopilotParkTime(const LevelLayout& layout);
inline constexpr float kParFactor = 2.5f;
// par rounded as the files hold it (0.1 s).
float parFor(const LevelLayout& layout);

// Geometry the generator, the checker and the loader share.
struct Vec2f {
  float x = 0, z = 0;
};
// The four corners of a footprint, counter-clockwise seen from above.
std::array<Vec2f, 4> corners(const Footprint& f);
// True when two footprints, each grown by `margin` on every side, overlap.
bool overlaps(const Footprint& a, const Footprint& b, float margin = 0.0f);
// The car's body at a pivot pose.
Footprint carFootprint(const Pose2& p);
// Where a layout's reference drive ends: the bay centre facing its head.
Pose2 parkedPose(const Bay& bay);
// True when the car at p stands inside the bay facing its head (front in the head strip).
bool parkedInBay(const Pose2& p, const Bay& bay);
// Depth of the strip at the bay's head in which the car's front must end.
inline constexpr float kHeadStrip = 1.2f;

struct CheckReport {
  bool ok = true;
  std::string problem;        // first problem found
  float length = 0;           // metres of reference drive
  int cusps = 0;              // changes between drive and reverse
  float minClearance = 1e9f;  // smallest gap between the car's body and an obstacle along the drive
};
// Checks a layout's reference drive: starts at the start point, moves in steps the car can make
// (step length, curvature within the steering limit), sweeps its body at least `margin` clear of
// every obstacle and ends parked in the bay.
CheckReport checkLayout(const LevelLayout& layout, float margin = 0.3f);

}  // namespace content
