#pragma once
// Network reachability of a desktop, read from the machine's network interfaces: reachable when an
// interface other than loopback is up, running and has an address. A mobile-broadband interface
// (wwan, ppp, rmnet) counts as a carrier data network when no other interface qualifies.
#include <string>
#include <vector>

#include "engine/platform/Platform.h"

namespace engine {

struct NetworkInterface {
  std::string name;
  bool up = false;
  bool running = false;
  bool loopback = false;
  bool hasAddress = false;  // an IPv4 or IPv6 address is assigned
};

// The machine's interfaces, one entry per interface address (getifaddrs); empty when it fails.
std::vector<NetworkInterface> listNetworkInterfaces();

// The reachability that a list of interfaces gives.
NetworkReachability reachabilityOf(const std::vector<NetworkInterface>& interfaces);

// reachabilityOf(listNetworkInterfaces()).
NetworkReachability probeReachability();

// A window's full-screen switch as the platform reaches it.
struct FullscreenSwitch {
  virtual ~FullscreenSwitch() = default;
  virtual bool fullscreen() const = 0;
  virtual bool setFullscreen(bool on) = 0;
};

// The desktop's platform backend: reachability from the interfaces; opening addresses and the
// clipboard go to functions the window front end fills in (with SDL), and do nothing until then.
class DesktopPlatformBackend : public Platform::Backend {
 public:
  using TextFn = void (*)(const std::string&, void* context);
  void setOpener(TextFn fn, void* context) {
    opener_ = fn;
    openerContext_ = context;
  }
  void setClipboardWriter(TextFn fn, void* context) {
    clipboard_ = fn;
    clipboardContext_ = context;
  }

  void openURL(const std::string& url) override {
    if (opener_) opener_(url, openerContext_);
  }
  void setClipboard(const std::string& text) override {
    if (clipboard_) clipboard_(text, clipboardContext_);
  }
  std::optional<NetworkReachability> reachability() override { return probeReachability(); }
  // The window's full-screen switch, once the window front end hands it over.
  void setFullscreenSwitch(FullscreenSwitch* w) { window_ = w; }
  bool hasFullscreen() override { return window_ != nullptr; }
  bool fullscreen() override { return window_ && window_->fullscreen(); }
  bool setFullscreen(bool on) override { return window_ && window_->setFullscreen(on); }

 private:
  TextFn opener_ = nullptr;
  void* openerContext_ = nullptr;
  TextFn clipboard_ = nullptr;
  void* clipboardContext_ = nullptr;
  FullscreenSwitch* window_ = nullptr;
};

}  // namespace engine
