// The main menu: level buttons from the unlock keys, mode purchases, level start with its
// overlays and adverts, the large advert and the tutorial.
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <set>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "level/PrefKeys.h"
#include "tests/frontend/GameFixture.h"
#include "tests/support/TempDir.h"

namespace fetest {
namespace {

using Kind = engine::adsdk::AdSize::Kind;
// readPanel counts a button as unlocked by comparing its Image colour with this value, so a change
// of the menu's unlocked colour has to be repeated here.
const engine::Color kGreen = engine::Color::fromBytes(170, 255, 0, 255);

// Both sets hold button numbers from 1. They are kept apart because they can differ: on a fresh
// night panel button 1 is open but not green.
struct Buttons {
  std::set<int> open;   // interactable
  std::set<int> green;  // the unlocked colour
};

// Takes a button's number from its place in the panel, child k being button k + 1, and not from
// its label. Each child must carry a Button and an Image, and any extra child put in among the
// buttons would shift the numbers after it.
Buttons readPanel(engine::GameObject& panel) {
  Buttons b;
  for (size_t k = 0; k < panel.childCount(); ++k) {
    engine::GameObject* c = panel.child(k);
    if (c->get<engine::Button>()->interactable) b.open.insert(static_cast<int>(k) + 1);
    if (c->get<engine::Image>()->color == kGreen) b.green.insert(static_cast<int>(k) + 1);
  }
  return b;
}

// Both ends are included: range(1, 4) is {1, 2, 3, 4}. A last below first gives an empty set.
std::set<int> range(int first, int last) {
  std::set<int> s;
  for (int i = first; i <= last; ++i) s.insert(i);
  return s;
}

using MenuTest = Game;

TEST_F(MenuTest, LevelButtonsFollowTheUnlockKeys) {
  struct Case {
    const char* what;
    const char* key;
    int value;  // -1: absent
    const char* panel;
    std::set<int> open, green;
  };
  // A key holds the highest open level as an index across all modes. Day button b is index b - 1,
  // so 3 opens buttons 1 to 4; night button b is b + 99, so 101 opens 1 and 2; rain button b is b
  // + 179, so 186 opens 1 to 7. Values past a mode's end are cut to its button count: rain 220
  // would mean button 41 and gives 40.
  const Case cases[] = {
      {"fresh day", nullptr, -1, "levelBtnPanelday", {1}, {1}},
      {"fresh night: first button as authored", nullptr, -1, "levelBtnPanelnight", {1}, {}},
      {"fresh rain", nullptr, -1, "levelBtnPanelrain", {1}, {}},
      {"day 3 opens 1 to 4", "UnlockedLevel", 3, "levelBtnPanelday", range(1, 4), range(1, 4)},
      {"day finished", "UnlockedLevel", 100, "levelBtnPanelday", range(1, 100), range(1, 100)},
      {"day beyond its end", "UnlockedLevel", 150, "levelBtnPanelday", range(1, 100), range(1, 100)},
      {"night 99 leaves the panel alone", "UnlockedLevelnight", 99, "levelBtnPanelnight", {1}, {}},
      {"night 100 opens button 1", "UnlockedLevelnight", 100, "levelBtnPanelnight", {1}, {1}},
      {"night 101 opens 1 and 2", "UnlockedLevelnight", 101, "levelBtnPanelnight", {1, 2}, {1, 2}},
      {"snow finished", "UnlockedLevelsnow", 180, "levelBtnPanelsnow", range(1, 40), range(1, 40)},
      {"rain finished", "UnlockedLevelrain", 220, "levelBtnPanelrain", range(1, 40), range(1, 40)},
      {"rain 186 opens 1 to 7", "UnlockedLevelrain", 186, "levelBtnPanelrain", range(1, 7), range(1, 7)},
      // A damaged key far below its mode's offset opens nothing, however far below it lies.
      {"night at the lowest integer", "UnlockedLevelnight", INT_MIN, "levelBtnPanelnight", {1}, {}},
      {"rain at the lowest integer", "UnlockedLevelrain", INT_MIN, "levelBtnPanelrain", {1}, {}},
      {"day at the lowest integer", "UnlockedLevel", INT_MIN, "levelBtnPanelday", {1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets an empty store, so a key from the case before cannot open buttons in this
    // one.
    restart();
    // Written before the boot, because the menu sets up its buttons from the keys as it starts.
    if (c.key) prefs().setInt(c.key, c.value);
    bootToMenu();
    engine::GameObject& panel = obj(c.panel);
    EXPECT_EQ(panel.childCount(), std::string(c.panel) == "levelBtnPanelday" ? 100u : 40u);
    Buttons b = readPanel(panel);
    EXPECT_EQ(b.open, c.open);
    EXPECT_EQ(b.green, c.green);
    // The logged number is the day key's value whichever panel is under test, hence 0 for the
    // night, snow and rain cases and for those without a key.
    EXPECT_TRUE(E().log().contains("level man menue unlocker" +
                                   std::to_string(std::string(c.key ? c.key : "") == "UnlockedLevel" ? c.value : 0)));
  }
}

TEST_F(MenuTest, FirstStartLabelsButtonsOwnsPaintAndTyreOneAndShowsTheBanner) {
  bootToMenu();
  EXPECT_EQ(obj("levelBtnPanelday/1/Text").get<engine::Text>()->text, "1");
  EXPECT_EQ(obj("levelBtnPanelday/100/Text").get<engine::Text>()->text, "100");
  EXPECT_EQ(obj("levelBtnPanelrain/40/Text").get<engine::Text>()->text, "40");
  // Paint 1 and tyre 1 are granted by the first start itself, as nothing was stored before; their
  // locks go while the neighbouring ones stay.
  EXPECT_EQ(prefs().getInt("C1"), 1);
  EXPECT_EQ(prefs().getInt("T1"), 1);
  EXPECT_FALSE(obj("C_Lock1").activeSelf());
  EXPECT_FALSE(obj("T_Lock1").activeSelf());
  EXPECT_TRUE(obj("C_Lock0").activeSelf());
  EXPECT_TRUE(obj("T_Lock2").activeSelf());
  EXPECT_FALSE(active("LargeAds"));
  EXPECT_TRUE(bannerShown(Kind::AnchoredAdaptive));
  EXPECT_TRUE(frontend::Menu::Orbit);
  EXPECT_TRUE(active("City"));
  EXPECT_TRUE(active("Car"));
  EXPECT_TRUE(active("Nightlockbtn"));
}

// Effectui1, 2 and 3 go with night, snow and rain, so owning snow removes Effectui2 and leaves the
// night highlight on.
TEST_F(MenuTest, OwnedModesLoseTheirLockAtStart) {
  prefs().setInt("SnowModeOn", 1);
  bootToMenu();
  EXPECT_TRUE(active("Nightlockbtn"));
  EXPECT_FALSE(active("Snowlockbtn"));
  EXPECT_FALSE(active("Effectui2"));
  EXPECT_TRUE(active("Effectui1"));
}

// Each case starts from a fresh store with a set amount of cash and presses the real buy button.
// It then checks the stored values and what is on screen, so a purchase that pays without
// unlocking, or unlocks without paying, fails.
TEST_F(MenuTest, BuyingAModeTakesItsPriceOrShowsItsShortCashPanel) {
  struct Case {
    const char* lock;
    const char* op;
    const char* ownedKey;
    int cash;
    bool bought;
    int cashAfter;
    int panel;   // short-cash panel of the mode
    int effect;  // its highlight
  };
  // The amounts fix the prices from both sides: night is bought at 10000 and refused at 9999, snow
  // is refused at 30000 and bought at 35000 with nothing left, and rain takes 25000 out of 30000.
  // Cash equal to the price is enough.
  const Case cases[] = {
      {"Nightlockbtn", "BuyNightmode", "NightModeOn", 10000, true, 0, 0, 1},
      {"Nightlockbtn", "BuyNightmode", "NightModeOn", 9999, false, 9999, 0, 1},
      {"Snowlockbtn", "BuySnowtmode", "SnowModeOn", 30000, false, 30000, 1, 2},
      {"Rainlockbtn", "BuyRainmode", "RainModeOn", 30000, true, 5000, 2, 3},
      {"Snowlockbtn", "BuySnowtmode", "SnowModeOn", 35000, true, 0, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " with " + std::to_string(c.cash));
    restart();
    prefs().setInt("Cash", c.cash);
    bootToMenu();
    tap(std::string(c.lock) + "/" + c.op);
    EXPECT_EQ(prefs().getInt(c.ownedKey), c.bought ? 1 : 0);
    EXPECT_EQ(prefs().getInt("Cash"), c.cashAfter);
    EXPECT_EQ(active(c.lock), !c.bought);
    std::string panel = "EnoughCashPanel" + std::to_string(c.panel);
    EXPECT_EQ(active(panel), !c.bought);
    if (c.bought) {
      // After a purchase exactly one of the four highlights may be on, that of the mode just
      // bought.
      for (int i = 0; i < 4; ++i) EXPECT_EQ(active("Effectui" + std::to_string(i)), i == c.effect) << i;
      EXPECT_EQ(obj("Totalcash0").get<engine::Text>()->text, std::to_string(c.cashAfter));
      EXPECT_EQ(obj("buysound").get<engine::AudioSource>()->playCount(), 1);
    } else {
      EXPECT_TRUE(active("Effectui0"));
    }
  }
}

// A store whose writes to one key fail inside a group, so the group is lost whole.
class FailingKeyPrefs : public engine::MemoryPrefs {
 public:
  explicit FailingKeyPrefs(std::string key) : key_(std::move(key)) {}
  // Refuses the chosen key only while a group is open. The test's own setup writes, made outside a
  // group, therefore go through even when that key is the failing one.
  bool setInt(std::string_view key, int value) override {
    if (inGroup_ && key == key_) {
      failed_ = true;
      return false;
    }
    return MemoryPrefs::setInt(key, value);
  }
  // Notes the old values, runs the body and, if a write was refused, puts them back and returns
  // false. Writes that succeeded before or after the refused one are undone as well, so the caller
  // sees all or nothing.
  bool transaction(const std::function<void()>& body) override {
    failed_ = false;
    inGroup_ = true;
    std::map<std::string, int> before;
    // Just these four keys are restored, so a test of a purchase that writes another key has to
    // add it here. A key that was absent comes back as a stored 0, which getInt reads the same.
    for (const char* k : {"Cash", "NightModeOn", "C0", "T0"}) before[k] = getInt(k);
    body();
    inGroup_ = false;
    if (!failed_) return true;
    for (auto& [k, v] : before) MemoryPrefs::setInt(k, v);
    return false;
  }

 private:
  std::string key_;
  bool failed_ = false;
  bool inGroup_ = false;
};

// Each of the purchase's two writes is made to fail in turn, so the outcome does not depend on
// which comes first. The cash of 12000 covers the price of 10000, so a refusal for lack of money
// cannot pass for a failed save.
TEST_F(MenuTest, APurchaseThatCannotBeSavedChangesNothing) {
  for (const char* failing : {"Cash", "NightModeOn"}) {
    SCOPED_TRACE(failing);
    restart();
    // The store is replaced after the restart, which brings its own, and before the boot, so the
    // menu runs on this one from its first read.
    E().setPrefs(std::make_unique<FailingKeyPrefs>(failing));
    prefs().setInt("Cash", 12000);
    bootToMenu();
    tap("Nightlockbtn/BuyNightmode");
    EXPECT_EQ(prefs().getInt("Cash"), 12000);
    EXPECT_EQ(prefs().getInt("NightModeOn"), 0);
    EXPECT_TRUE(active("Nightlockbtn"));
    EXPECT_TRUE(E().log().contains("was not saved"));
  }
}

TEST_F(MenuTest, MenuToGarageToLevelsToLevelStartWithOverlaysAndAdvertsInOrder) {
  // 186 is the index of rain button 7, the last one open, and that button is tapped further down.
  prefs().setInt("UnlockedLevelrain", 186);
  prefs().setInt("RainModeOn", 1);
  bootToMenu();
  size_t mark = markLog();
  tap("Play4");
  EXPECT_EQ(prefs().getInt("type"), 4);
  EXPECT_TRUE(active("LoadingPanel"));
  EXPECT_TRUE(active("CarSelectionPanel"));
  EXPECT_FALSE(active("Menupanel"));
  // activeSelf() reads the object's own flag: the panel is already chosen here, though the level
  // selection that shows it is not open yet.
  EXPECT_TRUE(obj("levelBtnPanelrain").activeSelf());
  EXPECT_FALSE(obj("Effectui3").activeSelf());
  EXPECT_TRUE(obj("Effectui0").activeSelf());
  // The checks at 0.9 and 1.1 seconds put the rectangle at about 1 s; those at 2.9 and 3.1 put the
  // overlay's end at about 3 s, after the rectangle's two seconds.
  run(0.9);
  EXPECT_FALSE(bannerShown(Kind::MediumRectangle));
  run(0.2);
  EXPECT_TRUE(bannerShown(Kind::MediumRectangle));
  EXPECT_TRUE(active("LoadingPanel"));
  run(1.8);  // the rectangle stays its full 2 s
  EXPECT_TRUE(bannerShown(Kind::MediumRectangle));
  EXPECT_TRUE(active("LoadingPanel"));
  run(0.2);
  EXPECT_FALSE(active("LoadingPanel"));
  EXPECT_FALSE(bannerShown(Kind::MediumRectangle));
  EXPECT_TRUE(bannerShown(Kind::AnchoredAdaptive));
  // The whole list is compared, so an extra or repeated request fails as well as a wrong order.
  EXPECT_EQ(adRequestsSince(mark), (std::vector<std::string>{"banner hide adaptive", "banner show rectangle",
                                                             "banner hide rectangle", "banner show adaptive"}));

  // A new mark starts the list again, so the second overlay must make the same four requests by
  // itself.
  mark = markLog();
  tap("CarSelectionPanel/Play2");
  EXPECT_TRUE(active("Levelpanel"));
  EXPECT_TRUE(active("levelBtnPanelrain"));
  EXPECT_FALSE(active("levelBtnPanelday"));
  EXPECT_TRUE(active("LoadingPanel"));
  run(3.1);
  EXPECT_FALSE(active("LoadingPanel"));
  EXPECT_EQ(adRequestsSince(mark), (std::vector<std::string>{"banner hide adaptive", "banner show rectangle",
                                                             "banner hide rectangle", "banner show adaptive"}));

  mark = markLog();
  tap("levelBtnPanelrain/7");
  // Button 7 of rain is 7 + 179 = 186.
  EXPECT_EQ(prefs().getInt("level"), 186);
  EXPECT_FALSE(frontend::Menu::Orbit);
  EXPECT_TRUE(active("LoadingPanel"));
  EXPECT_FALSE(active("Levelpanel"));
  EXPECT_FALSE(obj("levelBtnPanelrain").activeSelf());
  // Nothing at 0.4 seconds and an interstitial by 0.6: the level start waits about half a second
  // before it asks.
  run(0.4);
  EXPECT_EQ(sdk().fullScreen().kind, engine::adsdk::FullScreenKind::None);
  run(0.2);
  EXPECT_EQ(sdk().fullScreen().kind, engine::adsdk::FullScreenKind::Interstitial);
  EXPECT_TRUE(E().paused());
  // The game stays paused while the advert is open, so the rest of the level start can go on only
  // after this close. The two frames let the close take effect before time is measured again.
  sdk().closeFullScreen();
  frames(2);
  // The second wait is measured from the close: no rectangle after 0.4 seconds, but one after 0.1
  // more.
  run(0.4);
  EXPECT_FALSE(bannerShown(Kind::MediumRectangle));
  run(0.1);
  EXPECT_TRUE(bannerShown(Kind::MediumRectangle));
  EXPECT_FALSE(active("panelGamePlay"));
  run(1.9);  // the rectangle's 2 s are not over yet
  EXPECT_FALSE(active("panelGamePlay"));
  EXPECT_TRUE(active("LoadingPanel"));
  run(0.1);
  EXPECT_FALSE(active("LoadingPanel"));
  EXPECT_TRUE(active("panelGamePlay"));
  EXPECT_TRUE(active("Player"));
  EXPECT_FALSE(active("Garage"));
  EXPECT_TRUE(active("Tutorial"));
  EXPECT_EQ(prefs().getInt("Tutorial"), 1);
  EXPECT_TRUE(bannerShown(Kind::Standard));
  EXPECT_FALSE(bannerShown(Kind::MediumRectangle));
  EXPECT_FALSE(bannerShown(Kind::AnchoredAdaptive));
  auto seq = adRequestsSince(mark);
  // Five entries keep the first three and the last two from overlapping, and make the indexing
  // below valid. What lies between them is left open.
  ASSERT_GE(seq.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(seq.begin(), seq.begin() + 3),
            (std::vector<std::string>{"banner hide adaptive", "interstitial show", "banner show rectangle"}));
  EXPECT_EQ(seq.back(), "banner show standard");
  EXPECT_EQ(seq[seq.size() - 2], "banner hide rectangle");
}

TEST_F(MenuTest, AModeOutsideOneToFourOpensNoButtonPanelButTheOverlaysRun) {
  bootToMenu();
  // One value below the four modes and one above; both are stored as given, though no button panel
  // belongs to them.
  for (int type : {0, 5}) {
    SCOPED_TRACE(type);
    menu().Play(type);
    EXPECT_EQ(prefs().getInt("type"), type);
    EXPECT_TRUE(active("CarSelectionPanel"));
    EXPECT_TRUE(active("LoadingPanel"));
    // With no matching mode no highlight is switched off, so all four keep their own flag.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(obj("Effectui" + std::to_string(i)).activeSelf()) << i;
    run(3.1);
    EXPECT_FALSE(active("LoadingPanel"));
    menu().Play2();
    EXPECT_TRUE(active("Levelpanel"));
    EXPECT_TRUE(active("LoadingPanel"));
    for (const char* p : {"levelBtnPanelday", "levelBtnPanelnight", "levelBtnPanelsnow", "levelBtnPanelrain"})
      EXPECT_FALSE(obj(p).activeSelf()) << p;
    run(3.1);
    EXPECT_FALSE(active("LoadingPanel"));
    // Two steps, from the levels to the garage and on to the menu, so the next type starts where
    // this one did.
    menu().Back();
    menu().Back();
  }
}

TEST_F(MenuTest, LevelButtonNumberBecomesTheGlobalIndex) {
  struct Case {
    int type;
    const char* button;
    int want;  // -1: "level" unchanged
  };
  // The stored mode picks the offset: day button b gives b - 1, night b + 99, snow b + 139 and
  // rain b + 179. So the modes fill 0 to 99, 100 to 139, 140 to 179 and 180 to 219 without gaps.
  // Types 0 and 9 have no offset and leave the stored level alone.
  const Case cases[] = {{1, "levelBtnPanelday/7", 6},     {4, "levelBtnPanelrain/7", 186},
                        {2, "levelBtnPanelnight/1", 100}, {3, "levelBtnPanelsnow/40", 179},
                        {1, "levelBtnPanelday/100", 99},  {0, "levelBtnPanelday/3", -1},
                        {9, "levelBtnPanelrain/2", -1}};
  bootToMenu();
  auto* ui = E().system<engine::UiSystem>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // 42 is none of the expected results, so a level start that wrote nothing cannot look right by
    // chance.
    prefs().setInt("level", 42);
    prefs().setInt("type", c.type);
    // The level comes from the selected button, not from the argument; the 123 passed below
    // matches no expected value, so using it would show up.
    ui->setSelectedGameObject(&obj(c.button));
    E().time().timeScale = 0.0f;  // as a paused level leaves it; the level start's waits need it at 1
    menu().LevelPLay(123);
    EXPECT_EQ(prefs().getInt("level"), c.want < 0 ? 42 : c.want);
    EXPECT_TRUE(active("LoadingPanel"));  // the overlay runs for any type
    EXPECT_FLOAT_EQ(E().time().timeScale, 1.0f);
  }
}

TEST_F(MenuTest, LevelPLayWithoutALevelButtonSelectedStartsNothing) {
  bootToMenu();
  prefs().setInt("type", 1);
  prefs().setInt("level", 5);
  auto* ui = E().system<engine::UiSystem>();
  // The cast gives both entries the same pointer type, which a braced list in a range loop needs.
  // The second entry is a real button, but not a level button.
  for (engine::GameObject* sel : {static_cast<engine::GameObject*>(nullptr), &obj("Play1")}) {
    ui->setSelectedGameObject(sel);
    menu().LevelPLay(0);
    EXPECT_EQ(prefs().getInt("level"), 5);
    EXPECT_FALSE(active("LoadingPanel"));
  }
}

// A refused label must leave the level, the overlay and the camera flag as they were and log its
// reason, so a half-done start fails. An accepted one hides nothing behind the warning column: it
// is null there.
TEST_F(MenuTest, LevelPLayRefusesALabelThatNamesNoButtonOfTheMode) {
  // Fragments of the two warnings: one for a number outside the mode's buttons, the other for a
  // label that is no whole number. "7a" belongs to the second and must not be read as 7, while "0"
  // and "-3" are numbers and belong to the first.
  constexpr const char* kOutOfMode = "is not a level of mode";
  constexpr const char* kNoNumber = "carries no level number";
  struct Case {
    int type;
    const char* button;
    const char* label;    // nullptr: the button's own number
    const char* warning;  // nullptr: the level starts
    int want;             // "level" afterwards
  };
  // The label 2147483647 is the largest 32-bit int, so adding rain's 179 to it would overflow; the
  // refusal has to come from the range check.
  const Case cases[] = {
      {2, "levelBtnPanelday/41", nullptr, kOutOfMode, 5},  // 41 + 99 would be snow's first level
      {4, "levelBtnPanelday/60", nullptr, kOutOfMode, 5},  // 60 + 179 is past the last layout
      {1, "levelBtnPanelday/7", "0", kOutOfMode, 5},       {1, "levelBtnPanelday/7", "-3", kOutOfMode, 5},
      {3, "levelBtnPanelday/7", "41", kOutOfMode, 5},      {4, "levelBtnPanelday/7", "2147483647", kOutOfMode, 5},
      {1, "levelBtnPanelday/7", "7a", kNoNumber, 5},       {1, "levelBtnPanelday/7", "", kNoNumber, 5},
      {3, "levelBtnPanelday/7", "40", nullptr, 179},        // the last button of a mode still starts
      {0, "levelBtnPanelday/7", "2147483647", nullptr, 5},  // no mode: the overlay runs, "level" stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " labelled " + (c.label ? c.label : "as built") + ", type " +
                 std::to_string(c.type));
    restart();
    bootToMenu();
    prefs().setInt("type", c.type);
    prefs().setInt("level", 5);
    // Changed after the boot, because the menu writes the buttons' numbers as it starts and would
    // replace an earlier change.
    if (c.label) obj(std::string(c.button) + "/Text").get<engine::Text>()->text = c.label;
    E().system<engine::UiSystem>()->setSelectedGameObject(&obj(c.button));
    menu().LevelPLay(0);
    const bool starts = c.warning == nullptr;
    EXPECT_EQ(prefs().getInt("level"), c.want);
    EXPECT_EQ(active("LoadingPanel"), starts);
    // The garage camera's flag goes off only when a level really starts.
    EXPECT_EQ(frontend::Menu::Orbit, !starts);
    if (c.warning) {
      EXPECT_TRUE(E().log().contains(c.warning));
    }
  }
}

TEST_F(MenuTest, TheTutorialShowsAtTheFirstLevelStartOnly) {
  prefs().setInt("Tutorial", 1);
  bootToMenu();
  // Switched on by hand, so the check at the end proves that the level start turns it off, not
  // just that it was never on.
  obj("Tutorial").setActive(true);
  prefs().setInt("type", 1);
  E().system<engine::UiSystem>()->setSelectedGameObject(&obj("levelBtnPanelday/1"));
  menu().LevelPLay(0);
  // An interstitial pauses the game, so one is closed on each pass to let the waits run on. The
  // limit of 400 frames ends the loop if the overlay never leaves, and the checks below then fail
  // instead of the test hanging.
  for (int i = 0; i < 400 && active("LoadingPanel"); ++i) {
    sdk().closeFullScreen();
    frames(1);
  }
  EXPECT_TRUE(active("panelGamePlay"));
  EXPECT_FALSE(active("Tutorial"));
  EXPECT_EQ(prefs().getInt("Tutorial"), 1);
}

TEST_F(MenuTest, BackStepsFromLevelsToGarageToMenu) {
  bootToMenu();
  menu().Back();  // on the main menu: nothing
  EXPECT_TRUE(active("Menupanel"));
  // The mode is stored directly, so Play2 can open the levels without a visit to the garage first;
  // Back must still lead through the garage.
  prefs().setInt("type", 2);
  menu().Play2();
  run(3.1);
  ASSERT_TRUE(active("levelBtnPanelnight"));
  tap("Levelpanel/Back");
  EXPECT_TRUE(active("CarSelectionPanel"));
  EXPECT_FALSE(active("Levelpanel"));
  // The panel's own flag has to go off too; being hidden by its closed parent would not be enough,
  // as it would return with the next level selection.
  EXPECT_FALSE(obj("levelBtnPanelnight").activeSelf());
  EXPECT_FALSE(active("Menupanel"));
  tap("CarSelectionPanel/Back");
  EXPECT_TRUE(active("Menupanel"));
  EXPECT_FALSE(active("CarSelectionPanel"));
}

// Day, Back, Night, on to the levels: the day panel chosen first must not stay on under the
// night panel, where a tap between two night buttons would press a day button and start a
// night level that is still locked.
TEST_F(MenuTest, AModeChosenAfterAnotherShowsOnlyItsOwnButtonPanel) {
  prefs().setInt("NightModeOn", 1);
  prefs().setInt("UnlockedLevel", 30);  // the day buttons under the night panel are open
  bootToMenu();
  tap("Play1");
  run(3.1);
  tap("CarSelectionPanel/Back");
  ASSERT_TRUE(active("Menupanel"));
  // The full path matters: the garage has a button named Play2 as well, and that one leads on to
  // the levels.
  tap("Menupanel/Play2");
  run(3.1);
  tap("CarSelectionPanel/Play2");
  run(3.1);
  EXPECT_TRUE(active("levelBtnPanelnight"));
  for (const char* other : {"levelBtnPanelday", "levelBtnPanelsnow", "levelBtnPanelrain"})
    EXPECT_FALSE(obj(other).activeSelf()) << other;

  engine::Vec2 one = obj("levelBtnPanelnight/1").get<engine::RectTransform>()->screenCenter();
  engine::Vec2 two = obj("levelBtnPanelnight/2").get<engine::RectTransform>()->screenCenter();
  // The midpoint between two neighbouring night buttons lies in the gap between them, where a
  // press could reach a panel underneath.
  engine::Vec2 gap = (one + two) * 0.5f;
  engine::GameObject* under = E().system<engine::UiSystem>()->handlerAt(gap);
  EXPECT_TRUE(under == nullptr || under->parent() != &obj("levelBtnPanelday"))
      << "a day button lies between night buttons 1 and 2: " << (under ? under->name() : "");
  const int levelBefore = prefs().getInt("level");
  // Down and Up are given a frame each, so the interface handles them as a real press and release
  // at that point, besides the lookup above.
  E().input().push(engine::PointerEvent::Type::Down, 1, gap);
  frames(1);
  E().input().push(engine::PointerEvent::Type::Up, 1, gap);
  frames(1);
  EXPECT_EQ(prefs().getInt("level"), levelBefore);
  EXPECT_FALSE(active("LoadingPanel"));
  EXPECT_TRUE(active("levelBtnPanelnight"));
}

// The unlock keys are read each time the level selection is shown, not only at menu start.
TEST_F(MenuTest, TheLevelSelectionRefreshesTheButtonsFromTheKeysAsTheyAreNow) {
  bootToMenu();
  prefs().setInt("type", 1);
  menu().Play2();
  run(3.1);
  // With no key stored just button 1 is open, so button 3 can become open later only through the
  // new key.
  ASSERT_FALSE(obj("levelBtnPanelday/3").get<engine::Button>()->interactable);
  tap("Levelpanel/Back");
  // Progress made since the menu started (a completion, a skip): the next showing has it.
  prefs().setInt("UnlockedLevel", 2);
  tap("CarSelectionPanel/Play2");
  run(3.1);
  Buttons day = readPanel(obj("levelBtnPanelday"));
  EXPECT_EQ(day.open, range(1, 3));
  EXPECT_EQ(day.green, range(1, 3));
}

TEST_F(MenuTest, TheLargeAdvertShowsOnceTheFirstNextHasHappened) {
  prefs().setInt("1st_TimeAds", 1);
  bootToMenu();
  EXPECT_TRUE(active("LargeAds"));
  EXPECT_EQ(prefs().getInt("Adspacage"), 1);
  // The large advert and the adaptive banner take turns: the banner comes up when the advert is
  // closed.
  EXPECT_FALSE(bannerShown(Kind::AnchoredAdaptive));
  tap("LargeAds/closeLargeAd");
  EXPECT_FALSE(active("LargeAds"));
  EXPECT_TRUE(bannerShown(Kind::AnchoredAdaptive));
}

TEST_F(MenuTest, TheLargeAdvertComesOncePerLaunchFromTheLaunchAfterTheFirstNext) {
  const testsupport::TempDir tmp("carpark-largeads");
  const auto& dir = tmp.path();
  // The stored keys now outlive a restart, which the tests that expect an empty store each time do
  // not want.
  useDataDir(dir);
  struct Launch {
    bool nextPressed;  // the level controller's first Next, during this launch
    bool shown;
  };
  // In the second launch the key is written after the menu has started, so that launch still shows
  // nothing; the third reads it at boot and shows the advert. The fourth proves that it returns
  // with each later launch.
  const Launch launches[] = {{false, false}, {true, false}, {false, true}, {false, true}};
  for (const Launch& l : launches) {
    restart();
    bootToMenu();
    EXPECT_EQ(active("LargeAds"), l.shown);
    EXPECT_EQ(bannerShown(Kind::AnchoredAdaptive), !l.shown);
    if (l.shown) {
      EXPECT_EQ(prefs().getInt("Adspacage"), 1);
      menu().closeLargeAd();
    }
    if (l.nextPressed) prefs().setInt("1st_TimeAds", 1);
    // Going to the garage and back within the launch does not bring it back.
    menu().Play(1);
    // The garage overlay is left to finish first, so Back is pressed on a settled screen.
    run(3.1);
    menu().Back();
    EXPECT_FALSE(active("LargeAds"));
  }
  // Ends the last launch while its data directory still exists, since tmp is destroyed when the
  // test returns.
  restart();
}

}  // namespace
}  // namespace fetest

