/*
 * Runs the adverts of two networks from one component on its own scene object. InitializeAds works
 * once per process: it configures the first network, turns the wanted banner positions into
 * anchors, requests the banners, interstitial, rewarded video and app-open advert, then starts the
 * second network, whose adverts load once it reports back. The full-screen show calls use the
 * first network's loaded advert and request its successor, or turn to the second network when
 * nothing is loaded. Rewards from both networks end in GiveRewardsMine, which pays by the stored
 * rewardType. IDs and positions must be set before InitializeAds.
 */
#include "ads/AdsManager.h"

#include <climits>
#include <cstdio>

#include "ads/AppopenManager.h"
#include "ads/RewardTargets.h"
#include "engine/adsdk/AdSdk.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"

namespace ads {

using namespace engine::adsdk;

namespace {
// The saved-cash key; the key table lives in the level folder, which builds on this one.
constexpr const char* kCashKey = "Cash";
constexpr int kCashReward = 500;

// Prints up to 15 significant digits without trailing zeros, so 10.0 is logged as 10 and 0.5 as
// 0.5. The longest results, such as -1.23456789012345e-308 with its 22 characters, fit the buffer.
std::string amountText(double amount) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", amount);
  return buf;
}
}  // namespace

AdsManager* AdsManager::instance = nullptr;
bool AdsManager::isInitialized = false;

// The comparison matters once Instance has replaced this manager: the end of the old one must not
// wipe the pointer to the new one. The same holds for onDestroy.
AdsManager::~AdsManager() {
  if (instance == this) instance = nullptr;
}

void AdsManager::onDestroy() {
  if (instance == this) instance = nullptr;
}

AdsManager& AdsManager::Instance(engine::Engine& engine) {
  // A held manager counts only while its object is alive and belongs to the engine passed in;
  // otherwise a new one is made. The null test has to come first because the other two go through
  // the pointer.
  if (!instance || instance->gameObject().destroyed() || &instance->engine() != &engine) {
    engine::GameObject& obj = engine.createObject("AdsManager");
    instance = &obj.add<AdsManager>();
    // Without this the next scene load would take the manager away, together with its adverts and
    // subscriptions.
    obj.dontDestroyOnLoad();
  }
  return *instance;
}

void AdsManager::resetStaticsForTests() {
  instance = nullptr;
  isInitialized = false;
  AppopenManager::resetForTests();
}

AdSdk* AdsManager::sdk() const { return engine().system<AdSdk>(); }

bool AdsManager::networkReachable() const {
  // With no Platform system there is nothing to ask, so the network counts as reachable; only a
  // definite NotReachable holds a banner back.
  auto* platform = engine().system<engine::Platform>();
  return !platform || platform->reachability() != engine::NetworkReachability::NotReachable;
}

// --- Start-up --------------------------------------------------------------------------------

void AdsManager::InitializeAds() {
  if (isInitialized) return;
  isInitialized = true;  // before anything else: a failure below never leads to a second attempt
  AdSdk* s = sdk();
  if (!s) {
    log().error("Ad networks are not available; adverts are off for this run.");
    return;
  }
  FirstNetwork& first = s->first();
  first.setiOSAppPauseOnBackground(true);
  RequestConfiguration config;
  config.tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
  config.sameAppKeyEnabled = true;
  first.setRequestConfiguration(config);
  first.initialize([](const InitializationStatus&) {});
  // The three anchors have to be worked out before RequestBanner, which hands them to
  // createBannerView.
  SetBannerPosition();
  SetRectBannerPosition();
  SetAdaptiveBannerPosition();
  RequestBanner();
  RequestInterstitial();
  RequestRewardBasedVideo();
  // The app-open advert belongs to a manager of its own, whose AdmobAppOpenID must be set by now.
  AppopenManager::Instance(engine()).LoadAd();
  InitializeVexaAds();
}

