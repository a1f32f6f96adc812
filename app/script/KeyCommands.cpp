// Script commands of the window game's keyboard: "key down|up|tap NAME" holds, lets go of or taps
// a key, and the same keyboard driver the window uses reads the keys once before each frame.
#include <memory>
#include <string>
#include <vector>

#include "app/drivers/KeyboardDriver.h"
#include "app/script/ScriptDriver.h"

namespace app {

void registerKeyCommands(ScriptDriver& d) {
  struct Keyboard {
    std::unique_ptr<KeyboardDriver> driver;  // made at the first key command, so scripts without keys have none
    KeyStates keys;
  };
  auto kb = std::make_shared<Keyboard>();

  d.addCommand("key", [kb](ScriptDriver& s, const std::vector<std::string>& a) {
    ScriptDriver::needArgs(a, 2, 2, "key down|up|tap NAME");
    std::optional<Key> key = keyNamed(a[1]);
    if (!key) throw ScriptError("unknown key \"" + a[1] + "\" (use " + keyNames() + ")");
    if (!kb->driver) {
      kb->driver = std::make_unique<KeyboardDriver>(s.engine());
      s.addFrameStep([kb](float dt) {
        kb->driver->step(driveKeysOf(kb->keys), dt);
        kb->keys.pressed = {};  // a key goes down in one frame only
      });
    }
    const auto i = static_cast<size_t>(*key);
    auto down = [&] {
      if (kb->keys.held[i]) throw ScriptError("key " + a[1] + " is already held");
      kb->keys.held[i] = kb->keys.pressed[i] = true;
      s.runFrames(1);
    };
    auto up = [&] {
      if (!kb->keys.held[i]) throw ScriptError("key " + a[1] + " is not held");
      kb->keys.held[i] = false;
      s.runFrames(1);
    };
    if (a[0] == "down") {
      down();
    } else if (a[0] == "up") {
      up();
    } else if (a[0] == "tap") {
      down();
      up();
    } else {
      throw ScriptError("unknown key action \"" + a[0] + "\" (use down, up or tap)");
    }
  });
}

}  // namespace app
