/*
 * Each handler picks an address from addresses_ by a fixed index, 1 to 3, and openAddress hands it
 * to the platform or logs a warning.
 */
#include "frontend/Links.h"

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"

namespace frontend {

void openAddress(engine::Engine& engine, const std::string& url) {
  if (auto* p = engine.system<engine::Platform>()) {
    p->openURL(url);
  } else {
    engine.log().warning("No platform to open " + url);
  }
}

void Links::GameLinkB() { openAddress(engine(), addresses_.gameLink(1)); }
void Links::GameLinkC() { openAddress(engine(), addresses_.gameLink(2)); }
void Links::GameLinkD() { openAddress(engine(), addresses_.gameLink(3)); }

}  // namespace frontend