void AdsManager::InitializeVexaAds() {
  // An empty ID leaves only the second network unstarted; the first network's requests have
  // already gone out by this point.
  if (VexaGameID.empty()) {
    log().error("Failed to initialize Vexa Ads. Game ID is null or empty.");
    return;
  }
  log().info("Initialize Vexa Ads using Game ID " + VexaGameID + " with Test Mode disabled.");
  // sdk() needs no check here, because InitializeAds is the only caller and has already returned
  // if there is none. Passing this makes the component the receiver of the two OnInitialization
  // reports.
  sdk()->second().initialize(VexaGameID, false, this);
}

// Start-up leaves the loading of the second network's placements to this report; if the network
// fails to start, the component only logs it and loads nothing by itself.
void AdsManager::OnInitializationComplete() {
  log().info("Vexa Ads initialization complete.");
  LoadVexaAD();
}

void AdsManager::OnInitializationFailed(InitializationError error, const std::string& message) {
  log().info(std::string("Vexa Ads Initialization Failed: ") + toString(error) + " - " + message);
}

void AdsManager::AppopenAd() {
  AdSdk* s = sdk();
  if (!s) return;
  // The subscription is tied to alive_, which goes away with the component, so the captured this
  // is not used after that.
  s->first().appStateNotifier().AppStateChanged.subscribe(alive_, [this](AppState st) { OnAppStateChanged(st); });
}

// Only a return to the foreground asks for the app-open advert, and the request does nothing when
// none is held or one is already showing.
void AdsManager::OnAppStateChanged(AppState state) {
  log().info(std::string("App State is ") + toString(state));
  if (state == AppState::Foreground) AppopenManager::Instance(engine()).ShowAdIfAvailable();
}

// --- Banners ---------------------------------------------------------------------------------

void AdsManager::convertPosition(BannerPos wanted, AdPosition& anchor) {
  struct Row {
    AdPosition anchor;
    const char* text;
  };
  // Indexed by the numeric value of BannerPos, so the rows must keep the order of that enum. Both
  // side positions of the middle row share one anchor: a wanted value of 5 reads the sixth row,
  // anchors at Center and logs CenterRight.
  static constexpr Row kTable[] = {
      {AdPosition::TopLeft, "Top Left"},        {AdPosition::Top, "Top Center"},
      {AdPosition::TopRight, "Top Right"},      {AdPosition::Center, "Centered"},
      {AdPosition::Center, "CenterLeft"},       {AdPosition::Center, "CenterRight"},
      {AdPosition::BottomLeft, "BottomLeft"},   {AdPosition::Bottom, "BottomCenter"},
      {AdPosition::BottomRight, "BottomRight"},
  };
  auto i = static_cast<std::int32_t>(wanted);
  // The limits match the nine rows; a value of -1 or 9 would otherwise read outside the table.
  if (i < 0 || i > 8) return;  // not a position: the anchor stays as it was
  anchor = kTable[i].anchor;
  log().info(kTable[i].text);
}

void AdsManager::SetBannerPosition() { convertPosition(Banner_Position, BannerPosition); }
void AdsManager::SetRectBannerPosition() { convertPosition(RectBanner_Position, RectBannerPosition); }
void AdsManager::SetAdaptiveBannerPosition() { convertPosition(AdaptiveBanner_Position, AdaptiveBannerPosition); }

