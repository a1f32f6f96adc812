// The garage shop: previews, tab changes, purchases with cash and by advert, free cash, and the
// shared materials.
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/garageOrbit.h"
#include "tests/frontend/GameFixture.h"

namespace fetest {
namespace {

// Holds copies of the colour and the texture names, not pointers to the materials, so a Look taken
// before a change can be compared with one taken after it.
struct Look {
  engine::Color body;
  std::string bodyTexture, tyreTexture;  // "" for none
};

class Garage : public Game {
 protected:
  void SetUp() override { Game::SetUp(); }
  // Cash is stored before the boot so that the menu starts with it. The 3.1 s after Play1 are 186
  // frames, by which time the car selection panel has to be open.
  void toGarage(int cash = 0) {
    prefs().setInt("Cash", cash);
    bootToMenu();
    tap("Play1");
    run(3.1);
    ASSERT_TRUE(active("CarSelectionPanel"));
  }
  // Reads the menu's own materials, which the cars on show share. A missing texture becomes an
  // empty name, so a plain colour can be told from a paint.
  Look look() {
    auto& m = menu();
    return {m.CarBody->color, m.CarBody->mainTexture ? m.CarBody->mainTexture->name : "",
            m.CarTire->mainTexture ? m.CarTire->mainTexture->name : ""};
  }
  std::string price() { return obj("Body_C_Price").get<engine::Text>()->text; }
  // BuyButton, SelectButton, prizebutton
  std::array<bool, 3> buttons() { return {active("BuyButton"), active("SelectButton"), active("prizebutton")}; }
  engine::Color colorOf(const std::string& path) { return obj(path).get<engine::Image>()->color; }
};

// Cash and advert are offered together, and Select only when neither is; the two arrays are exact
// opposites.
constexpr std::array<bool, 3> kForSale{true, false, true};
constexpr std::array<bool, 3> kSelect{false, true, false};

TEST_F(Garage, PreviewShowsPriceAndButtonsByOwnership) {
  toGarage();
  tap("BodyColorclick3");
  EXPECT_EQ(menu().ic, 3);
  // Previewing a paint changes two things on the material: the texture becomes the paint's and the
  // body colour becomes white. Picking a plain colour clears the texture again.
  EXPECT_EQ(look().body, engine::Color::white());
  EXPECT_EQ(look().bodyTexture, "Paint3");
  EXPECT_EQ(price(), "Price: 3500");
  EXPECT_EQ(buttons(), kForSale);
  tap("BodyColorclick1");  // owned from the first start
  // An owned item keeps the "Price: " prefix with no number after it. This differs from the wholly
  // empty label that follows a purchase, so the two cannot be checked with the same string.
  EXPECT_EQ(price(), "Price: ");
  EXPECT_EQ(buttons(), kSelect);
  tap("Customize2");
  tap("TireColorclick5");
  EXPECT_EQ(menu().tc, 5);
  EXPECT_EQ(look().tyreTexture, "Tyre5");
  EXPECT_EQ(price(), "Price: 3500");
  EXPECT_EQ(buttons(), kForSale);
}

TEST_F(Garage, ChangingTabTakesAnUnownedPreviewOffTheCar) {
  struct Case {
    const char* what;
    std::vector<std::string> taps;
    Look want;
  };
  const engine::Color red = {0.80f, 0.08f, 0.08f, 1};  // ColorBtn0, the fall-back colour
  const engine::Color blue = {0.10f, 0.30f, 0.80f, 1};
  // Each row gives the look after the last tap. Blue picked after unowned paint 3 is lost at the
  // next tab change, because paint 3 is still the remembered preview; blue picked after owned
  // paint 1 stays. Red with Tyre1 is also what the tyre rows show for the untouched body.
  const Case cases[] = {
      {"unowned paint", {"BodyColorclick3", "Customize2"}, {red, "", "Tyre1"}},
      {"unowned paint, then a plain colour",
       {"BodyColorclick3", "Customize1", "ColorBtn3", "Customize0"},
       {red, "", "Tyre1"}},
      {"owned paint stays", {"BodyColorclick1", "Customize2"}, {engine::Color::white(), "Paint1", "Tyre1"}},
      {"plain colour after an owned paint stays",
       {"BodyColorclick1", "Customize1", "ColorBtn3", "Customize2"},
       {blue, "", "Tyre1"}},
      {"unowned tyre", {"Customize2", "TireColorclick7", "Customize0"}, {red, "", "Tyre1"}},
      {"owned tyre stays", {"Customize2", "TireColorclick1", "Customize3"}, {red, "", "Tyre1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    toGarage();
    for (const std::string& t : c.taps) tap(t);
    Look l = look();
    EXPECT_EQ(l.body, c.want.body);
    EXPECT_EQ(l.bodyTexture, c.want.bodyTexture);
    EXPECT_EQ(l.tyreTexture, c.want.tyreTexture);
    // Whatever was previewed, the tab change leaves no item for sale on screen, so these two
    // checks are the same for every row.
    EXPECT_EQ(price(), "Price: ");
    EXPECT_EQ(buttons(), kSelect);
  }
}

TEST_F(Garage, FreeItemsApplyWithoutOwnership) {
  toGarage();
  tap("BodyColorclick3");
  tap("Customize1");
  tap("ColorBtn5");
  // Compared with the button's own image colour, so the test holds if the palette changes.
  EXPECT_EQ(look().body, colorOf("ColorBtn5"));
  EXPECT_EQ(look().bodyTexture, "");
  EXPECT_EQ(menu().ic, 3);  // a plain colour leaves the previewed paint as it was
  tap("Customize3");
  tap("BodyDecalbtn2");
  EXPECT_EQ(menu().CarDecal->mainTexture->name, "Decal2");
  // Paint 3 is still the remembered preview and still unowned, yet a decal needs no purchase, so
  // Select is offered.
  EXPECT_EQ(buttons(), kSelect);
}

TEST_F(Garage, BuyingWithCash) {
  struct Case {
    const char* what;
    std::vector<std::string> taps;
    int cash;
    const char* key;
    bool bought;
    int cashAfter;
  };
  // The rows pin prices at their edges: paint 0 costs 2000 and tyre 3 costs 2500, where the exact
  // sum is enough and one less is refused. Paint 10 costs 12000, leaving 8000 of 20000.
  const Case cases[] = {
      {"Buy before any preview buys paint 0", {}, 2000, "C0", true, 0},
      {"one short", {}, 1999, "C0", false, 1999},
      {"previewed paint", {"BodyColorclick10"}, 20000, "C10", true, 8000},
      {"previewed tyre", {"Customize2", "TireColorclick3"}, 2500, "T3", true, 0},
      {"tyre one short", {"Customize2", "TireColorclick3"}, 2499, "T3", false, 2499},
      {"the decal tab buys nothing", {"Customize3"}, 50000, "C0", false, 50000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    toGarage(c.cash);
    for (const std::string& t : c.taps) tap(t);
    // Called directly because the decal tab hides BuyButton, and tap() fails on a widget that is
    // not active.
    menu().Buy();
    frames(1);
    EXPECT_EQ(prefs().getInt(c.key), c.bought ? 1 : 0);
    EXPECT_EQ(prefs().getInt("Cash"), c.cashAfter);
    bool onPaintTab = menu().checkcustomize == 0, onTyreTab = menu().checkcustomize == 2;
    // The short-cash panel answers a refusal on the paint or tyre tab only. On the decal tab Buy
    // does nothing at all, so the panel stays closed there even though nothing was bought.
    EXPECT_EQ(active("EnoughCashPanel3"), !c.bought && (onPaintTab || onTyreTab));
    if (c.bought) {
      // The key's letter picks the badge's prefix and the rest of the key is its number: "C10"
      // gives "C_Lock10" and "T3" gives "T_Lock3".
      std::string badge = std::string(c.key[0] == 'C' ? "C_Lock" : "T_Lock") + (c.key + 1);
      EXPECT_FALSE(obj(badge).activeSelf());
      EXPECT_EQ(price(), "");
      EXPECT_EQ(buttons(), kSelect);
      EXPECT_EQ(obj("Totalcash0").get<engine::Text>()->text, std::to_string(c.cashAfter));
    }
    // These lines come from the paint branch alone: one text for a purchase, another for a
    // refusal, and "lockset" only when paint 0 is bought. restart() gives each case a new log, so
    // earlier rows cannot satisfy the checks.
    EXPECT_EQ(E().log().contains("unlock color fill"), c.bought && onPaintTab);
    EXPECT_EQ(E().log().contains("unlock color mmmmmm"), !c.bought && onPaintTab);
    EXPECT_EQ(E().log().contains("lockset"), std::string(c.key) == "C0" && c.bought);
  }
}

TEST_F(Garage, AnIndexPastTheItemsChangesNothing) {
  struct Case {
    const char* what;
    void (frontend::Menu::*op)(int);
    int index;
  };
  // Each list is tried one past its last index and at -1: paints and tyres end at 10, colours at 7
  // and decals at 4.
  const Case cases[] = {
      {"paint 11", &frontend::Menu::BodyColorclick, 11}, {"paint -1", &frontend::Menu::BodyColorclick, -1},
      {"tyre 11", &frontend::Menu::TireColorclick, 11},  {"tyre -1", &frontend::Menu::TireColorclick, -1},
      {"colour 8", &frontend::Menu::BodyColorbtn, 8},    {"colour -1", &frontend::Menu::BodyColorbtn, -1},
      {"decal 5", &frontend::Menu::BodyDecalbtn, 5},     {"decal -1", &frontend::Menu::BodyDecalbtn, -1},
  };
  // One boot serves all rows, since none of them may change anything; a row that did would also
  // upset the rows after it.
  toGarage(50000);
  tap("BodyColorclick3");  // a preview for sale on screen, so any change would show
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Look before = look();
    std::string decal = menu().CarDecal->mainTexture->name;
    (menu().*c.op)(c.index);
    EXPECT_EQ(look().body, before.body);
    EXPECT_EQ(look().bodyTexture, before.bodyTexture);
    EXPECT_EQ(look().tyreTexture, before.tyreTexture);
    EXPECT_EQ(menu().CarDecal->mainTexture->name, decal);
    EXPECT_EQ(menu().ic, 3);
    EXPECT_EQ(menu().tc, 0);
    EXPECT_EQ(price(), "Price: 3500");
    EXPECT_EQ(buttons(), kForSale);
  }
  // Buy still takes the paint last previewed.
  menu().Buy();
  EXPECT_EQ(prefs().getInt("C3"), 1);
  EXPECT_EQ(prefs().getInt("Cash"), 50000 - 3500);
}

// A store in memory whose writes to one key fail once armed; a group with a failed write is
// undone whole, as the SQLite store's transaction is.
class FailingKeyStore : public engine::MemoryPrefs {
 public:
  explicit FailingKeyStore(std::string key) : key_(std::move(key)) {}
  // Arm only after the garage is set up: toGarage() writes Cash through this same store, and with
  // "Cash" as the failing key that write would be lost.
  void arm() { armed_ = true; }
  // A refused write stores nothing and marks the whole group as failed. Other writes in a group
  // first note the value they replace, so the note has to come before the write.
  bool setInt(std::string_view key, int value) override {
    if (armed_ && key == key_) {
      failed_ = true;
      return false;
    }
    if (inGroup_) undo_.emplace_back(std::string(key), getInt(key));
    return MemoryPrefs::setInt(key, value);
  }
  bool transaction(const std::function<void()>& body) override {
    failed_ = false;
    inGroup_ = true;
    undo_.clear();
    body();
    inGroup_ = false;
    if (!failed_) return true;
    // Undoing in reverse order matters when a key is written twice: 9000 to 5500 to 5000 notes
    // 9000 and then 5500, and replaying backwards ends at 9000. The base class's setInt is called
    // so that the undo is neither refused nor noted again. A key that was unset is put back as 0.
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) MemoryPrefs::setInt(it->first, it->second);
    return false;
  }

 private:
  std::string key_;
  // failed_ and undo_ describe the current group and are cleared when the next one starts; armed_
  // stays set once arm() is called.
  bool armed_ = false, failed_ = false, inGroup_ = false;
  std::vector<std::pair<std::string, int>> undo_;
};

TEST_F(Garage, AnUnlockThatCannotBeSavedChangesNothing) {
  struct Case {
    const char* what;
    const char* failingKey;
    std::vector<std::string> taps;
    bool advert;  // unlocked by the advert reward, else bought with cash
    const char* key;
    const char* badge;
  };
  // A cash purchase writes both the debit and the ownership, so each is made to fail in turn, and
  // neither may survive alone. An advert unlock takes no cash, so only its ownership write can
  // fail.
  const Case cases[] = {
      {"paint, debit lost", "Cash", {"BodyColorclick3"}, false, "C3", "C_Lock3"},
      {"paint, ownership lost", "C3", {"BodyColorclick3"}, false, "C3", "C_Lock3"},
      {"tyre, debit lost", "Cash", {"Customize2", "TireColorclick4"}, false, "T4", "T_Lock4"},
      {"tyre, ownership lost", "T4", {"Customize2", "TireColorclick4"}, false, "T4", "T_Lock4"},
      {"paint by advert", "C3", {"BodyColorclick3"}, true, "C3", "C_Lock3"},
      {"tyre by advert", "T4", {"Customize2", "TireColorclick4"}, true, "T4", "T_Lock4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    auto store = std::make_unique<FailingKeyStore>(c.failingKey);
    // Taken before the store moves into the engine, which then owns it. The pointer is good until
    // the next restart() replaces that engine.
    FailingKeyStore* failing = store.get();
    E().setPrefs(std::move(store));
    toGarage(9000);
    for (const std::string& t : c.taps) tap(t);
    obj("EnoughCashPanel3").setActive(true);  // an advert unlock would close it
    failing->arm();
    if (c.advert)
      menu().BuyThroughAds();
    else
      menu().Buy();
    // With the debit lost, the ownership write has to be undone; with the ownership lost, the 3500
    // already taken for paint 3 has to come back.
    EXPECT_EQ(prefs().getInt(c.key), 0);
    EXPECT_EQ(prefs().getInt("Cash"), 9000);
    EXPECT_TRUE(obj(c.badge).activeSelf());
    EXPECT_EQ(buttons(), kForSale);
    EXPECT_NE(price(), "");
    // The test opened this panel itself, so finding it still open shows that the unlock stopped
    // before its closing steps, as do the silent buysound and the missing log line.
    EXPECT_TRUE(active("EnoughCashPanel3"));
    EXPECT_FALSE(E().log().contains("unlock color fill"));
    EXPECT_EQ(obj("buysound").get<engine::AudioSource>()->playCount(), 0);
  }
}

TEST_F(Garage, AdvertUnlockGivesThePreviewedItemForNoCash) {
  struct Case {
    const char* what;
    std::vector<std::string> taps;
    const char* key;
    const char* badge;
    bool logsFill;  // only the paint unlock writes "unlock color fill"
  };
  const Case cases[] = {
      {"paint", {"BodyColorclick3"}, "C3", "C_Lock3", true},
      {"tyre", {"Customize2", "TireColorclick4"}, "T4", "T_Lock4", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    toGarage(100);
    for (const std::string& t : c.taps) tap(t);
    // The outcome is chosen before the tap that shows the advert, so that this advert is the one
    // that earns.
    sdk().setNextReward(engine::adsdk::RewardOutcome::Earn);
    tap("prizebutton");
    obj("EnoughCashPanel3").setActive(true);  // the unlock closes the garage's short-cash panel
    EXPECT_EQ(sdk().fullScreen().kind, engine::adsdk::FullScreenKind::Rewarded);
    EXPECT_EQ(prefs().getInt(c.key), 0);         // nothing until the reward arrives
    for (int i = 0; i < 6 * 60; ++i) frames(1);  // the test advert earns its reward after 5 s
    sdk().closeFullScreen();
    frames(3);
    EXPECT_EQ(prefs().getInt(c.key), 1);
    EXPECT_EQ(prefs().getInt("Cash"), 100);
    EXPECT_FALSE(obj(c.badge).activeSelf());
    EXPECT_EQ(buttons(), kSelect);
    EXPECT_EQ(price(), "");
    EXPECT_FALSE(active("EnoughCashPanel3"));
    EXPECT_EQ(obj("buysound").get<engine::AudioSource>()->playCount(), 1);
    EXPECT_EQ(E().log().contains("unlock color fill"), c.logsFill);
  }
}

TEST_F(Garage, TheAdvertRewardTakesTheTabAndPreviewOfItsArrival) {
  toGarage(100);
  tap("BodyColorclick3");
  // The reward lands on the colour tab, then on the decal tab: neither unlocks anything.
  for (int tab : {1, 3}) {
    // Paint 3 stays the remembered preview across these tab changes, so only the open tab can be
    // what stops the unlock.
    menu().Customize(tab);
    menu().BuyThroughAds();
    EXPECT_EQ(prefs().getInt("C3"), 0) << tab;
    EXPECT_EQ(obj("buysound").get<engine::AudioSource>()->playCount(), 0) << tab;
  }
  // On the tyre tab it unlocks the tyre last previewed (none yet: tyre 0), not the paint.
  menu().Customize(2);
  // Calling the reward handler directly stands in for an advert that finishes while this tab is
  // open.
  menu().BuyThroughAds();
  EXPECT_EQ(prefs().getInt("T0"), 1);
  EXPECT_EQ(prefs().getInt("C3"), 0);
  EXPECT_FALSE(obj("T_Lock0").activeSelf());
  EXPECT_EQ(prefs().getInt("Cash"), 100);
}

TEST_F(Garage, AnAdvertClosedEarlyGivesNothing) {
  toGarage();
  tap("BodyColorclick3");
  tap("prizebutton");
  // 60 frames are one second, well short of the five the test advert needs to earn its reward.
  frames(60);
  sdk().closeFullScreen();
  frames(3);
  EXPECT_EQ(prefs().getInt("C3"), 0);
  EXPECT_TRUE(obj("C_Lock3").activeSelf());
}

TEST_F(Garage, FreeCashAddsFiveHundredAndClosesEveryShortCashPanel) {
  toGarage(0);
  // The garage's panel is number 3; the other three are opened too, to show that the reward closes
  // them all and not just the one in view.
  for (int i = 0; i < 4; ++i) obj("EnoughCashPanel" + std::to_string(i)).setActive(true);
  sdk().setNextReward(engine::adsdk::RewardOutcome::Earn);
  menu().FreeCash();
  for (int i = 0; i < 6 * 60; ++i) frames(1);
  sdk().closeFullScreen();
  frames(3);
  EXPECT_EQ(prefs().getInt("Cash"), 500);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(active("EnoughCashPanel" + std::to_string(i))) << i;
}

TEST_F(Garage, ThePlayersCarAndTheDisplayCarShareTheThreeMaterials) {
  toGarage();
  // Returns the material itself, so the comparisons below test for the same object, not for an
  // equal copy.
  auto rendererOf = [&](const std::string& path) { return obj(path).get<engine::MeshRenderer>()->material(); };
  EXPECT_EQ(rendererOf("Car/Body"), menu().CarBody);
  EXPECT_EQ(rendererOf("Car/on_sol"), menu().CarTire);
  EXPECT_EQ(rendererOf("Car/Decal"), menu().CarDecal);
  EXPECT_EQ(rendererOf("Player/on_sol"), menu().CarTire);
  std::vector<engine::MeshRenderer*> all;
  obj("Player").getAllInChildren(all);
  int painted = 0;
  // Each comparison adds 0 or 1. The test asks only that at least one of the player's renderers
  // uses the body material, not which one or how many.
  for (auto* r : all) painted += r->material() == menu().CarBody;
  EXPECT_GT(painted, 0);
  tap("BodyColorclick4");
  // The tap changes the shared material, so the display car shows the paint with no step of its
  // own.
  EXPECT_EQ(rendererOf("Car/Body")->mainTexture->name, "Paint4");
}

TEST_F(Garage, DraggingTheGarageTurnsTheCamera) {
  toGarage();
  auto& orbit = *E().liveInstance<frontend::garageOrbit>();
  engine::Vec2 at = obj("UI_Drag").get<engine::RectTransform>()->screenCenter() + engine::Vec2{200, 100};
  E().input().push(engine::PointerEvent::Type::Down, 1, at);
  frames(1);
  // A move of 30 to the right with no vertical part, so only the yaw should pick up speed.
  E().input().push(engine::PointerEvent::Type::Move, 1, at + engine::Vec2{30, 0});
  frames(1);
  // The drag set the yaw velocity to 120 x 30 x 0.02 = 72, then one frame's decay.
  EXPECT_NEAR(orbit.yawVelocity(), 72.0f * (1 - 2.0f / 60), 0.5f);
  E().input().push(engine::PointerEvent::Type::Up, 1, at + engine::Vec2{30, 0});
  frames(1);
}

}  // namespace
}  // namespace fetest
