#pragma once
// Values passed to and reported by the stand-in ad networks.
#include <cstdint>
#include <string>

namespace engine::adsdk {

// The two stand-in networks, named in log lines and state queries.
enum class NetworkId { First, Second };

// What a stand-in network does with requests from now on.
enum class Fill {
  Fill,      // loads succeed and shows succeed
  NoFill,    // loads fail with "no fill"
  FailShow,  // loads succeed, shows fail
};

// What a rewarded advert does once on screen.
enum class RewardOutcome {
  Earn,        // the reward is earned after the reward time; the advert stays until closed
  CloseEarly,  // the player closes it before the reward is earned
};

enum class FullScreenKind { None, Interstitial, Rewarded, AppOpen };
const char* toString(FullScreenKind k);

// --- First network ------------------------------------------------------------------------

// A request for an advert; the game sends it empty (no keywords, extras or targeting).
struct AdRequest {};

struct AdError {
  int code = 0;
  std::string domain;
  std::string message;
  // "Code: 3, Message: No fill., Domain: first-sdk"
  std::string toString() const;
};
using LoadAdError = AdError;

struct Reward {
  double amount = 0;
  std::string type;
};

struct AdValue {
  enum class Precision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
  std::string currencyCode;
  int64_t value = 0;  // in micros of the currency
  Precision precision = Precision::Unknown;
};

// Banner sizes: standard 320x50, medium rectangle 300x250, and the anchored adaptive size whose
// width is the screen's when FullWidth is passed.
struct AdSize {
  enum class Kind { Standard, AnchoredAdaptive, MediumRectangle };
  static constexpr int FullWidth = -1;
  Kind kind = Kind::Standard;
  int width = 320;
  int height = 50;

  static AdSize banner() { return {Kind::Standard, 320, 50}; }
  static AdSize mediumRectangle() { return {Kind::MediumRectangle, 300, 250}; }
  // width FullWidth: the screen's width, resolved when the view is placed.
  static AdSize anchoredAdaptive(int width) { return {Kind::AnchoredAdaptive, width, 0}; }
};
const char* toString(AdSize::Kind k);

// Banner anchors on the screen; Top is the zero value.
enum class AdPosition { Top = 0, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center, CenterLeft, CenterRight };
const char* toString(AdPosition p);

enum class ScreenOrientation { Current, Portrait, LandscapeLeft, LandscapeRight };
const char* toString(ScreenOrientation o);

// The child-directed tag's scale: unspecified -1, false 0, true 1.
enum class TagForChildDirectedTreatment { Unspecified = -1, False = 0, True = 1 };

struct RequestConfiguration {
  TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
  bool sameAppKeyEnabled = false;
};

struct InitializationStatus {
  bool ready = false;
};

// The app's state as the app-state notifier reports it.
enum class AppState { Background = 0, Foreground = 1 };
const char* toString(AppState s);

// --- Second network -----------------------------------------------------------------------

enum class InitializationError { InternalError, InvalidArgument, AdBlockerDetected };
enum class LoadError { InitializeFailed, InternalError, InvalidArgument, NoFill, Timeout };
enum class ShowError {
  NotInitialized,
  NotReady,
  VideoPlayerError,
  InvalidArgument,
  NoConnection,
  AlreadyShowing,
  InternalError
};
enum class ShowCompletionState { Skipped, Completed, Unknown };
const char* toString(InitializationError e);
const char* toString(LoadError e);
const char* toString(ShowError e);
const char* toString(ShowCompletionState s);

}  // namespace engine::adsdk
