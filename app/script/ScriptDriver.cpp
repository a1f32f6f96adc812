/*
 * Runs a script in two passes: the text is first split into words line by line, then each line is
 * matched to a registered command and called with its remaining words. Leading set-up commands run
 * before the game is started; the first other command starts it. Commands advance the game through
 * runFrames, which calls the frame hook and frame steps ahead of each engine tick. Errors travel
 * as exceptions up to runText, which prints the line and ends the script with 1.
 */
#include "app/script/ScriptDriver.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace app {

namespace {
constexpr int64_t frameNs(int64_t frameIndex) {
  // Frame k ends at k/60 s exactly, so 60 frames are one second to the nanosecond.
  return frameIndex * engine::Time::kNsPerSecond / ScriptDriver::kFps;
}
}  // namespace

// The members are already initialised here, so the groups can call addCommand on the unfinished
// object. Where two groups use one name, the later registration wins.
ScriptDriver::ScriptDriver(engine::Engine& engine, std::function<void()> startGame)
    : engine_(engine), startGame_(std::move(startGame)) {
  registerCoreCommands(*this);
  registerPointerCommands(*this);
  registerAdsCommands(*this);
  registerFrontendCommands(*this);
  registerAutopilotCommands(*this);
  registerKeyCommands(*this);
  registerAidCommands(*this);
  registerReplayCommands(*this);
}

// A known name is replaced in its place, so lookup finds a single entry per name.
void ScriptDriver::addCommand(const std::string& name, CommandFn fn, bool setup) {
  for (Command& c : commands_)
    if (c.name == name) {
      c = {name, std::move(fn), setup};
      return;
    }
  commands_.push_back({name, std::move(fn), setup});
}

// Two-word names are tried first. "expect text A B" consumes two words, while "replay speed 2"
// finds no such pair and falls back to "replay" with "speed" as its first argument. words must not
// be empty; runText drops blank lines. The pointer returned leads into commands_ and may not
// outlive an addCommand.
const ScriptDriver::Command* ScriptDriver::lookup(const std::vector<std::string>& words, size_t& consumed) const {
  if (words.size() >= 2) {
    std::string two = words[0] + " " + words[1];
    for (const Command& c : commands_)
      if (c.name == two) {
        consumed = 2;
        return &c;
      }
  }
  for (const Command& c : commands_)
    if (c.name == words[0]) {
      consumed = 1;
      return &c;
    }
  return nullptr;
}

std::vector<std::string> ScriptDriver::tokenize(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0, n = line.size();
  while (i < n) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Reached only where a word would begin, so a '#' inside an unquoted word, as in Gear#2,
    // belongs to that word.
    if (c == '#') break;
    std::string word;
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < n) {
        char d = line[i++];
        if (d == '\\' && i < n) {
          // Any character other than n and t stands for itself, which covers both \" and a doubled
          // backslash.
          char e = line[i++];
          word += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else if (d == '"') {
          closed = true;
          break;
        } else {
          word += d;
        }
      }
      if (!closed) throw ScriptError("unterminated quoted string");
    } else {
      while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    // A quoted "" is added as an empty word, so it counts as an argument.
    out.push_back(std::move(word));
  }
  return out;
}

// from_chars takes no leading blank or plus sign and ignores the locale. The end pointer must
// reach the end of the text: "12a" stops at the a and is refused.
int ScriptDriver::parseInt(const std::string& s, const char* what) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec == std::errc::result_out_of_range) throw ScriptError(std::string(what) + " \"" + s + "\" is out of range");
  if (ec != std::errc() || p != s.data() + s.size() || s.empty())
    throw ScriptError(std::string(what) + " \"" + s + "\" is not a whole number");
  return v;
}

double ScriptDriver::parseNumber(const std::string& s, const char* what) {
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars also accepts "inf" and "nan", hence the isfinite test.
  if (ec != std::errc() || p != s.data() + s.size() || s.empty() || !std::isfinite(v))
    throw ScriptError(std::string(what) + " \"" + s + "\" is not a number");
  // Script numbers end up in the game's floats, where a larger one would become infinity.
  if (std::fabs(v) > FLT_MAX) throw ScriptError(std::string(what) + " \"" + s + "\" is out of range");
  return v;
}

bool ScriptDriver::compare(double a, const std::string& op, double b) {
  // Exact equality: a game float is widened to double, so 0.1f does not equal a script's 0.1.
  if (op == "=") return a == b;
  if (op == "<") return a < b;
  if (op == ">") return a > b;
  if (op == "<=") return a <= b;
  if (op == ">=") return a >= b;
  throw ScriptError("unknown comparison \"" + op + "\" (use = < > <= >=)");
}

void ScriptDriver::needArgs(const std::vector<std::string>& args, size_t min, size_t max, const char* usage) {
  if (args.size() < min || args.size() > max) throw ScriptError(std::string("usage: ") + usage);
}

