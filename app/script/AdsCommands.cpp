// Script commands for the ad network stand-ins and the device's network reachability.
#include <string>

#include "app/script/ScriptDriver.h"
#include "engine/adsdk/AdSdk.h"
#include "engine/platform/Platform.h"

namespace app {

namespace {

using engine::adsdk::AdSdk;
using engine::adsdk::AdSize;
using engine::adsdk::Fill;
using engine::adsdk::FullScreenKind;
using engine::adsdk::NetworkId;
using engine::adsdk::RewardOutcome;

// Looks the ad system up afresh on each call and turns a missing one into a script error, so
// callers get a reference and need no null test.
AdSdk& sdkOf(ScriptDriver& s) {
  auto* sdk = s.engine().system<AdSdk>();
  if (!sdk) throw ScriptError("the game has no ad networks");
  return *sdk;
}

// Shared by the bare "ads" error and the unknown sub-command error, so a new sub-command has to be
// added here as well as to the chain below.
constexpr const char* kAdsUsage =
    "ads first|second fill|nofill|failshow | ads reward earn|close | ads autoclose SECONDS | ads close";

// One "ads" command for every sub-command, so that the set-up forms can lead a script; "ads close"
// acts on the advert on screen whenever it runs.
void adsCommand(ScriptDriver& s, const std::vector<std::string>& a) {
  // This has to come first, because a[0] is read below without another size check.
  if (a.empty()) throw ScriptError(std::string("usage: ") + kAdsUsage);
  AdSdk& sdk = sdkOf(s);
  const std::string& what = a[0];
  if (what == "first" || what == "second") {
    ScriptDriver::needArgs(a, 2, 2, "ads first|second fill|nofill|failshow");
    // Has no starting value: each branch below either assigns it or throws, so setFill is never
    // reached with it unset. A new behaviour needs a branch here and a word in the messages.
    Fill f;
    if (a[1] == "fill")
      f = Fill::Fill;
    else if (a[1] == "nofill")
      f = Fill::NoFill;
    else if (a[1] == "failshow")
      f = Fill::FailShow;
    else
      throw ScriptError("unknown ad behaviour \"" + a[1] + "\" (use fill, nofill or failshow)");
    // The outer test lets only "first" and "second" in, so anything that is not "first" here is
    // "second".
    sdk.setFill(what == "first" ? NetworkId::First : NetworkId::Second, f);
  } else if (what == "reward") {
    ScriptDriver::needArgs(a, 2, 2, "ads reward earn|close");
    if (a[1] == "earn")
      sdk.setNextReward(RewardOutcome::Earn);
    else if (a[1] == "close")
      sdk.setNextReward(RewardOutcome::CloseEarly);
    else
      throw ScriptError("unknown reward outcome \"" + a[1] + "\" (use earn or close)");
  } else if (what == "autoclose") {
    ScriptDriver::needArgs(a, 2, 2, "ads autoclose SECONDS");
    double sec = ScriptDriver::parseNumber(a[1], "seconds");
    // Both ends are allowed, so 0 and 3600 pass and 3601 is refused. The demo script's "ads
    // autoclose 2" arrives here as 2.
    if (sec < 0 || sec > 3600) throw ScriptError("seconds \"" + a[1] + "\" must be between 0 and 3600");
    sdk.setAutoClose(sec);
  } else if (what == "close") {
    ScriptDriver::needArgs(a, 1, 1, "ads close");
    // A false result fails the command, so a script that expects an advert to be up finds out here
    // when there is none to close.
    if (!sdk.closeFullScreen()) throw ScriptError("no full-screen advert is on screen");
  } else {
    throw ScriptError("unknown ads command \"" + what + "\" (" + kAdsUsage + ")");
  }
}

}  // namespace

void registerAdsCommands(ScriptDriver& d) {
  // The true flag covers the whole "ads" name, "ads close" included. "network", "pref set" and
  // "pref setf" carry it too; the "expect" commands do not.
  d.addCommand("ads", adsCommand, true);
  d.addCommand(
      "network",
      [](ScriptDriver& s, const auto& a) {
        ScriptDriver::needArgs(a, 1, 1, "network on|off");
        auto* platform = s.engine().system<engine::Platform>();
        if (!platform) throw ScriptError("the game has no platform services");
        if (a[0] == "on")
          platform->setReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        else if (a[0] == "off")
          platform->setReachability(engine::NetworkReachability::NotReachable);
        else
          throw ScriptError("usage: network on|off");
      },
      true);
  // The command's name is two words, and the arguments start after them: in "expect banner
  // adaptive shown", a[0] is "adaptive" and a[1] is "shown".
  d.addCommand("expect banner", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 2, 2, "expect banner standard|adaptive|rectangle shown|hidden");
    AdSize::Kind kind;
    if (a[0] == "standard")
      kind = AdSize::Kind::Standard;
    else if (a[0] == "adaptive")
      kind = AdSize::Kind::AnchoredAdaptive;
    else if (a[0] == "rectangle")
      kind = AdSize::Kind::MediumRectangle;
    else
      throw ScriptError("unknown banner \"" + a[0] + "\" (use standard, adaptive or rectangle)");
    // The comparison below takes any word but "shown" to mean hidden. Without this check a typo
    // such as "show" would pass whenever the banner is hidden.
    if (a[1] != "shown" && a[1] != "hidden") throw ScriptError("expect banner ... shown|hidden, not \"" + a[1] + "\"");
    bool shown = sdkOf(s).bannerOnScreen(kind);
    // Fails when the two truth values differ: a banner on screen with "hidden" asked gives true
    // against false and throws.
    if (shown != (a[1] == "shown"))
      throw ScriptError("the " + a[0] + " banner is " + (shown ? "shown" : "hidden") + ", expected " + a[1]);
  });
  d.addCommand("expect fullscreen", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 1, 1, "expect fullscreen none|interstitial|rewarded|appopen");
    const std::string& want = a[0];
    // Refuses a misspelt kind before the advert state is read. These words must stay the same as
    // the ones toString gives, since the two are compared as text below.
    if (want != "none" && want != "interstitial" && want != "rewarded" && want != "appopen")
      throw ScriptError("unknown full-screen kind \"" + want + "\" (use none, interstitial, rewarded or appopen)");
    auto st = sdkOf(s).fullScreen();
    std::string got = engine::adsdk::toString(st.kind);
    if (got != want) {
      // The label and unit id are added only when an advert is up, so that the message tells which
      // one it was.
      std::string detail = st.kind == FullScreenKind::None ? "" : " (" + st.label + ", " + st.unitId + ")";
      throw ScriptError("the full-screen advert is " + got + detail + ", expected " + want);
    }
  });
}

}  // namespace app
