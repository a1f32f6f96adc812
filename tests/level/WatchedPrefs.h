#pragma once
// A memory store that notes what the game writes: each key written outside a transaction, and
// the count of all writes.
#include <functional>
#include <set>
#include <string>

#include "engine/core/Prefs.h"

namespace leveltest {

class WatchedPrefs : public engine::Prefs {
 public:
  std::set<std::string> outside;
  int writes = 0;
  int getInt(std::string_view key) const override { return store_.getInt(key); }
  float getFloat(std::string_view key, float d) const override { return store_.getFloat(key, d); }
  bool hasKey(std::string_view key) const override { return store_.hasKey(key); }
  bool setInt(std::string_view key, int v) override {
    note(key);
    return store_.setInt(key, v);
  }
  bool setFloat(std::string_view key, float v) override {
    note(key);
    return store_.setFloat(key, v);
  }
  bool transaction(const std::function<void()>& body) override {
    ++depth_;
    bool ok = store_.transaction(body);
    --depth_;
    return ok;
  }

 private:
  void note(std::string_view key) {
    ++writes;
    if (!depth_) outside.insert(std::string(key));
  }
  engine::MemoryPrefs store_;
  int depth_ = 0;
};

}  // namespace leveltest
