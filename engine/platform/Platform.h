#pragma once
// Platform services the game reaches through the engine: opening addresses, quitting, network
// reachability, the clipboard. On a desktop these talk to the system; headless they are recorded
// so that scripts and tests can read them.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/System.h"

namespace engine {

enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2
};

class Platform : public EngineSystem {
 public:
  // Opens an address in the system browser or store; every address is also recorded.
  void openURL(const std::string& url);
  const std::vector<std::string>& openedURLs() const { return opened_; }

  // The backend's answer when it has one (a desktop reads its network interfaces), else the value
  // set here (scripts and tests).
  NetworkReachability reachability() const;
  void setReachability(NetworkReachability r) { reachability_ = r; }

  void setClipboardText(const std::string& text);
  const std::string& clipboardText() const { return clipboard_; }

  // The app's persistent data folder (the saved-data folder); empty when it keeps none.
  const std::string& persistentDataPath() const { return dataPath_; }
  void setPersistentDataPath(std::string path) { dataPath_ = std::move(path); }

  // Full screen: only a desktop window has one. Without a window (headless, a phone) there is
  // nothing to switch and the settings screen leaves the choice out.
  bool hasFullscreen() const { return backend_ && backend_->hasFullscreen(); }
  bool fullscreen() const { return hasFullscreen() && backend_->fullscreen(); }
  // False when there is no window or it refused.
  bool setFullscreen(bool on) { return hasFullscreen() && backend_->setFullscreen(on); }

  // Quits the application (ends the main loop).
  void quit();
  bool quitRequested() const { return quit_; }

  void onAttach(Engine& e) override { engine_ = &e; }
  Engine* engine() const { return engine_; }

  // A desktop build hands addresses and clipboard text to the system through these.
  struct Backend {
    virtual ~Backend() = default;
    virtual void openURL(const std::string&) {}
    virtual void setClipboard(const std::string&) {}
    virtual std::optional<NetworkReachability> reachability() { return std::nullopt; }
    virtual bool hasFullscreen() { return false; }
    virtual bool fullscreen() { return false; }
    virtual bool setFullscreen(bool) { return false; }
  };
  void setBackend(Backend* b) { backend_ = b; }

 private:
  Engine* engine_ = nullptr;
  Backend* backend_ = nullptr;
  std::vector<std::string> opened_;
  std::string clipboard_;
  std::string dataPath_;
  NetworkReachability reachability_ = NetworkReachability::ReachableViaLocalAreaNetwork;
  bool quit_ = false;
};

}  // namespace engine