void AdsManager::RequestBanner() {
  AdSdk* s = sdk();
  if (!s) return;
  const std::string bannerId = AdmobBannerID, adaptiveId = AdmobAdaptiveBannerID, rectId = RectBannerID;
  // The three views are created together, so bannerView alone tells whether an earlier set exists.
  // The old views are destroyed before their handles are overwritten, as nothing here could reach
  // them afterwards.
  if (bannerView) {
    bannerView->destroy();
    if (adaptivebannerView) adaptivebannerView->destroy();
    if (rectBannerView) rectBannerView->destroy();
  }
  AdSize adaptiveSize = AdSize::anchoredAdaptive(AdSize::FullWidth);
  bannerView = s->first().createBannerView(bannerId, AdSize::banner(), BannerPosition);
  adaptivebannerView = s->first().createBannerView(adaptiveId, adaptiveSize, AdaptiveBannerPosition);
  rectBannerView = s->first().createBannerView(rectId, AdSize::mediumRectangle(), RectBannerPosition);
  AdRequest request;

  adaptivebannerView->loadAd(request);
  adaptivebannerView->OnBannerAdLoaded.subscribe(alive_, [this](BannerView& b) { HandleOnAdLoaded_A(b); });
  adaptivebannerView->OnBannerAdLoadFailed.subscribe(
      alive_, [this](BannerView& b, const LoadAdError& e) { HandleOnAdFailedToLoad_A(b, e); });
  bannerView->loadAd(request);
  bannerView->OnBannerAdLoaded.subscribe(alive_, [this](BannerView& b) { HandleOnAdLoaded(b); });
  bannerView->OnBannerAdLoadFailed.subscribe(
      alive_, [this](BannerView& b, const LoadAdError& e) { HandleOnAdFailedToLoad(b, e); });
  rectBannerView->loadAd(request);
  rectBannerView->OnBannerAdLoaded.subscribe(alive_, [this](BannerView& b) { HandleOnAdLoaded_R(b); });
  rectBannerView->OnBannerAdLoadFailed.subscribe(
      alive_, [this](BannerView& b, const LoadAdError& e) { HandleOnAdFailedToLoad_R(b, e); });
}

// Each banner has its own pair of handlers and its own flag: no suffix for the standard banner, _A
// for the adaptive one, _R for the rectangle. The log texts are the same for all three, so the log
// alone does not tell them apart.
void AdsManager::HandleOnAdLoaded(BannerView&) {
  log().info("HandleAdLoaded event received");
  IsBannerLoaded = true;
}
void AdsManager::HandleOnAdFailedToLoad(BannerView&, const LoadAdError& error) {
  log().info("HandleFailedToReceiveAd event received with message: " + error.message);
  IsBannerLoaded = false;
}
void AdsManager::HandleOnAdLoaded_A(BannerView&) {
  log().info("HandleAdLoaded event received");
  IsAdaptiveBannerLoaded = true;
}
void AdsManager::HandleOnAdFailedToLoad_A(BannerView&, const LoadAdError& error) {
  log().info("HandleFailedToReceiveAd event received with message: " + error.message);
  IsAdaptiveBannerLoaded = false;
}
void AdsManager::HandleOnAdLoaded_R(BannerView&) {
  log().info("HandleAdLoaded event received");
  IsRectBannerLoaded = true;
}
void AdsManager::HandleOnAdFailedToLoad_R(BannerView&, const LoadAdError& error) {
  log().info("HandleFailedToReceiveAd event received with message: " + error.message);
  IsRectBannerLoaded = false;
}

// Does nothing before RequestBanner has made the view, and leaves the banner as it is while the
// network is unreachable.
void AdsManager::ShowBannerTop() {
  if (bannerView && networkReachable()) bannerView->show();
}

void AdsManager::ShowAdmobAdaptiveBannerTop() {
  if (adaptivebannerView) adaptivebannerView->show();
}

void AdsManager::ShowBannerRectangle() {
  if (rectBannerView && networkReachable()) rectBannerView->show();
}

void AdsManager::HideAdmobBannerTop() {
  if (!bannerView) return;
  bannerView->hide();
  IsBannerLoaded = false;
  IsRectBannerLoaded = false;
}

void AdsManager::HideAdaptiveBannerTop() {
  if (adaptivebannerView) adaptivebannerView->hide();
}

void AdsManager::HideAdmobBannerRectangle() {
  if (!rectBannerView) return;
  rectBannerView->hide();
  IsBannerLoaded = false;
  IsRectBannerLoaded = false;
}

void AdsManager::HideAllBannerAds() {
  HideAdmobBannerTop();
  HideAdmobBannerRectangle();
  if (adaptivebannerView) adaptivebannerView->hide();
}

void AdsManager::DestroyAdmobBannerTop() {
  if (bannerView) bannerView->destroy();
}

void AdsManager::DestroyAdmobRectangle() {
  if (rectBannerView) rectBannerView->destroy();
}

// --- Interstitial ----------------------------------------------------------------------------

