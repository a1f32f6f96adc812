/*
 * Passes platform calls to the page's script and tracks the saves that hold back the game's
 * frames. start() gives the page this object's address, and the answer returns through
 * carpark_web_flushed() to finished(). The object must therefore outlive its flush.
 */
#include "app/web/WebPlatform.h"

#include <emscripten.h>

#include "engine/platform/SdlWindow.h"

extern "C" {
// From web.js.
int carpark_web_online();
void carpark_web_open(const char* url);
void carpark_web_copy(const char* text);
void carpark_web_flush(void* flush);  // answers with carpark_web_flushed(flush, ok)
}

namespace app::web {

void WebPlatformBackend::openURL(const std::string& url) {
  // Only the addresses the game itself produces leave the page, as on the desktop.
  if (engine::isOpenableAddress(url)) carpark_web_open(url.c_str());
}

void WebPlatformBackend::setClipboard(const std::string& text) { carpark_web_copy(text.c_str()); }

std::optional<engine::NetworkReachability> WebPlatformBackend::reachability() {
  return carpark_web_online() ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                              : engine::NetworkReachability::NotReachable;
}

void SavedDataFlush::commit() {
  if (inFlight_) {
    again_ = true;
    return;
  }
  start();
}

void SavedDataFlush::start() {
  // Both flags are set before the call, so an answer that came during it would not be overwritten.
  inFlight_ = true;
  again_ = false;
  carpark_web_flush(this);
}

void SavedDataFlush::finished(bool ok) {
  inFlight_ = false;
  ++flushes_;
  if (!ok) ++failures_;
  // Commits B and C made during A's flush share this one further flush.
  if (again_) start();
}

}  // namespace app::web

extern "C" EMSCRIPTEN_KEEPALIVE void carpark_web_flushed(void* flush, int ok) {
  static_cast<app::web::SavedDataFlush*>(flush)->finished(ok != 0);
}
