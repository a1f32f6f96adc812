#pragma once
// The front end of the game scene: main menu, mode choice and mode unlocks, level selection and
// level start, the garage shop (paints, tyres, plain colours, decals, rewarded unlocks), and the
// outbound links of the menu. Screens are panels switched on and off; staged steps are routines
// with a loading overlay on screen.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ads/RewardTargets.h"
#include "engine/core/Component.h"
#include "frontend/Addresses.h"
#include "level/FrontendLinks.h"

namespace engine {
class Button;
class GameObject;
class Material;
class Text;
class Texture;
}  // namespace engine
namespace level {
class Gamemanager;
}

namespace frontend {

class Menu : public engine::Component,
             public level::MenuOrbitFlag,
             public level::ShortCashPanels,
             public level::MenuLevelSelection,
             public ads::MenuRewardTarget {
  CARPARK_COMPONENT(Menu)
  CARPARK_OPERATIONS(Menu, Play, Play2, Back, checkLock, BuyNightmode, BuySnowtmode, BuyRainmode, LevelPLay, Exit,
                     closeLargeAd, BodyColorclick, BodyColorbtn, BodyDecalbtn, TireColorclick, Customize, Buy, Buyads,
                     BuyThroughAds, FreeCash, BuyBodyColor, BuyTireColor, BuyBodyColorThroughads, BuyTireColorthoughAds,
                     yesRate, yesMore, yesprivacy, GameLinkA, GameLinkB)

 public:
  static constexpr int kGarageItems = 11;
  static constexpr int kDayButtons = 100;
  static constexpr int kModeButtons = 40;

  explicit Menu(Addresses addresses) : addresses_(std::move(addresses)) {}

  engine::GameObject* LoadingPanel = nullptr;
  engine::GameObject* Menupanel = nullptr;
  engine::GameObject* Levelpanel = nullptr;
  engine::GameObject* CarSelectionPanel = nullptr;
  engine::GameObject* PlayPanel = nullptr;
  engine::GameObject* City = nullptr;
  engine::GameObject* Car = nullptr;
  engine::GameObject* GameBgmusic = nullptr;
  engine::GameObject* player = nullptr;
  engine::GameObject* Tutorial = nullptr;
  engine::GameObject* BuyButton = nullptr;
  engine::GameObject* SelectButton = nullptr;
  engine::GameObject* prizebutton = nullptr;
  std::shared_ptr<engine::Material> CarBody;
  std::shared_ptr<engine::Material> CarTire;
  std::shared_ptr<engine::Material> CarDecal;
  std::vector<std::shared_ptr<engine::Texture>> BodyTexture;
  std::vector<std::shared_ptr<engine::Texture>> TireColor;
  std::vector<std::shared_ptr<engine::Texture>> BodyDecal;
  engine::GameObject* levelBtnPanelday = nullptr;
  engine::GameObject* levelBtnPanelnight = nullptr;
  engine::GameObject* levelBtnPanelsnow = nullptr;
  engine::GameObject* levelBtnPanelrain = nullptr;
  // Orbit: the process-wide flag of level::MenuOrbitFlag, so Menu::Orbit names it.
  level::Gamemanager* gm = nullptr;
  std::vector<engine::Button*> ColorBtn;
  std::array<engine::GameObject*, kGarageItems> C_Lock{};
  std::array<engine::GameObject*, kGarageItems> T_Lock{};
  std::vector<std::string> BodyColorPrefs;
  std::vector<std::string> TireColorprefs;
  engine::Text* Body_C_Price = nullptr;
  std::vector<int> BodyColorPrice;
  std::vector<int> Tire_C_Price;
  std::vector<engine::GameObject*> Effectui;
  std::vector<engine::GameObject*> Customizesliders;
  engine::GameObject* Nightlockbtn = nullptr;
  engine::GameObject* Snowlockbtn = nullptr;
  engine::GameObject* Rainlockbtn = nullptr;
  engine::GameObject* buysound = nullptr;
  std::vector<engine::GameObject*> EnoughCashPanel;
  engine::GameObject* Garage = nullptr;
  engine::GameObject* LargeAds = nullptr;
  // The level selection's star total of the stored mode ("12 / 300").
  engine::Text* StarTotal = nullptr;
  int ic = 0;
  int tc = 0;
  int checkcustomize = 0;

  void onStart() override;

  // Main menu and level selection.
  void Play(int Leveltype);
  void Play2() override;
  void Back();
  void checkLock() override;
  void BuyNightmode();
  void BuySnowtmode();
  void BuyRainmode();
  void LevelPLay(int i);
  void Exit();
  void closeLargeAd();

  // Garage.
  void BodyColorclick(int i);
  void BodyColorbtn(int i);
  void BodyDecalbtn(int i);
  void TireColorclick(int i);
  void Customize(int i);
  void Buy();
  void Buyads();
  void BuyThroughAds() override;
  void FreeCash();
  void BuyBodyColor();
  void BuyTireColor();
  void BuyBodyColorThroughads();
  void BuyTireColorthoughAds();

  // Outbound links.
  void yesRate();
  void yesMore();
  void yesprivacy();
  void GameLinkA();
  void GameLinkB();

  engine::GameObject* enoughCashPanel(int i) const override;

  // The button panel of a mode ("type" 1..4), or nullptr.
  engine::GameObject* buttonPanel(int type) const;
  // Each level button's "Stars" label and the star total, from the stored best stars.
  void showStars();
  const Addresses& addresses() const { return addresses_; }

 private:
  void unlockGarageItem(bool paint, bool withCash);
  engine::Routine WaitBefore_Play();
  engine::Routine WaitBefore_Play2();
  engine::Routine Wait();
  void WaitLevelStart();
  void colorlocks();
  void Tirecolorlocks();

  // One mode's unlock with cash: price, owned key, lock cover, short-cash panel, highlight.
  void buyMode(int type);
  // The loading overlay's banner sequence, shared by WaitBefore_Play and WaitBefore_Play2.
  engine::Routine loadingOverlay();
  void setPriceLine(const std::string& text);
  void showBuyButtons(bool notOwned);
  void playBuySound();
  void cashUpdate();
  bool owned(const std::vector<std::string>& keys, int i) const;
  void setActive(engine::GameObject* obj, bool on) const;
  void setEffect(int i, bool on) const;
  void showButtonPanel(int type) const;
  void openAddress(const std::string& url);

  Addresses addresses_;
};

}  // namespace frontend