void AdsManager::RequestInterstitial() {
  AdSdk* s = sdk();
  if (!s) return;
  interstitial = s->first().createInterstitialAd(AdmobIntersID);
  interstitial->loadAd(AdRequest{});
}

// A call with nothing loaded still has two effects: it starts a new request for a later call and
// passes this turn to the second network.
void AdsManager::ShowInterstitial() {
  if (!sdk()) return;
  if (interstitial && interstitial->isLoaded()) {
    interstitial->show();
    RequestInterstitial();  // the next one loads while this one is on screen
  } else {
    RequestInterstitial();
    ShowVexaAds();
  }
}

void AdsManager::DestroyInterstitial() {
  if (interstitial) interstitial->destroy();
}

void AdsManager::ShowVexaAds() {
  AdSdk* s = sdk();
  if (!s) return;
  s->second().show(vexaAdsInterstitialZone, this);
  LoadVexaReward = false;
}

// --- Rewarded --------------------------------------------------------------------------------

void AdsManager::RequestRewardBasedVideo() {
  AdSdk* s = sdk();
  if (!s) return;
  // Each request makes a new advert object, whose id later tells its reward from those of other
  // adverts. The handlers are attached before loadAd, so even a report made during that call finds
  // them.
  rewardBasedVideo = s->first().createRewardedAd(myAdmobRewardedID);
  RewardedAd& r = *rewardBasedVideo;
  r.OnAdLoaded.subscribe(alive_, [this](RewardedAd& a) { HandleRewardedAdLoaded(a); });
  r.OnAdFailedToLoad.subscribe(alive_,
                               [this](RewardedAd& a, const LoadAdError& e) { HandleRewardedAdFailedToLoad(a, e); });
  r.OnAdOpening.subscribe(alive_, [this](RewardedAd& a) { HandleRewardedAdOpening(a); });
  r.OnAdFailedToShow.subscribe(alive_, [this](RewardedAd& a, const AdError& e) { HandleRewardedAdFailedToShow(a, e); });
  r.OnUserEarnedReward.subscribe(alive_, [this](RewardedAd& a, const Reward& w) { HandleUserEarnedReward(a, w); });
  r.OnAdClosed.subscribe(alive_, [this](RewardedAd& a) { HandleRewardedAdClosed(a); });
  r.loadAd(AdRequest{});
}

void AdsManager::ShowRewardBasedVideo(int myrewardType) {
  // Stored first because the reward is paid later, from reports that do not carry this type;
  // GiveRewardsMine reads the field whichever network showed the advert.
  rewardType = myrewardType;
  if (!sdk()) return;
  if (rewardBasedVideo && rewardBasedVideo->isLoaded()) {
    rewardBasedVideo->show();  // the shown advert keeps its subscriptions
    // This replaces rewardBasedVideo while the old advert may still be on screen. Its handlers
    // work from the sender they are given, not from the field, so its reward still counts.
    RequestRewardBasedVideo();
  } else {
    ShowVexaRewardedVideo();
  }
}

void AdsManager::ShowVexaRewardedVideo() {
  AdSdk* s = sdk();
  if (!s) return;
  s->second().show(vexaAdsRewardedZone, this);
}

void AdsManager::HandleRewardedAdLoaded(RewardedAd&) { log().info("HandleRewardedAdLoaded event received"); }

void AdsManager::HandleRewardedAdFailedToLoad(RewardedAd&, const LoadAdError& error) {
  log().info("HandleRewardedAdFailedToLoad event received with message: " + error.toString());
}

void AdsManager::HandleRewardedAdOpening(RewardedAd&) { log().info("HandleRewardedAdOpening event received"); }

void AdsManager::HandleRewardedAdFailedToShow(RewardedAd&, const AdError& error) {
  log().info("HandleRewardedAdFailedToShow event received with message: " + error.message);
}

void AdsManager::HandleUserEarnedReward(RewardedAd& sender, const Reward& reward) {
  log().info("HandleRewardedAdRewarded event received for " + amountText(reward.amount) + " " + reward.type);
  // insert gives false in second when the id is already in the set. If the advert with id 7
  // reports its reward twice, the first report adds 7 and pays, and the second stops here.
  if (!rewardedGranted_.insert(sender.id()).second) {
    log().info("Reward of this advert already granted");
    return;
  }
  log().info("KALDO");
  GiveRewardsMine();
}

