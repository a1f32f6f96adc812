/*
 * Keeps a record of each request before passing it to the backend or engine, if one is attached;
 * reachability falls back to the stored value when the backend has none.
 */
#include "engine/platform/Platform.h"

namespace engine {

void Platform::openURL(const std::string& url) {
  opened_.push_back(url);
  if (engine_) engine_->log().info("Opening URL: " + url);
  if (backend_) backend_->openURL(url);
}

NetworkReachability Platform::reachability() const {
  if (backend_)
    if (auto r = backend_->reachability()) return *r;
  return reachability_;
}

void Platform::setClipboardText(const std::string& text) {
  clipboard_ = text;
  if (backend_) backend_->setClipboard(text);
}

void Platform::quit() {
  quit_ = true;
  if (engine_) engine_->requestQuit();
}

}  // namespace engine
