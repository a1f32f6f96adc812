#pragma once
// Runs a script against the headless game: one command per line, expectations checked as it
// goes. Commands come in groups (core, pointer and gear, adverts, front end, autopilot), each
// registered from its own file through addCommand.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace level {
class FollowCamera;
}

namespace app {

// A script line that cannot run or an expectation that did not hold; the message says what was found.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ScriptDriver;
using CommandFn = std::function<void(ScriptDriver&, const std::vector<std::string>& args)>;

class ScriptDriver {
 public:
  static constexpr int kFps = 60;

  // startGame loads the launch scene; it runs after the leading set-up commands.
  ScriptDriver(engine::Engine& engine, std::function<void()> startGame);

  // name is one or two words ("run", "expect text"); setupOnly commands that stand before any
  // other command run before the game starts, as the state a player's device already had.
  void addCommand(const std::string& name, CommandFn fn, bool setup = false);

  // Returns 0 when every line ran and every expectation held; else prints the failing line,
  // its number and what was found to stderr and returns 1.
  int runFile(const std::string& path);
  // A script file's text; false (the reason printed) when it cannot be read, or is not a regular
  // file of at most kMaxFileBytes.
  static constexpr size_t kMaxFileBytes = size_t{1} << 20;
  static bool readFile(const std::string& path, std::string& text);
  int runText(const std::string& text);

  engine::Engine& engine() { return engine_; }

  // Advances unscaled time by whole frames at 60 frames per second.
  void runFrames(int frames);
  void runSeconds(double seconds);
  // Called before each frame while set; returning false removes the hook.
  void setFrameHook(std::function<bool()> hook) { frameHook_ = std::move(hook); }
  // Called before each frame from now on, with the frame's seconds (a driver of the game's own
  // input, as the window loop calls its keyboard driver).
  void addFrameStep(std::function<void(float)> step) { frameSteps_.push_back(std::move(step)); }

  // PATH: object names joined by '/'. The first is looked up among all objects of the loaded
  // scenes (an active one first), each later one among the descendants of the one before.
  engine::GameObject& resolvePath(const std::string& path) const;

  // Parsing helpers that throw ScriptError with a clear message.
  static int parseInt(const std::string& s, const char* what);
  static double parseNumber(const std::string& s, const char* what);
  // OP is one of = < > <= >=; true when `a OP b` holds.
  static bool compare(double a, const std::string& op, double b);
  static void needArgs(const std::vector<std::string>& args, size_t min, size_t max, const char* usage);

  // Splits a line into words; quoted strings take \n and \" and keep their blanks; '#' outside
  // quotes starts a comment. Throws ScriptError on an unterminated quote.
  static std::vector<std::string> tokenize(const std::string& line);

 private:
  struct Command {
    std::string name;
    CommandFn fn;
    bool setup;
  };
  const Command* lookup(const std::vector<std::string>& words, size_t& consumed) const;

  engine::Engine& engine_;
  std::function<void()> startGame_;
  std::vector<Command> commands_;
  std::function<bool()> frameHook_;
  std::vector<std::function<void(float)>> frameSteps_;
  int64_t ticks_ = 0;
};

// Command groups; each lives in its own file of app/.
void registerCoreCommands(ScriptDriver& d);
void registerPointerCommands(ScriptDriver& d);
void registerAdsCommands(ScriptDriver& d);
void registerFrontendCommands(ScriptDriver& d);
void registerAutopilotCommands(ScriptDriver& d);
void registerKeyCommands(ScriptDriver& d);
void registerAidCommands(ScriptDriver& d);
void registerReplayCommands(ScriptDriver& d);

// Nothing opaque stands between the in-level camera and the car it follows.
bool cameraSeesCar(engine::Engine& e, level::FollowCamera& rig);

}  // namespace app
