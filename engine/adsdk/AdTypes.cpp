#include "engine/adsdk/AdTypes.h"

namespace engine::adsdk {

std::string AdError::toString() const {
  return "Code: " + std::to_string(code) + ", Message: " + message + ", Domain: " + domain;
}

const char* toString(FullScreenKind k) {
  switch (k) {
    case FullScreenKind::None:
      return "none";
    case FullScreenKind::Interstitial:
      return "interstitial";
    case FullScreenKind::Rewarded:
      return "rewarded";
    case FullScreenKind::AppOpen:
      return "appopen";
  }
  return "?";
}

const char* toString(AdSize::Kind k) {
  switch (k) {
    case AdSize::Kind::Standard:
      return "standard";
    case AdSize::Kind::AnchoredAdaptive:
      return "adaptive";
    case AdSize::Kind::MediumRectangle:
      return "rectangle";
  }
  return "?";
}

const char* toString(AdPosition p) {
  switch (p) {
    case AdPosition::Top:
      return "top";
    case AdPosition::Bottom:
      return "bottom";
    case AdPosition::TopLeft:
      return "top-left";
    case AdPosition::TopRight:
      return "top-right";
    case AdPosition::BottomLeft:
      return "bottom-left";
    case AdPosition::BottomRight:
      return "bottom-right";
    case AdPosition::Center:
      return "center";
    case AdPosition::CenterLeft:
      return "center-left";
    case AdPosition::CenterRight:
      return "center-right";
  }
  return "?";
}

const char* toString(ScreenOrientation o) {
  switch (o) {
    case ScreenOrientation::Current:
      return "current";
    case ScreenOrientation::Portrait:
      return "portrait";
    case ScreenOrientation::LandscapeLeft:
      return "landscape-left";
    case ScreenOrientation::LandscapeRight:
      return "landscape-right";
  }
  return "?";
}

const char* toString(AppState s) { return s == AppState::Foreground ? "Foreground" : "Background"; }

const char* toString(InitializationError e) {
  switch (e) {
    case InitializationError::InternalError:
      return "INTERNAL_ERROR";
    case InitializationError::InvalidArgument:
      return "INVALID_ARGUMENT";
    case InitializationError::AdBlockerDetected:
      return "AD_BLOCKER_DETECTED";
  }
  return "?";
}

const char* toString(LoadError e) {
  switch (e) {
    case LoadError::InitializeFailed:
      return "INITIALIZE_FAILED";
    case LoadError::InternalError:
      return "INTERNAL_ERROR";
    case LoadError::InvalidArgument:
      return "INVALID_ARGUMENT";
    case LoadError::NoFill:
      return "NO_FILL";
    case LoadError::Timeout:
      return "TIMEOUT";
  }
  return "?";
}

const char* toString(ShowError e) {
  switch (e) {
    case ShowError::NotInitialized:
      return "NOT_INITIALIZED";
    case ShowError::NotReady:
      return "NOT_READY";
    case ShowError::VideoPlayerError:
      return "VIDEO_PLAYER_ERROR";
    case ShowError::InvalidArgument:
      return "INVALID_ARGUMENT";
    case ShowError::NoConnection:
      return "NO_CONNECTION";
    case ShowError::AlreadyShowing:
      return "ALREADY_SHOWING";
    case ShowError::InternalError:
      return "INTERNAL_ERROR";
  }
  return "?";
}

const char* toString(ShowCompletionState s) {
  switch (s) {
    case ShowCompletionState::Skipped:
      return "SKIPPED";
    case ShowCompletionState::Completed:
      return "COMPLETED";
    case ShowCompletionState::Unknown:
      return "UNKNOWN";
  }
  return "?";
}

}  // namespace engine::adsdk
