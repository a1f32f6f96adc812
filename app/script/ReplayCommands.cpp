// Script commands of the replay of the last attempt ("replay play|stop", "replay speed X",
// "replay seek SECONDS", "expect replay playing|stopped") and of the store's file, to show that a
// replay leaves saved data alone ("store snapshot", "expect store unchanged").
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/script/ScriptDriver.h"
#include "engine/prefs/SqlitePrefs.h"
#include "level/Replay.h"

namespace app {

namespace {

// Looked up afresh by each command instead of being kept, so no command holds a pointer to a
// player from an earlier scene.
level::ReplayPlayer& livePlayer(ScriptDriver& s) {
  auto* p = s.engine().liveInstance<level::ReplayPlayer>();
  if (!p) throw ScriptError("no replay player in the scene");
  return *p;
}

// Reads the whole file in binary mode, so no byte is translated and two results can be compared
// directly. Preferences of another kind, or kept in memory, have no file to read and are an error.
std::string storeBytes(ScriptDriver& s) {
  auto* store = dynamic_cast<engine::SqlitePrefs*>(&s.engine().prefs());
  if (!store || store->memoryOnly()) throw ScriptError("the store keeps no file (run with --data-dir)");
  std::ifstream in(store->file(), std::ios::binary);
  if (!in) throw ScriptError("cannot read " + store->file().string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void registerReplayCommands(ScriptDriver& d) {
  d.addCommand("replay", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 1, 2, "replay play|stop | replay speed X | replay seek SECONDS");
    level::ReplayPlayer& p = livePlayer(s);
    // needArgs allows one or two words for all forms, so each branch checks its own count; "replay
    // play 3" ends at the usage error.
    if (a[0] == "play" && a.size() == 1) {
      p.play();
      // Whether an attempt was there to replay is learned from open() after the call.
      if (!p.open()) throw ScriptError("there is no attempt to replay");
    } else if (a[0] == "stop" && a.size() == 1) {
      p.stop();
    } else if (a[0] == "speed" && a.size() == 2) {
      const double x = ScriptDriver::parseNumber(a[1], "speed");
      // Exact comparison works because 0.5, 1 and 2 have exact binary forms, which also survive
      // the cast to float.
      if (x != 0.5 && x != 1 && x != 2) throw ScriptError("replay speed is 0.5, 1 or 2, not " + a[1]);
      p.setSpeed(static_cast<float>(x));
    } else if (a[0] == "seek" && a.size() == 2) {
      // Seeking needs an open replay; "replay speed" has no such condition.
      if (!p.open()) throw ScriptError("no replay is open");
      p.seek(static_cast<float>(ScriptDriver::parseNumber(a[1], "seconds")));
    } else {
      throw ScriptError("usage: replay play|stop | replay speed X | replay seek SECONDS");
    }
  });
  d.addCommand("expect replay", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 1, 1, "expect replay playing|stopped");
    if (a[0] != "playing" && a[0] != "stopped") throw ScriptError("expect replay playing|stopped");
    const bool playing = livePlayer(s).playing();
    if (playing != (a[0] == "playing"))
      throw ScriptError(std::string("the replay is ") + (playing ? "playing" : "stopped"));
  });
  // The snapshot lives as long as the driver's commands: one per script run.
  auto snapshot = std::make_shared<std::string>();
  // Kept apart from the bytes because an empty store file gives an empty snapshot, which would
  // look like none taken.
  auto taken = std::make_shared<bool>(false);
  // Taking another snapshot replaces the one before it.
  d.addCommand("store snapshot", [snapshot, taken](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 0, 0, "store snapshot");
    *snapshot = storeBytes(s);
    *taken = true;
  });
  // Command names have at most two words, so "unchanged" arrives as an argument and is checked
  // here.
  d.addCommand("expect store", [snapshot, taken](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 1, 1, "expect store unchanged");
    if (a[0] != "unchanged") throw ScriptError("expect store unchanged");
    if (!*taken) throw ScriptError("no \"store snapshot\" before");
    const std::string now = storeBytes(s);
    // Compares content, not just length: a change that keeps the size fails too, with equal byte
    // counts in the message.
    if (now != *snapshot)
      throw ScriptError("the store file changed (" + std::to_string(snapshot->size()) + " bytes before, " +
                        std::to_string(now.size()) + " now)");
  });
}

}  // namespace app
