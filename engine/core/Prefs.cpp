/*
 * Keeps preferences in an ordered map and renews the change figure on writes, clears and
 * rollbacks, so a reader can tell when its kept values are stale.
 */
#include "engine/core/Prefs.h"

#include <atomic>
#include <cmath>

namespace engine {

uint64_t Prefs::freshChange() {
  // Starting at kUncounted (0), the first figure handed out is 1, so a counting store never
  // reports the value that means "does not count".
  static std::atomic<uint64_t> last{kUncounted};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

int MemoryPrefs::getInt(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() || it->second.isFloat ? 0 : it->second.i;
}

float MemoryPrefs::getFloat(std::string_view key, float defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() || !it->second.isFloat ? defaultValue : it->second.f;
}

bool MemoryPrefs::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

bool MemoryPrefs::setInt(std::string_view key, int value) {
  changes_ = freshChange();
  values_[std::string(key)] = Value{false, value, 0};
  return true;
}

bool MemoryPrefs::setFloat(std::string_view key, float value) {
  changes_ = freshChange();
  if (std::isnan(value)) return false;
  values_[std::string(key)] = Value{true, 0, value};
  return true;
}

bool MemoryPrefs::transaction(const std::function<void()>& body) {
  // A full copy is what makes undoing possible: if body throws, the map goes back to this state
  // and the exception carries on to the caller.
  auto saved = values_;
  try {
    body();
  } catch (...) {
    values_ = std::move(saved);
    changes_ = freshChange();  // the group's writes are undone
    throw;
  }
  return true;
}

bool MemoryPrefs::clear() {
  changes_ = freshChange();
  values_.clear();
  return true;
}

}  // namespace engine
