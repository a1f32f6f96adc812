// Script commands that need only the engine core: time, the store, the log, scenes, objects,
// time scale and operation calls.
#include <cmath>
#include <string>

#include "app/script/ScriptDriver.h"
#include "level/PrefKeys.h"

namespace app {

namespace {

// "expect pref KEY [OP] VALUE": the operator is optional and defaults to "=".
void splitComparison(const std::vector<std::string>& args, std::string& op, std::string& value, const char* usage) {
  // The bounds make the indexing below valid: args[1] always exists, and args[2] exists whenever
  // the size is not 2. The key stays in args[0], where the callers read it.
  ScriptDriver::needArgs(args, 2, 3, usage);
  // "expect pref Cash >= 400" has three arguments and gives ">=" and "400"; "expect pref Cash 400"
  // has two and gives "=" and "400".
  if (args.size() == 3) {
    op = args[1];
    value = args[2];
  } else {
    op = "=";
    value = args[1];
  }
}

// Nine significant digits are enough to tell any two different floats apart, so a message cannot
// show two unequal values as the same number. The price is that a float 0.1 prints as 0.100000001,
// while 13 prints as plain 13.
std::string formatNumber(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

}  // namespace

void registerCoreCommands(ScriptDriver& d) {
  d.addCommand("run", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 1, 1, "run SECONDS");
    double sec = ScriptDriver::parseNumber(a[0], "seconds");
    // Both ends are allowed; "run 0" is accepted.
    if (sec < 0 || sec > 36000) throw ScriptError("seconds \"" + a[0] + "\" must be between 0 and 36000");
    s.runSeconds(sec);
  });
  d.addCommand("frames", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 1, 1, "frames N");
    int n = ScriptDriver::parseInt(a[0], "frame count");
    // The cap is 60 frames for each of the 36000 seconds "run" allows (36000 * 60 = 2160000), so
    // the two limits should be changed together.
    if (n < 0 || n > 2'160'000) throw ScriptError("frame count \"" + a[0] + "\" must be between 0 and 2160000");
    s.runFrames(n);
  });
  d.addCommand(
      "pref set",
      [](ScriptDriver& s, const auto& a) {
        ScriptDriver::needArgs(a, 2, 2, "pref set KEY INT");
        int v = ScriptDriver::parseInt(a[1], "value");
        // A refused write fails the command here, rather than letting a later check trip over a
        // value that was never stored.
        if (!s.engine().prefs().setInt(a[0], v)) throw ScriptError("the store refused to write \"" + a[0] + "\"");
      },
      true);
  d.addCommand(
      "pref setf",
      [](ScriptDriver& s, const auto& a) {
        ScriptDriver::needArgs(a, 2, 2, "pref setf KEY FLOAT");
        double v = ScriptDriver::parseNumber(a[1], "value");
        // The number is read as a double and narrowed for the store, so 0.1 is kept as the nearest
        // float. "expect preff" narrows its wanted value in the same way.
        if (!s.engine().prefs().setFloat(a[0], static_cast<float>(v)))
          throw ScriptError("the store refused to write \"" + a[0] + "\"");
      },
      true);
  d.addCommand("expect pref", [](ScriptDriver& s, const auto& a) {
    std::string op, value;
    splitComparison(a, op, value, "expect pref KEY [OP] INT");
    int want = ScriptDriver::parseInt(value, "value");
    // An absent key reads as the game reads it: its declared default ("musicVolume" 100); a
    // stored one reads as stored, so a script can see an odd value it wrote.
    const level::PrefKey* declared = level::findPrefKey(a[0]);
    const bool has = s.engine().prefs().hasKey(a[0]);
    // The condition groups as (has || !declared). A stored key, or one with no declaration, goes
    // to getInt; only an absent, declared key takes the default. The cast drops a fraction, so a
    // default of 0.5 would read as 0 here; "expect preff" suits such keys.
    int got = has || !declared ? s.engine().prefs().getInt(a[0]) : static_cast<int>(declared->defaultValue);
    if (!ScriptDriver::compare(got, op, want))
      throw ScriptError("pref \"" + a[0] + "\" is " + std::to_string(got) + ", expected " + op + " " + value +
                        (has ? "" : " (absent, read as its default)"));
  });
  d.addCommand("expect preff", [](ScriptDriver& s, const auto& a) {
    std::string op, value;
    splitComparison(a, op, value, "expect preff KEY [OP] FLOAT");
    double want = ScriptDriver::parseNumber(value, "value");
    // An absent key reads as the game reads it: its declared default ("distance" 13).
    const level::PrefKey* declared = level::findPrefKey(a[0]);
    // The default is handed to getFloat as its fallback, so no separate branch for an absent key
    // is needed. A key that is neither stored nor declared reads as 0.
    float got = s.engine().prefs().getFloat(a[0], declared ? declared->defaultValue : 0.0f);
    bool has = s.engine().prefs().hasKey(a[0]);
    // The wanted value is narrowed to float to match the stored one. As a double, 0.1 differs from
    // the float 0.1, so a value written by "pref setf" could miss an "=" check on the very same
    // text.
    if (!ScriptDriver::compare(got, op, static_cast<float>(want)))
      throw ScriptError("pref \"" + a[0] + "\" is " + (has ? formatNumber(got) : "absent (" + formatNumber(got) + ")") +
                        ", expected " + op + " " + value);
  });
  d.addCommand("expect log", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 1, 1, "expect log \"TEXT\"");
    if (!s.engine().log().contains(a[0])) throw ScriptError("no log line contains \"" + a[0] + "\"");
  });
  d.addCommand("expect nolog", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 1, 1, "expect nolog \"TEXT\"");
    // Uses find rather than contains, because the failure message quotes the line that matched.
    if (const std::string* line = s.engine().log().find(a[0]))
      throw ScriptError("log line \"" + *line + "\" contains it");
  });
  d.addCommand("expect scene", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 1, 1, "expect scene INDEX");
    int want = ScriptDriver::parseInt(a[0], "scene index");
    int got = s.engine().activeSceneIndex();
    if (got != want) throw ScriptError("scene is " + std::to_string(got) + ", expected " + a[0]);
  });
  d.addCommand("expect active", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 1, 1, "expect active PATH");
    engine::GameObject& o = s.resolvePath(a[0]);
    // An object can be switched on itself and still be inactive through a parent. The hint is
    // added in that case, so the script's writer looks further up the path.
    if (!o.activeInHierarchy())
      throw ScriptError("\"" + o.path() + "\" is inactive" + (o.activeSelf() ? " (a parent is inactive)" : ""));
  });
  d.addCommand("expect inactive", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 1, 1, "expect inactive PATH");
    engine::GameObject& o = s.resolvePath(a[0]);
    // Passes when the object or any of its parents is switched off, so hiding a whole panel also
    // satisfies it for the buttons inside.
    if (o.activeInHierarchy()) throw ScriptError("\"" + o.path() + "\" is active");
  });
  d.addCommand("expect timescale", [](ScriptDriver& s, const auto& a) {
    // The operator is required here, unlike in the pref checks: "expect timescale = 0" is valid,
    // "expect timescale 0" is not.
    ScriptDriver::needArgs(a, 2, 2, "expect timescale OP VALUE");
    double want = ScriptDriver::parseNumber(a[1], "time scale");
    float got = s.engine().time().timeScale;
    if (!ScriptDriver::compare(got, a[0], want))
      throw ScriptError("time scale is " + formatNumber(got) + ", expected " + a[0] + " " + a[1]);
  });
  d.addCommand("call", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 2, 3, "call CLASS OPERATION [INT]");
    engine::Component* c = s.engine().liveInstance(a[0]);
    if (!c) throw ScriptError("no live instance of class \"" + a[0] + "\"");
    // The operation is looked up in the table of the instance found above, and is later called on
    // that same instance.
    const engine::OpEntry* op = c->operations().find(a[1]);
    if (!op) throw ScriptError("class \"" + a[0] + "\" has no operation \"" + a[1] + "\"");
    // Stays 0 when no number is given, so an operation that takes an int and is called without one
    // receives 0.
    int arg = 0;
    if (a.size() == 3) {
      // A surplus number is refused instead of being dropped, so a script cannot seem to pass a
      // value that the operation ignores.
      if (!op->takesInt) throw ScriptError("operation \"" + a[1] + "\" takes no argument");
      arg = ScriptDriver::parseInt(a[2], "argument");
    }
    op->call(*c, arg);
  });
}

}  // namespace app
