#pragma once
// The engine log: every line goes to stderr (from a chosen level up) and to an in-memory record
// that tests and scripts read. The record is bounded: it keeps the newest lines within a byte
// budget, and beside them the first copy of each distinct line text (within a budget of its
// own), so a line written long ago in a long run can still be found by contains().
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  // What one recorded line costs beyond its text (the record's own bookkeeping), in bytes.
  static constexpr size_t kLineOverhead = sizeof(Line) + 16;
  static constexpr size_t kDefaultRecentBudget = size_t{1} << 20;      // the newest lines
  static constexpr size_t kDefaultDistinctBudget = size_t{256} << 10;  // one copy of each text

  Log() = default;
  Log(size_t recentBudget, size_t distinctBudget) : recentBudget_(recentBudget), distinctBudget_(distinctBudget) {}

  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

  // The newest lines, oldest first; older ones have been let go to stay within the budget.
  const std::deque<Line>& lines() const { return lines_; }
  // Every line written since the start (or the last clear), kept or not.
  size_t written() const { return written_; }
  // True when some line written so far contains text: a kept line, or the first copy of a
  // distinct text (while its budget lasted). find gives that line's text, or null.
  bool contains(std::string_view text) const { return find(text) != nullptr; }
  const std::string* find(std::string_view text) const;
  // How many of the kept lines contain text.
  size_t count(std::string_view text) const;
  void clear();

  // Bytes the record holds now: the kept lines and the distinct texts, each with its overhead.
  size_t recentBytes() const { return recentBytes_; }
  size_t distinctBytes() const { return distinctBytes_; }

  // Echo to stderr (on by default; bulk checks turn it off).
  void setEcho(bool on) { echo_ = on; }
  bool echo() const { return echo_; }
  // The lowest level echoed while echo is on (Info by default: every line).
  void setEchoLevel(LogLevel level) { echoLevel_ = level; }
  LogLevel echoLevel() const { return echoLevel_; }

 private:
  std::deque<Line> lines_;
  std::unordered_set<std::string> distinct_;
  size_t recentBudget_ = kDefaultRecentBudget;
  size_t distinctBudget_ = kDefaultDistinctBudget;
  size_t recentBytes_ = 0;
  size_t distinctBytes_ = 0;
  size_t written_ = 0;
  bool echo_ = true;
  LogLevel echoLevel_ = LogLevel::Info;
};

}  // namespace engine