void ScriptDriver::runFrames(int frames) {
  // Quitting ends the loop early, so fewer frames than asked for may run.
  for (int i = 0; i < frames && !engine_.quitRequested(); ++i) {
    // A hook that returns false is dropped, but this frame still runs. Hook and steps come before
    // the tick so that the input they give counts in the same frame.
    if (frameHook_ && !frameHook_()) frameHook_ = nullptr;
    for (const auto& step : frameSteps_) step(1.0f / kFps);
    // The length is the difference of two rounded end times. The first three frames last 16666666,
    // 16666667 and 16666667 ns, exactly 50 ms together, so no error builds up.
    engine_.tick(frameNs(ticks_ + 1) - frameNs(ticks_));
    ++ticks_;
  }
}

void ScriptDriver::runSeconds(double seconds) {
  if (seconds < 0) throw ScriptError("cannot run a negative time");
  // Rounds to the nearest frame: 0.01 s is 0.6 of a frame and runs one, 0.005 s runs none.
  runFrames(static_cast<int>(std::llround(seconds * kFps)));
}

engine::GameObject& ScriptDriver::resolvePath(const std::string& path) const {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (c == '/') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The last name has no slash after it. A leading, trailing or doubled slash leaves an empty
  // part, which is refused below.
  parts.push_back(cur);
  for (auto& p : parts)
    if (p.empty()) throw ScriptError("bad path \"" + path + "\"");
  engine::GameObject* obj = engine_.findAny(parts[0]);
  if (!obj) throw ScriptError("no object named \"" + parts[0] + "\"");
  for (size_t i = 1; i < parts.size(); ++i) {
    // A direct child is preferred to a deeper object of the same name. The fallback lets a path
    // leave out levels in between.
    engine::GameObject* next = obj->findChild(parts[i]);
    if (!next) next = obj->findDescendant(parts[i]);
    if (!next) throw ScriptError("\"" + obj->path() + "\" has no descendant named \"" + parts[i] + "\"");
    obj = next;
  }
  return *obj;
}

bool ScriptDriver::readFile(const std::string& path, std::string& text) {
  namespace fs = std::filesystem;
  // With an error code the file system calls report failure through ec instead of throwing.
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  const char* why = nullptr;
  if (ec || !fs::exists(st))
    why = "there is no such file";
  else if (fs::is_directory(st))
    why = "it is a folder, not a script file";
  else if (!fs::is_regular_file(st))
    why = "it is not a regular file";  // a device, a pipe, a socket
  else if (fs::file_size(path, ec) > kMaxFileBytes || ec)
    why = "it is larger than 1 MB";
  // Opened only after the checks above, since opening a pipe could block.
  std::ifstream in;
  if (!why) {
    in.open(path, std::ios::binary);
    if (!in) why = "it cannot be opened";
  }
  if (why) {
    std::fprintf(stderr, "script: cannot read %s: %s\n", path.c_str(), why);
    return false;
  }
  // Read at most one byte past the limit: a file that grew since it was measured is refused too.
  text.assign(kMaxFileBytes + 1, '\0');
  // Asking for more than the file holds is the normal case and sets eofbit and failbit. gcount
  // gives the real length, and only badbit is treated as a read error.
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxFileBytes) {
    std::fprintf(stderr, "script: cannot read %s: it is larger than 1 MB\n", path.c_str());
    return false;
  }
  if (in.bad()) {
    std::fprintf(stderr, "script: cannot read %s: a read error\n", path.c_str());
    return false;
  }
  return true;
}

int ScriptDriver::runFile(const std::string& path) {
  std::string text;
  return readFile(path, text) ? runText(text) : 1;
}

int ScriptDriver::runText(const std::string& text) {
  struct Line {
    int number;
    std::string raw;
    std::vector<std::string> words;
  };
  // All lines are split before any runs, so an unterminated quote on the last line is reported
  // before the game starts.
  std::vector<Line> lines;
  {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
      // Blank and comment lines are counted too, so the number matches the one an editor shows.
      ++number;
      try {
        auto words = tokenize(raw);
        if (!words.empty()) lines.push_back({number, raw, std::move(words)});
      } catch (const ScriptError& e) {
        std::fprintf(stderr, "script line %d: %s\n  %s\n", number, e.what(), raw.c_str());
        return 1;
      }
    }
  }
  bool started = false;
  for (const Line& line : lines) {
    // Once the game has quit (its exit button, or the window closed) no frame runs any more:
    // the rest of the script would only check a game that has stopped.
    if (engine_.quitRequested()) {
      std::fprintf(stderr, "script: the game quit before line %d; the rest is not run\n", line.number);
      // A quit is not a failure: the lines run so far all held.
      return 0;
    }
    try {
      size_t consumed = 0;
      const Command* cmd = lookup(line.words, consumed);
      if (!cmd) throw ScriptError("unknown command \"" + line.words[0] + "\"");
      // The set-up flag matters only until the game has started; later such a command runs like
      // any other. Starting inside the try reports an exception from loading against this line.
      if (!started && !cmd->setup) {
        started = true;
        startGame_();
      }
      std::vector<std::string> args(line.words.begin() + static_cast<long>(consumed), line.words.end());
      cmd->fn(*this, args);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "script line %d failed: %s\n  %s\n", line.number, e.what(), line.raw.c_str());
      return 1;
    }
  }
  // An empty script, or one of set-up commands alone, still starts the game.
  if (!started) startGame_();
  return 0;
}

}  // namespace app
