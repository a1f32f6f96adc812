#pragma once
// The browser's side of the platform: reachability from navigator.onLine, addresses opened in a
// new tab, the clipboard through the page; and the saved-data folder kept in IndexedDB.
#include <string>

#include "engine/platform/Platform.h"

namespace app::web {

class WebPlatformBackend : public engine::Platform::Backend {
 public:
  void openURL(const std::string& url) override;
  void setClipboard(const std::string& text) override;
  std::optional<engine::NetworkReachability> reachability() override;
};

// The folder the page mounts on IndexedDB (IDBFS) and loads before the game starts.
inline constexpr const char* kSavedDataFolder = "/carpark";

// Saved data reaches IndexedDB one flush at a time. A commit starts a flush, or, while one is on
// its way, asks for another after it (the later commit's file is the one carried). The game holds
// its frames while a flush is outstanding, so nothing it does after a commit runs before the
// commit is stored in the browser.
class SavedDataFlush {
 public:
  void commit();
  bool outstanding() const { return inFlight_ || again_; }
  // The page's answer to the flush on its way (ok false: IndexedDB refused it, logged by the page).
  void finished(bool ok);
  int flushes() const { return flushes_; }
  int failures() const { return failures_; }

 private:
  void start();
  bool inFlight_ = false;
  bool again_ = false;
  int flushes_ = 0;
  int failures_ = 0;
};

}  // namespace app::web
