/*
 * Records log lines in two byte-limited stores and echoes them to stderr. write() puts a text in
 * distinct_ if it is new and fits, then in lines_, dropping the oldest lines to make room; find()
 * searches both, count() only lines_.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

void Log::write(LogLevel level, std::string_view text) {
  ++written_;
  // A line larger than the whole budget keeps only its beginning in the record.
  std::string_view kept = text.substr(0, recentBudget_ > kLineOverhead ? recentBudget_ - kLineOverhead : 0);
  const size_t cost = kept.size() + kLineOverhead;
  // Nothing is evicted here: a text that does not fit is left out, though a shorter one may still
  // get in.
  if (distinctBytes_ + cost <= distinctBudget_ && !distinct_.contains(std::string(kept))) {
    distinct_.emplace(kept);
    distinctBytes_ += cost;
  }
  while (!lines_.empty() && recentBytes_ + cost > recentBudget_) {
    recentBytes_ -= lines_.front().text.size() + kLineOverhead;
    lines_.pop_front();
  }
  lines_.push_back({level, std::string(kept)});
  recentBytes_ += cost;
  if (echo_ && level >= echoLevel_) {
    const char* prefix = level == LogLevel::Error ? "[error] " : level == LogLevel::Warning ? "[warning] " : "";
    // Prints the whole text, not the cut copy; the explicit length is needed because a string_view
    // need not end in a null.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
  }
}

const std::string* Log::find(std::string_view text) const {
  for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
    if (it->text.find(text) != std::string::npos) return &it->text;
  for (const std::string& t : distinct_)
    if (t.find(text) != std::string::npos) return &t;
  return nullptr;
}

size_t Log::count(std::string_view text) const {
  size_t n = 0;
  for (const Line& l : lines_)
    if (l.text.find(text) != std::string::npos) ++n;
  return n;
}

void Log::clear() {
  lines_.clear();
  distinct_.clear();
  recentBytes_ = distinctBytes_ = 0;
  written_ = 0;
}

}  // namespace engine
