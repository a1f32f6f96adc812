#pragma once
// The preferences store as the game sees it: integer keys that read 0 when absent, float keys
// with a caller-given default, and transactions for writes that belong together.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Prefs {
 public:
  virtual ~Prefs() = default;
  // 0 when absent (or stored as a float).
  virtual int getInt(std::string_view key) const = 0;
  virtual float getFloat(std::string_view key, float defaultValue) const = 0;
  virtual bool hasKey(std::string_view key) const = 0;
  // Each write is durable when it returns true; false means it failed and was logged.
  virtual bool setInt(std::string_view key, int value) = 0;
  virtual bool setFloat(std::string_view key, float value) = 0;
  // Runs body; every write inside lands together or not at all. Returns false when the group
  // failed (nothing of it is kept). Nested calls join the outer transaction.
  virtual bool transaction(const std::function<void()>& body) = 0;
  // Removes every key, leaving the store as a first launch finds it. False when it failed (nothing
  // removed) or the store cannot do it.
  virtual bool clear() { return false; }

  // Moves with every write, group of writes and clearing of a store that counts them, so a reader
  // may keep what it read while the figure stands; kUncounted for a store that does not count,
  // which is read every time.
  static constexpr uint64_t kUncounted = 0;
  virtual uint64_t changes() const { return kUncounted; }

 protected:
  // A figure no store has given before: a store made where another stood never repeats one.
  static uint64_t freshChange();
};

// A store that lives in memory only: for tests and for a game that could not open its file.
class MemoryPrefs : public Prefs {
 public:
  int getInt(std::string_view key) const override;
  float getFloat(std::string_view key, float defaultValue) const override;
  bool hasKey(std::string_view key) const override;
  bool setInt(std::string_view key, int value) override;
  bool setFloat(std::string_view key, float value) override;
  bool transaction(const std::function<void()>& body) override;
  bool clear() override;
  uint64_t changes() const override { return changes_; }

 private:
  uint64_t changes_ = freshChange();
  struct Value {
    bool isFloat = false;
    int i = 0;
    float f = 0;
  };
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
