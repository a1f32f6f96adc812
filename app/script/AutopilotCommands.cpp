// Script commands of the autopilot: "autopark" drives the current level into its bay along the
// layout's reference drive and selects park, through the on-screen controls only.
#include <cstdio>
#include <memory>

#include "app/drivers/Autopilot.h"
#include "app/script/ScriptDriver.h"
#include "level/Gamemanager.h"
#include "levels/LevelFormat.h"

namespace app {

void registerAutopilotCommands(ScriptDriver& d) {
  // The shipped layouts, parsed once for the whole script.
  auto layouts = std::make_shared<content::ParseResult>();
  d.addCommand("autopark", [layouts](ScriptDriver& s, const std::vector<std::string>& a) {
    ScriptDriver::needArgs(a, 0, 0, "autopark");
    if (layouts->levels.empty() && !layouts->error) *layouts = content::embeddedLevels();
    if (!layouts->ok()) throw ScriptError("the built-in layouts do not read: " + layouts->error->text());
    auto* gm = s.engine().liveInstance<level::Gamemanager>();
    if (!gm) throw ScriptError("no level controller: autopark needs a level in play");
    if (gm->level < 0 || gm->level >= static_cast<int>(layouts->levels.size()))
      throw ScriptError("the current level " + std::to_string(gm->level) + " has no layout");
    Autopilot pilot(s.engine(), layouts->levels[gm->level]);
    while (!pilot.step()) {
      if (s.engine().quitRequested()) return;  // the game was closed under the pilot
      s.runFrames(1);
    }
    int hits = 3 - level::Gamemanager::Chance;
    char line[160];
    std::snprintf(line, sizeof line, "autopark level %d: %s in %.1f s, hits %d", gm->level,
                  pilot.succeeded() ? "parked" : "failed", pilot.parkTime(), hits);
    s.engine().log().info(line);
    if (!pilot.succeeded()) throw ScriptError("autopark level " + std::to_string(gm->level) + ": " + pilot.failure());
  });
}

}  // namespace app