namespace fetest {
namespace {

// The best stars stand on each level button and the stored mode's total over the selection; a
// damaged value shows no stars rather than a wrong count.
TEST_F(MenuTest, LevelButtonsShowTheirBestStarsAndTheModeItsTotal) {
  // The number in a stars key is the index across all modes: stars0 is day button 1, and stars104
  // is night button 5, as 5 + 99 = 104.
  prefs().setInt("stars0", 3);
  prefs().setInt("stars1", 1);
  prefs().setInt("stars2", 7);  // out of range: none
  prefs().setInt("stars104", 2);
  // Stored before the boot, because the total is already worked out for the stored mode at the
  // menu's start.
  prefs().setInt(level::keys::Type, 1);
  bootToMenu();
  auto starsOf = [&](const std::string& panel, int button) {
    return obj(panel + "/" + std::to_string(button) + "/Stars").get<engine::Text>()->text;
  };
  EXPECT_EQ(starsOf("levelBtnPanelday", 1), "\u2605\u2605\u2605");
  // Filled stars are followed by hollow ones up to three. A level without a stored count, like one
  // with a damaged count, shows an empty text and not three hollow stars.
  EXPECT_EQ(starsOf("levelBtnPanelday", 2), "\u2605\u2606\u2606");
  EXPECT_EQ(starsOf("levelBtnPanelday", 3), "");
  EXPECT_EQ(starsOf("levelBtnPanelday", 4), "");
  EXPECT_EQ(starsOf("levelBtnPanelnight", 5), "\u2605\u2605\u2606");
  // The number stays the button's first child.
  EXPECT_EQ(obj("levelBtnPanelday/1").child(0)->get<engine::Text>()->text, "1");
  // 3 + 1 = 4, as the damaged 7 adds nothing and the night stars are left out, of 100 buttons
  // times 3.
  EXPECT_EQ(obj("Levelpanel/StarTotal").get<engine::Text>()->text, "\u2605 4 / 300");
  // A completion elsewhere shows on the next visit to the selection.
  prefs().setInt(level::keys::Type, 2);
  // 139 is night button 40, the mode's last. The new total is 2 + 3 = 5 of 40 times 3.
  prefs().setInt("stars139", 3);
  menu().Play2();
  EXPECT_EQ(obj("Levelpanel/StarTotal").get<engine::Text>()->text, "\u2605 5 / 120");
  EXPECT_EQ(starsOf("levelBtnPanelnight", 40), "\u2605\u2605\u2605");
}

}  // namespace
}  // namespace fetest
