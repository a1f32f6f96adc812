#pragma once
// The engine log: every line goes to stderr and to an in-memory record that tests and scripts read.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

  const std::vector<Line>& lines() const { return lines_; }
  // True when some recorded line contains text.
  bool contains(std::string_view text) const;
  size_t count(std::string_view text) const;
  void clear() { lines_.clear(); }

  // Echo to stderr (on by default; bulk checks turn it off).
  void setEcho(bool on) { echo_ = on; }
  bool echo() const { return echo_; }

 private:
  std::vector<Line> lines_;
  bool echo_ = true;
};

}  // namespace engine
