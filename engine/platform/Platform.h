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

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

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
