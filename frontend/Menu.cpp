/*
 * Drives the front end from button taps by switching panels and reading and writing the preference
 * store. The path runs from Play, which stores the mode under the Type key, through the garage and
 * Play2 to LevelPLay, which stores the level index and starts Wait; that ends in WaitLevelStart
 * and gm->StartUp. Play2, showStars and LevelPLay read the Type key back, so they follow the mode
 * stored last. In the garage a click puts its choice in ic or tc, and Customize sets
 * checkcustomize; Buy and BuyThroughAds use these to choose what unlockGarageItem grants.
 */
#include "frontend/Menu.h"

#include <charconv>
#include <cstdint>

#include "ads/AdsManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "level/Gamemanager.h"
#include "level/LevelRules.h"
#include "level/PrefKeys.h"
#include "level/Stars.h"

namespace frontend {

namespace {

// What each paid mode costs and which keys and objects belong to it; index type - 2.
struct ModeShop {
  const char* ownedKey;
  int price;
  // Index into EnoughCashPanel; the garage uses entry 3 of the same list.
  int cashPanel;
};
// Rows stand in the order of types 2, 3 and 4. The locks array and the effect index in onStart
// rely on the same order, so a row moved here would hide another mode's lock.
constexpr ModeShop kModeShop[] = {
    {level::keys::NightModeOn, 10000, 0},
    {level::keys::SnowModeOn, 35000, 1},
    {level::keys::RainModeOn, 25000, 2},
};

// The unlock-progress key and its offset per mode ("type" 1..4 at index type - 1).
struct ModeProgress {
  const char* key;
  // The key value at which the mode's first button opens; each further step of one opens one more.
  int offset;
};
constexpr ModeProgress kProgress[] = {
    {level::keys::UnlockedLevel, 0},
    {level::keys::UnlockedLevelnight, 100},
    {level::keys::UnlockedLevelsnow, 140},
    {level::keys::UnlockedLevelrain, 180},
};

constexpr engine::Color kUnlockedColor = engine::Color::fromBytes(170, 255, 0, 255);

// For a vector of pointers this overload wins and returns the element itself, so null means either
// a bad index or an unset slot. The other overload returns the element's address, which is null
// for a bad index alone and holds until the vector is resized.
template <class T>
T* at(const std::vector<T*>& v, int i) {
  return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : nullptr;
}
template <class T>
const T* at(const std::vector<T>& v, int i) {
  return i >= 0 && static_cast<size_t>(i) < v.size() ? &v[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

// ---- helpers

void Menu::setActive(engine::GameObject* obj, bool on) const {
  // An unset pointer, or the null that at returns for a bad index, is skipped, so callers can pass
  // either without a check.
  if (obj) obj->setActive(on);
}

// One mode's panel on, the others off (all off for a type outside 1..4): a panel switched on
// for an earlier choice of mode would otherwise lie under this one and take its taps.
void Menu::showButtonPanel(int type) const {
  for (int t = 1; t <= 4; ++t) setActive(buttonPanel(t), t == type);
}

void Menu::setEffect(int i, bool on) const { setActive(at(Effectui, i), on); }

engine::GameObject* Menu::enoughCashPanel(int i) const { return at(EnoughCashPanel, i); }

engine::GameObject* Menu::buttonPanel(int type) const {
  switch (type) {
    case 1:
      return levelBtnPanelday;
    case 2:
      return levelBtnPanelnight;
    case 3:
      return levelBtnPanelsnow;
    case 4:
      return levelBtnPanelrain;
    default:
      return nullptr;
  }
}

void Menu::setPriceLine(const std::string& text) {
  if (Body_C_Price) Body_C_Price->text = text;
}

void Menu::showBuyButtons(bool notOwned) {
  setActive(BuyButton, notOwned);
  setActive(SelectButton, !notOwned);
  setActive(prizebutton, notOwned);
}

void Menu::playBuySound() {
  if (!buysound) return;
  if (auto* src = buysound->get<engine::AudioSource>()) src->play();
}

void Menu::cashUpdate() {
  if (gm) gm->CashUpdate();
}

// An index without a key counts as not owned, and so does a stored value other than 1.
bool Menu::owned(const std::vector<std::string>& keys, int i) const {
  const std::string* key = at(keys, i);
  return key && prefs().getInt(*key) == 1;
}

void Menu::openAddress(const std::string& url) {
  // Without a platform the tap does nothing and leaves no log line.
  if (auto* p = engine().system<engine::Platform>()) p->openURL(url);
}

// ---- main menu and level selection

void Menu::onStart() {
  Orbit = true;
  setActive(City, true);
  setActive(Car, true);
  // LevelPLay later parses these labels to learn which level was tapped, so the text has to stay a
  // bare number.
  for (int type = 1; type <= 4; ++type) {
    engine::GameObject* panel = buttonPanel(type);
    if (!panel) continue;
    // The panel's real child count limits the loop too: a day panel with 25 buttons gets the
    // labels 1 to 25.
    int count = std::min<int>(type == 1 ? kDayButtons : kModeButtons, static_cast<int>(panel->childCount()));
    for (int k = 0; k < count; ++k) {
      engine::GameObject* label = panel->child(static_cast<size_t>(k))->child(0);
      if (auto* t = label ? label->get<engine::Text>() : nullptr) t->text = std::to_string(k + 1);
    }
  }
  engine::GameObject* locks[] = {Nightlockbtn, Snowlockbtn, Rainlockbtn};
  for (int m = 0; m < 3; ++m) {
    if (prefs().getInt(kModeShop[m].ownedKey) == 1) {
      // m + 1 is the mode's type - 1: m = 0 is the night mode, type 2, with effect 1.
      setEffect(m + 1, false);
      setActive(locks[m], false);
    }
  }
  // Paint 1 and tyre 1 are owned from the first start. The keys are written before colorlocks and
  // Tirecolorlocks run, as those read them to decide which lock covers to take off.
  prefs().setInt(level::paintKey(1), 1);
  prefs().setInt(level::tyreKey(1), 1);
  checkLock();
  showStars();
  colorlocks();
  Tirecolorlocks();
  // Adspacage becomes 1 as soon as the large advert is switched on, so this condition fails at
  // later starts for as long as that key stays stored.
  if (prefs().getInt(level::keys::Adspacage) == 0 && prefs().getInt(level::keys::FirstTimeAds) == 1) {
    setActive(LargeAds, true);
    prefs().setInt(level::keys::Adspacage, 1);
  }
  auto& ads = ads::AdsManager::Instance(engine());
  // The top banner gives way while the large advert is on screen; closeLargeAd brings it back.
  if (LargeAds && LargeAds->activeInHierarchy())
    ads.HideAdaptiveBannerTop();
  else
    ads.ShowAdmobAdaptiveBannerTop();
}

// Opens buttons and never closes one: a button opened earlier stays open even if the stored key
// has dropped since.
void Menu::checkLock() {
  log().info("level man menue unlocker" + std::to_string(prefs().getInt(level::keys::UnlockedLevel)));
  for (int type = 1; type <= 4; ++type) {
    engine::GameObject* panel = buttonPanel(type);
    if (!panel) continue;
    // Example for the night mode: a key of 103 gives n = 103 - 100 = 3, so children 0 to 3 open,
    // the buttons labelled 1 to 4. A key of 0 gives -100 and the panel is left alone.
    const ModeProgress& p = kProgress[type - 1];
    // Worked in 64 bits: a damaged key far below the offset must stay below it, not wrap round.
    const int64_t n = int64_t{prefs().getInt(p.key)} - p.offset;
    if (n < 0) continue;
    // A finished mode's key is one past its last button: every button opens, nothing beyond.
    const int last = static_cast<int>(std::min<int64_t>(n, static_cast<int64_t>(panel->childCount()) - 1));
    for (int k = 0; k <= last; ++k) {
      engine::GameObject* b = panel->child(static_cast<size_t>(k));
      if (auto* button = b->get<engine::Button>()) button->interactable = true;
      if (auto* image = b->get<engine::Image>()) image->color = kUnlockedColor;
    }
  }
}

void Menu::showStars() {
  for (int type = 1; type <= 4; ++type) {
    engine::GameObject* panel = buttonPanel(type);
    auto range = level::modeRange(type);
    if (!panel || !range) continue;
    for (size_t k = 0; k < panel->childCount(); ++k) {
      const int index = range->first + static_cast<int>(k);
      // The night panel's child 2 has index 100 + 2 = 102. A child past the mode's last level is
      // skipped, as its index would no longer belong to this mode.
      if (index > range->last) break;
      if (engine::GameObject* s = panel->child(k)->findChild("Stars"))
        if (auto* t = s->get<engine::Text>()) {
          const int stars = level::readInt(prefs(), level::starsKey(index));
          t->text = stars > 0 ? level::starText(stars) : "";
        }
    }
  }
  if (StarTotal) {
    if (auto range = level::modeRange(prefs().getInt(level::keys::Type)))
      StarTotal->text = "\u2605 " + std::to_string(level::starTotal(prefs(), *range)) + " / " +
                        std::to_string(level::starMax(*range));
    else
      StarTotal->text = "";
  }
}

// Puts the garage under the loading overlay and prepares the mode's button panel for the later
// level selection. A Leveltype outside 1 to 4 leaves the button panels alone but is stored all the
// same, which is why readers of the Type key check it through modeRange or buttonPanel.
void Menu::Play(int Leveltype) {
  setActive(LoadingPanel, true);
  setActive(Menupanel, false);
  setActive(CarSelectionPanel, true);
  setActive(Levelpanel, false);
  if (Leveltype >= 1 && Leveltype <= 4) {
    showButtonPanel(Leveltype);
    setEffect(Leveltype - 1, false);
  }
  prefs().setInt(level::keys::Type, Leveltype);
  StartCoroutine(WaitBefore_Play());
  ads::AdsManager::Instance(engine()).HideAdaptiveBannerTop();
}

void Menu::Play2() {
  setActive(LoadingPanel, true);
  setActive(Menupanel, false);
  setActive(CarSelectionPanel, false);
  setActive(Levelpanel, true);
  // Every way to the level selection comes through here (the garage's button, the end of a
  // series), so the buttons show the unlock keys as they are now, whatever happened since the
  // menu started, and only the stored mode's panel is on screen.
  checkLock();
  showStars();
  showButtonPanel(prefs().getInt(level::keys::Type));
  StartCoroutine(WaitBefore_Play2());
  ads::AdsManager::Instance(engine()).HideAdaptiveBannerTop();
}

// Expects the caller to have switched LoadingPanel on. The rectangle banner appears after 1 second
// and goes after 2 more, so the overlay lasts about 3 seconds; the top banner, which Play and
// Play2 hide, returns just before the overlay goes.
engine::Routine Menu::loadingOverlay() {
  co_await engine::WaitForSeconds(0.5f);
  co_await engine::WaitForSeconds(0.5f);
  auto& ads = ads::AdsManager::Instance(engine());
  ads.ShowBannerRectangle();
  co_await engine::WaitForSeconds(2.0f);
  ads.HideAdmobBannerRectangle();
  ads.ShowAdmobAdaptiveBannerTop();
  setActive(LoadingPanel, false);
}

engine::Routine Menu::WaitBefore_Play() { return loadingOverlay(); }
engine::Routine Menu::WaitBefore_Play2() { return loadingOverlay(); }

// Goes one screen back: from the garage to the main menu, or from the level selection to the
// garage. With neither panel active it does nothing.
void Menu::Back() {
  if (CarSelectionPanel && CarSelectionPanel->activeSelf()) {
    setActive(Menupanel, true);
    setActive(CarSelectionPanel, false);
    setActive(Levelpanel, false);
  } else if (Levelpanel && Levelpanel->activeSelf()) {
    setActive(Menupanel, false);
    setActive(CarSelectionPanel, true);
    setActive(Levelpanel, false);
    for (int type = 1; type <= 4; ++type) setActive(buttonPanel(type), false);
  }
}

// The type must be 2 to 4: the table starts at type 2, so the day mode, type 1, would read before
// its first row.
void Menu::buyMode(int type) {
  const ModeShop& shop = kModeShop[type - 2];
  engine::GameObject* lock = type == 2 ? Nightlockbtn : type == 3 ? Snowlockbtn : Rainlockbtn;
  if (prefs().getInt(level::keys::Cash) < shop.price) {
    setActive(enoughCashPanel(shop.cashPanel), true);
    return;
  }
  // The debit and the ownership land together or not at all.
  bool done = prefs().transaction([&] {
    prefs().setInt(shop.ownedKey, 1);
    prefs().setInt(level::keys::Cash, prefs().getInt(level::keys::Cash) - shop.price);
  });
  if (!done) {
    log().error(std::string("The purchase of ") + shop.ownedKey + " was not saved; nothing changed");
    return;
  }
  setActive(lock, false);
  // Every highlight goes off first, so that the bought mode's is the one left on.
  for (engine::GameObject* e : Effectui) setActive(e, false);
  playBuySound();
  setEffect(type - 1, true);
  cashUpdate();
}

void Menu::BuyNightmode() { buyMode(2); }
void Menu::BuySnowtmode() { buyMode(3); }
void Menu::BuyRainmode() { buyMode(4); }

// The argument is ignored. The level number comes from the text on the first child of the widget
// the UI system reports as selected, so a call without such a selection ends in the warning below.
void Menu::LevelPLay(int) {
  auto* ui = engine().system<engine::UiSystem>();
  engine::GameObject* selected = ui ? ui->currentSelectedGameObject() : nullptr;
  engine::GameObject* labelObj = selected ? selected->child(0) : nullptr;
  auto* label = labelObj ? labelObj->get<engine::Text>() : nullptr;
  int a = 0;
  const std::string* text = label ? &label->text : nullptr;
  auto parsed = text ? std::from_chars(text->data(), text->data() + text->size(), a)
                     : std::from_chars_result{nullptr, std::errc::invalid_argument};
  // The whole label must be a number: "12" passes, while "12a" parses as 12 but stops before the
  // end of the text and is refused.
  if (!text || parsed.ec != std::errc{} || parsed.ptr != text->data() + text->size()) {
    log().warning("LevelPLay: the selected widget carries no level number");
    return;
  }
  int type = prefs().getInt(level::keys::Type);
  auto range = level::modeRange(type);
  // Button a of a mode is its global index first + a - 1 (a - 1, a + 99, a + 139, a + 179); the
  // number is checked against the mode's button count first, so no sum can overflow.
  if (range && (a < 1 || a > range->last - range->first + 1)) {
    // A label outside the mode's buttons would name another mode's level or no layout at all.
    log().warning("LevelPLay: level " + std::to_string(a) + " is not a level of mode " + std::to_string(type));
    return;
  }
  setActive(LoadingPanel, true);
  setActive(Levelpanel, false);
  for (int t = 1; t <= 4; ++t) setActive(buttonPanel(t), false);
  if (range) prefs().setInt(level::keys::Level, range->first + a - 1);
  Orbit = false;
  // Set before Wait starts, so a time scale left over from earlier play does not carry into the
  // new level.
  engine().time().timeScale = 1.0f;
  StartCoroutine(Wait());
  ads::AdsManager::Instance(engine()).HideAdaptiveBannerTop();
}

engine::Routine Menu::Wait() {
  co_await engine::WaitForSeconds(0.5f);
  ads::AdsManager::Instance(engine()).ShowInterstitial();
  co_await engine::WaitForSeconds(0.5f);
  ads::AdsManager::Instance(engine()).ShowBannerRectangle();
  co_await engine::WaitForSeconds(2.0f);
  ads::AdsManager::Instance(engine()).HideAdmobBannerRectangle();
  setActive(LoadingPanel, false);
  WaitLevelStart();
}

void Menu::WaitLevelStart() {
  setActive(PlayPanel, true);
  setActive(LoadingPanel, false);
  setActive(GameBgmusic, true);
  setActive(player, true);
  if (gm) setActive(gm->RCCCam, true);
  setActive(Garage, false);
  if (gm) gm->StartUp();
  // The key is written when the tutorial is shown, not when it is finished, so leaving halfway
  // still counts as seen.
  if (prefs().getInt(level::keys::Tutorial) == 1) {
    setActive(Tutorial, false);
  } else {
    setActive(Tutorial, true);
    prefs().setInt(level::keys::Tutorial, 1);
  }
  auto& ads = ads::AdsManager::Instance(engine());
  ads.HideAdmobBannerRectangle();
  ads.ShowBannerTop();
}

void Menu::Exit() {
  if (auto* p = engine().system<engine::Platform>())
    p->quit();
  else
    engine().requestQuit();
}

void Menu::closeLargeAd() {
  ads::AdsManager::Instance(engine()).ShowAdmobAdaptiveBannerTop();
  setActive(LargeAds, false);
}

// ---- garage

void Menu::BodyColorclick(int i) {
  auto* tex = at(BodyTexture, i);
  if (!tex) {
    log().warning("BodyColorclick: no paint " + std::to_string(i));
    return;
  }
  // Set after the index check, so a bad index keeps the earlier choice. Buy and BuyThroughAds act
  // on this value later; the click itself only previews the paint.
  ic = i;
  if (CarBody) {
    // BodyColorbtn may have left a plain colour on the material; white replaces it before the
    // texture goes on.
    CarBody->color = engine::Color::white();
    CarBody->mainTexture = *tex;
  }
  bool notOwned = !owned(BodyColorPrefs, i);
  const int* price = at(BodyColorPrice, i);
  setPriceLine(notOwned && price ? "Price: " + std::to_string(*price) : "Price: ");
  showBuyButtons(notOwned);
}

void Menu::TireColorclick(int i) {
  auto* tex = at(TireColor, i);
  if (!tex) {
    log().warning("TireColorclick: no tyre " + std::to_string(i));
    return;
  }
  tc = i;
  if (CarTire) CarTire->mainTexture = *tex;
  bool notOwned = !owned(TireColorprefs, i);
  const int* price = at(Tire_C_Price, i);
  setPriceLine(notOwned && price ? "Price: " + std::to_string(*price) : "Price: ");
  showBuyButtons(notOwned);
}

void Menu::BodyColorbtn(int i) {
  engine::Button* b = at(ColorBtn, i);
  auto* image = b ? b->gameObject().get<engine::Image>() : nullptr;
  if (!image) {
    log().warning("BodyColorbtn: no colour " + std::to_string(i));
    return;
  }
  if (CarBody) {
    CarBody->color = image->color;
    // The texture of an earlier paint is taken off, leaving the plain colour alone. No key or
    // price is looked up for these colours, so Select is offered at once.
    CarBody->mainTexture = nullptr;
  }
  setPriceLine("Price: ");
  showBuyButtons(false);
}

void Menu::BodyDecalbtn(int i) {
  auto* tex = at(BodyDecal, i);
  if (!tex) {
    log().warning("BodyDecalbtn: no decal " + std::to_string(i));
    return;
  }
  if (CarDecal) CarDecal->mainTexture = *tex;
  setPriceLine("Price: ");
  showBuyButtons(false);
}

void Menu::Customize(int i) {
  for (engine::GameObject* s : Customizesliders) setActive(s, false);
  setActive(at(Customizesliders, i), true);
  checkcustomize = i;
  // Changing the tab drops a preview that was not bought. Tyres fall back to entry 1, the one
  // onStart marks as owned, and the body falls back to the plain colour of the first colour
  // button.
  if (!owned(TireColorprefs, tc) && CarTire) {
    auto* fallback = at(TireColor, 1);
    CarTire->mainTexture = fallback ? *fallback : nullptr;
  }
  if (!owned(BodyColorPrefs, ic) && CarBody) {
    engine::Button* b = at(ColorBtn, 0);
    auto* image = b ? b->gameObject().get<engine::Image>() : nullptr;
    if (image) CarBody->color = image->color;
    CarBody->mainTexture = nullptr;
  }
  setPriceLine("Price: ");
  showBuyButtons(false);
}

// checkcustomize is the tab opened last: 0 buys the previewed paint, 2 the previewed tyre, and
// other tabs have nothing to buy.
void Menu::Buy() {
  if (checkcustomize == 2)
    BuyTireColor();
  else if (checkcustomize == 0)
    BuyBodyColor();
}

void Menu::BuyBodyColor() { unlockGarageItem(true, true); }
void Menu::BuyTireColor() { unlockGarageItem(false, true); }

// A paint (or tyre) becomes owned, with cash or through an advert; the two differ only in the price check,
// the debit and which short-cash handling follows.
void Menu::unlockGarageItem(bool paint, bool withCash) {
  // ic and tc start at 0 and change with each valid click, so this is the item previewed last.
  const int index = paint ? ic : tc;
  const std::string* key = at(paint ? BodyColorPrefs : TireColorprefs, index);
  if (withCash) {
    int cash = prefs().getInt(level::keys::Cash);
    const int* price = at(paint ? BodyColorPrice : Tire_C_Price, index);
    if (!price || !key) {
      log().warning(std::string(paint ? "BuyBodyColor: paint " : "BuyTireColor: tyre ") + std::to_string(index) +
                    " has no price or key");
      return;
    }
    if (cash < *price) {
      if (paint) log().info("unlock color mmmmmm");
      setActive(enoughCashPanel(3), true);
      return;
    }
    // The debit and the ownership land together or not at all.
    bool done = prefs().transaction([&] {
      prefs().setInt(*key, 1);
      prefs().setInt(level::keys::Cash, cash - *price);
    });
    if (!done) {
      log().error("The purchase of " + *key + " was not saved; nothing changed");
      return;
    }
  } else if (!key || !prefs().setInt(*key, 1)) {
    // With no key, or with a write that failed, the buttons and lock covers stay as they were, so
    // the screen does not show an item as owned that was not stored.
    return;
  }
  setPriceLine("");
  setActive(prizebutton, false);
  setActive(BuyButton, false);
  setActive(SelectButton, true);
  if (paint)
    colorlocks();
  else
    Tirecolorlocks();
  playBuySound();
  if (paint) log().info("unlock color fill");
  if (withCash)
    cashUpdate();
  else
    setActive(enoughCashPanel(3), false);
}

// Asks for the video and unlocks nothing itself; the unlock without a debit is in BuyThroughAds.
void Menu::Buyads() { ads::AdsManager::Instance(engine()).ShowRewardBasedVideo(2); }

void Menu::BuyThroughAds() {
  if (checkcustomize == 2)
    BuyTireColorthoughAds();
  else if (checkcustomize == 0)
    BuyBodyColorThroughads();
}

void Menu::BuyBodyColorThroughads() { unlockGarageItem(true, false); }
void Menu::BuyTireColorthoughAds() { unlockGarageItem(false, false); }

void Menu::FreeCash() { ads::AdsManager::Instance(engine()).ShowRewardBasedVideo(0); }

// Takes covers off and never puts one back. The keys come from level::paintKey here but from
// BodyColorPrefs in owned and unlockGarageItem; the two must name the same keys, or a bought paint
// keeps its cover. The tyre version depends on TireColorprefs in the same way.
void Menu::colorlocks() {
  for (int k = 0; k < kGarageItems; ++k) {
    if (prefs().getInt(level::paintKey(k)) == 1) {
      setActive(C_Lock[static_cast<size_t>(k)], false);
      if (k == 0) log().info("lockset");
    }
  }
}

void Menu::Tirecolorlocks() {
  for (int k = 0; k < kGarageItems; ++k)
    if (prefs().getInt(level::tyreKey(k)) == 1) setActive(T_Lock[static_cast<size_t>(k)], false);
}

// ---- outbound links

void Menu::yesRate() { openAddress(addresses_.gameLink(2)); }
void Menu::yesMore() { openAddress(addresses_.developerPage()); }
void Menu::yesprivacy() { openAddress(addresses_.privacyPage); }
void Menu::GameLinkA() { openAddress(addresses_.gameLink(0)); }
void Menu::GameLinkB() { openAddress(addresses_.gameLink(1)); }

}  // namespace frontend