void AdsManager::HandleRewardedAdClosed(RewardedAd&) { log().info("HandleRewardedAdClosed event received"); }

void AdsManager::GiveRewardsMine() {
  // Type 0 pays cash, 1 lets the level skip, 2 completes a purchase in the menu; another value,
  // such as 3, pays nothing.
  switch (rewardType) {
    case 0: {
      int cash = prefs().getInt(kCashKey);
      // The test subtracts from INT_MAX instead of adding to cash, since a signed overflow is
      // undefined. 1200 becomes 1700; with a 32-bit int, 2147483200 is above the limit of
      // 2147483147 and is set to 2147483647.
      prefs().setInt(kCashKey, cash > INT_MAX - kCashReward ? INT_MAX : cash + kCashReward);
      // The new sum is stored before the level is told, so CashUpdate can already read it. Level
      // and menu may each be absent; the saved cash stands either way.
      if (auto* level = engine().liveInstance<LevelRewardTarget>()) level->CashUpdate();
      if (auto* menu = engine().liveInstance<MenuRewardTarget>())
        for (int i = 0; i < 4; ++i)
          if (engine::GameObject* panel = menu->enoughCashPanel(i)) panel->setActive(false);
      break;
    }
    case 1:
      if (auto* level = engine().liveInstance<LevelRewardTarget>()) level->Afterskip();
      break;
    case 2:
      if (auto* menu = engine().liveInstance<MenuRewardTarget>()) menu->BuyThroughAds();
      break;
    default:
      break;
  }
}

// --- Second network --------------------------------------------------------------------------

void AdsManager::LoadVexaAD() {
  AdSdk* s = sdk();
  if (!s) return;
  // Both loads report to this same object, so OnAdLoaded and OnAdFailedToLoad have only the
  // placement name to tell the zones apart.
  s->second().load(vexaAdsInterstitialZone, this);
  s->second().load(vexaAdsRewardedZone, this);
}

void AdsManager::OnAdLoaded(const std::string& placementId) {
  log().info("Ad Loaded: " + placementId);
  if (placementId == vexaAdsRewardedZone) LoadVexaReward = true;
  if (placementId == vexaAdsInterstitialZone) LoadVexaReward = true;
}

void AdsManager::OnAdFailedToLoad(const std::string& placementId, LoadError error, const std::string& message) {
  log().info("Error loading Ad Unit: " + placementId + " - " + toString(error) + " - " + message);
}

void AdsManager::OnShowFailure(const std::string& placementId, ShowError error, const std::string& message) {
  log().info("Error showing Ad Unit " + placementId + ": " + toString(error) + " - " + message);
}

void AdsManager::OnShowStart(const std::string& placementId) {
  // Arms the reward for one completion. The interstitial zone is left out, so its shows never lead
  // to a payout.
  if (placementId == vexaAdsRewardedZone) vexaRewardShowStarted_ = true;
}

void AdsManager::OnShowClick(const std::string&) {}

void AdsManager::OnShowComplete(const std::string& placementId, ShowCompletionState state) {
  if (placementId != vexaAdsRewardedZone) return;
  // The start mark is taken and cleared before the state is looked at, so a show that was not
  // completed uses it up too. If Completed arrives twice for one start, the first report finds
  // true and pays, and the second finds false and only logs.
  const bool started = vexaRewardShowStarted_;
  vexaRewardShowStarted_ = false;
  if (state != ShowCompletionState::Completed) return;
  if (!started) {
    log().info("Reward of this show already granted");
    return;
  }
  log().info("Kaldo Vexa Ads Rewarded Ad Completed");
  GiveRewardsMine();
  // Asks for the next rewarded video straight after the payout, as the one just shown has been
  // used.
  if (AdSdk* s = sdk()) s->second().load(vexaAdsRewardedZone, this);
}

}  // namespace ads
