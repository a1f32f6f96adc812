#include "engine/core/Prefs.h"

#include <cmath>

namespace engine {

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
  values_[std::string(key)] = Value{false, value, 0};
  return true;
}

bool MemoryPrefs::setFloat(std::string_view key, float value) {
  if (std::isnan(value)) return false;
  values_[std::string(key)] = Value{true, 0, value};
  return true;
}

bool MemoryPrefs::transaction(const std::function<void()>& body) {
  auto saved = values_;
  try {
    body();
  } catch (...) {
    values_ = std::move(saved);
    throw;
  }
  return true;
}

bool MemoryPrefs::clear() {
  values_.clear();
  return true;
}

}  // namespace engine
