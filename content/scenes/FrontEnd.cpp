#include "content/scenes/FrontEnd.h"

#include <string>
#include <string_view>

#include "content/Config.h"
#include "content/assets/Assets.h"
#include "content/kit/LockMark.h"
#include "content/kit/PriceTag.h"
#include "content/kit/Widgets.h"
#include "content/scenes/Garage.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "frontend/CheckInternt.h"
#include "frontend/Links.h"
#include "frontend/Menu.h"
#include "frontend/SettingsMenu.h"
#include "frontend/ShareMenu.h"
#include "frontend/UI_Drag.h"
#include "level/Lesson.h"
#include "level/Gamemanager.h"
#include "level/PrefKeys.h"

namespace content {

using namespace widgets;
using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

// The menus' top band is the adaptive banner's (90 px high across a 1280 px wide window): titles
// and the back buttons sit below it, so a banner never hides the way back.
constexpr float kBannerBand = 90.0f;

constexpr int kPaintPrice[frontend::Menu::kGarageItems] = {2000, 0,    3000, 3500, 4000, 5000,
                                                           6000, 7000, 8000, 9000, 12000};
constexpr int kTyrePrice[frontend::Menu::kGarageItems] = {1500, 0,    2000, 2500, 3000, 3500,
                                                          4000, 4500, 5000, 6000, 8000};
constexpr int kDecals = 5;

void buildMainMenu(GameObject& canvas, Assets& assets, frontend::Menu& menu, frontend::ShareMenu& share,
                   frontend::Links& links, FrontEnd& fe) {
  GameObject& p = panel(canvas, "Menupanel", {0, 0, 0, 0}, true);
  menu.Menupanel = &p;
  fe.menupanel = &p;
  label(p, "Title", "CAR PARKING", {0.5f, 1}, {0, -kBannerBand - 60}, {600, 80}, 60);
  fe.cashLabels.push_back(&cashBadge(p, "Cash", assets.texture("IconCoin"), {1, 1}, {-140, -kBannerBand - 35}));

  const char* modes[] = {"Day", "Night", "Snow", "Rain"};
  const int prices[] = {0, 10000, 35000, 25000};
  const char* lockNames[] = {nullptr, "Nightlockbtn", "Snowlockbtn", "Rainlockbtn"};
  const char* buyOps[] = {nullptr, "BuyNightmode", "BuySnowtmode", "BuyRainmode"};
  GameObject* locks[4] = {};
  for (int m = 0; m < 4; ++m) {
    Vec2 at{-450.0f + 300.0f * static_cast<float>(m), 20};
    auto& b = button(p, "Play" + std::to_string(m + 1), modes[m], {0.5f, 0.5f}, at, {260, 180}, kBlue, &menu, "Play",
                     m + 1, 34);
    // The highlight of the mode: a gold ring round the button, never catching the pointer (a wash
    // over the whole button turned its blue to a grey that read as an empty box).
    menu.Effectui.push_back(&frame(b.gameObject(), "Effectui" + std::to_string(m), kGold, {0.5f, 0.5f}, {0, 0},
                                   {284, 204}, 8));
    if (m == 0) continue;
    // The lock cover sits over the mode button and takes its presses; it is opaque, so the mode's
    // own caption never shows through, and says itself which mode it locks. Its buy button, with
    // the coin beside the price, unlocks.
    GameObject& lock = rect(p, lockNames[m], {0.5f, 0.5f}, at, {260, 180});
    lock.add<engine::Image>(kCover);
    icon(lock, "LockIcon", assets.texture("IconLock"), {0.5f, 0.5f}, {-70, 45}, 44, kGold);
    label(lock, "Locked", modes[m], {0.5f, 0.5f}, {25, 45}, {150, 44}, 30, engine::TextAnchor::MiddleLeft);
    auto& buy =
        button(lock, buyOps[m], std::to_string(prices[m]), {0.5f, 0.5f}, {0, -40}, {200, 60}, kGold, &menu, buyOps[m]);
    icon(buy.gameObject(), "Coin", assets.texture("IconCoin"), {0, 0.5f}, {28, 0}, 40);
    locks[m] = &lock;
  }
  menu.Nightlockbtn = locks[1];
  menu.Snowlockbtn = locks[2];
  menu.Rainlockbtn = locks[3];

  // The link row.
  struct LinkButton {
    const char* op;
    const char* caption;
    engine::Component* target;
  };
  const LinkButton row[] = {
      {"shareImage", "Share", &share},  {"yesRate", "Rate us", &menu}, {"yesMore", "More games", &menu},
      {"yesprivacy", "Privacy", &menu}, {"Exit", "Exit", &menu},
  };
  for (size_t i = 0; i < std::size(row); ++i) {
    Vec2 at{-400.0f + 200.0f * static_cast<float>(i), 150};
    button(p, row[i].op, row[i].caption, {0.5f, 0}, at, {185, 60}, kGrey, row[i].target, row[i].op, -1, 22);
  }
  // The maker's other games, each once in a row under its own title: the first from the menu,
  // the others from Links. The menu's own link to the second game is the featured game, apart.
  // In the gap between the two rows of buttons, touching neither.
  label(p, "OtherGames", "Our other games", {0.5f, 0}, {0, 105}, {400, 26}, 19);
  button(p, "GameLinkB", std::string("New: ") + kOtherGameTitles[1], {0, 0}, {125, 60}, {220, 60}, kGold, &menu,
         "GameLinkB", -1, 20);
  button(p, "GameLinkA", kOtherGameTitles[0], {0.5f, 0}, {-300, 60}, {185, 60}, kGreen, &menu, "GameLinkA", -1, 22);
  GameObject& strip = rect(p, "Links", {0.5f, 0}, {100, 60}, {600, 60});
  const char* gameOps[] = {"GameLinkB", "GameLinkC", "GameLinkD"};
  for (int i = 0; i < 3; ++i)
    button(strip, gameOps[i], kOtherGameTitles[i + 1], {0.5f, 0.5f}, {-200.0f + 200.0f * static_cast<float>(i), 0},
           {185, 60}, kGreen, &links, gameOps[i], -1, 22);

  // Where the adaptive banner shows; hides itself and every banner when there is no network.
  GameObject& banner = rect(p, "MenuBannerSpace", {0.5f, 1}, {0, -20}, {728, 40});
  banner.add<frontend::CheckInternt>();
}

// The badge over a garage item not owned yet: a padlock on a dark corner square.
GameObject& lockBadge(GameObject& item, const std::string& name, Assets& assets) {
  GameObject& badge = decoration(item, name, {0, 0, 0, 0.7f}, {1, 1}, {-17, -17}, {34, 34}).gameObject();
  icon(badge, "Icon", assets.texture("IconLock"), {0.5f, 0.5f}, {0, 0}, 26, kGold);
  return badge;
}

void buildLevelSelection(GameObject& canvas, Assets& assets, frontend::Menu& menu) {
  const std::shared_ptr<engine::Texture>& lockIcon = assets.texture("IconLock");
  GameObject& p = panel(canvas, "Levelpanel", {0.07f, 0.09f, 0.15f, 1}, false);
  menu.Levelpanel = &p;
  label(p, "Title", "SELECT LEVEL", {0.5f, 1}, {0, -kBannerBand - 35}, {600, 50}, 36);
  button(p, "Back", "Back", {0, 1}, {90, -kBannerBand - 35}, {150, 55}, kGrey, &menu, "Back");
  menu.StarTotal = &label(p, "StarTotal", "", {1, 1}, {-150, -kBannerBand - 35}, {240, 50}, 30);
  menu.StarTotal->color = kGold;

  struct PanelSpec {
    const char* name;
    int count, columns;
    Vec2 cell;
  };
  // The grid hangs from under the title row and is at most 480 units tall: a wide phone's canvas
  // is only some 650 units high, and a grid centred lower covered the title row there.
  const PanelSpec specs[] = {{"levelBtnPanelday", 100, 10, {110, 48}},
                             {"levelBtnPanelnight", 40, 8, {140, 96}},
                             {"levelBtnPanelsnow", 40, 8, {140, 96}},
                             {"levelBtnPanelrain", 40, 8, {140, 96}}};
  GameObject* panels[4] = {};
  for (int m = 0; m < 4; ++m) {
    const PanelSpec& s = specs[m];
    GameObject& bp = rect(p, s.name, {0.5f, 1}, {0, -kBannerBand - 70}, {1200, 480}, {0.5f, 1});
    bp.setActive(false);
    int rows = (s.count + s.columns - 1) / s.columns;
    for (int k = 0; k < s.count; ++k) {
      int col = k % s.columns, row = k / s.columns;
      Vec2 at{(static_cast<float>(col) - (s.columns - 1) * 0.5f) * s.cell.x,
              ((rows - 1) * 0.5f - static_cast<float>(row)) * s.cell.y};
      // Locked look; the first button of every panel can be pressed from the start.
      auto& b = button(bp, std::to_string(k + 1), "", {0.5f, 0.5f}, at, s.cell - Vec2{10, 10}, kLocked, &menu,
                       "LevelPLay", 0, 24);
      b.interactable = k == 0;
      auto& lock = b.gameObject().add<LockMark>();
      lock.button = &b;
      lock.mark = &icon(b.gameObject(), "Lock", lockIcon, {1, 1}, {-14, -14}, 20, Color{1, 1, 1, 0.55f}).gameObject();
      lock.mark->setActive(!b.interactable);
      // The best stars, under the number (the number stays the button's first child).
      const Vec2 size = s.cell - Vec2{10, 10};
      if (auto* number = b.gameObject().child(0)->get<engine::RectTransform>()) number->anchoredPosition.y = 6;
      engine::Text& stars = label(b.gameObject(), "Stars", "", {0.5f, 0}, {0, 8}, {size.x, 16}, 15);
      stars.color = {0.1f, 0.12f, 0.05f, 1};  // dark on the unlocked green
    }
    panels[m] = &bp;
  }
  menu.levelBtnPanelday = panels[0];
  menu.levelBtnPanelnight = panels[1];
  menu.levelBtnPanelsnow = panels[2];
  menu.levelBtnPanelrain = panels[3];
}

// The settings screen: one row per setting, its name, - and + (or a choice that goes round) and
// its value; Close returns to the screen it was opened from.
void buildSettings(GameObject& canvas, Assets& assets, frontend::SettingsMenu& settings, FrontEnd& fe) {
  GameObject& p = panel(canvas, "SettingsPanel", kShade, false);
  settings.SettingsPanel = &p;
  fe.settingsPanel = &p;
  const auto& rows = frontend::settingRows();
  // The card fits between the adaptive banner (90 px at the top of the screen at any size) and the
  // bottom edge, also on a wide phone where the canvas has only some 600 units of height, and keeps
  // right of the rectangle banner (300 px at the bottom left) when it opens over a level's pause:
  // rows of 38 units, 680 wide, a little below the middle.
  const float rowHeight = 38, rowWidth = 640, control = rowHeight - 6;
  const float height = 126 + rowHeight * static_cast<float>(rows.size() + 1);
  GameObject& c = card(p, {rowWidth + 40, height}, {0, -20});
  label(c, "Title", "SETTINGS", {0.5f, 1}, {0, -35}, {600, 56}, 38);
  icon(c, "TitleIcon", assets.texture("IconGear"), {0.5f, 1}, {-140, -35}, 38, kEdge);
  // A row: its name at the left, its value and controls at the right.
  auto row = [&](const char* key, const char* name, float y) -> GameObject& {
    GameObject& r = rect(c, key, {0.5f, 1}, {0, y}, {rowWidth, control});
    label(r, "Name", name, {0, 0.5f}, {140, 0}, {270, control}, 24, engine::TextAnchor::MiddleLeft);
    return r;
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const int n = static_cast<int>(i);
    GameObject& r = row(rows[i].key, rows[i].label, -85 - rowHeight * static_cast<float>(i));
    // The volumes carry the sound icon, in the card's margin left of the row.
    if (std::string_view(rows[i].key).find("Volume") != std::string_view::npos)
      icon(r, "Icon", assets.texture("IconSound"), {0, 0.5f}, {-10, 0}, 20, kEdge);
    button(r, "Less", "-", {1, 0.5f}, {-300, 0}, {70, control}, kGrey, &settings, "Less", n, 28);
    settings.Values.push_back(&label(r, "Value", "", {1, 0.5f}, {-175, 0}, {150, control}, 24));
    button(r, "More", "+", {1, 0.5f}, {-50, 0}, {70, control}, kGrey, &settings, "More", n, 28);
  }
  {
    // Full screen, where there is a window to fill.
    GameObject& r = row("fullScreen", "Full screen", -85 - rowHeight * static_cast<float>(rows.size()));
    settings.FullscreenValue = &label(r, "Value", "Off", {1, 0.5f}, {-175, 0}, {150, control}, 24);
    button(r, "Switch", "Switch", {1, 0.5f}, {-50, 0}, {100, control}, kGrey, &settings, "ToggleFullscreen", -1, 22);
    settings.FullscreenRow = &r;
  }
  button(c, "Close", "Close", {0.5f, 0}, {-140, 30}, {240, 46}, kGreen, &settings, "Close");
  button(c, "ResetProgress", "Reset progress", {0.5f, 0}, {140, 30}, {240, 46}, Color{0.75f, 0.2f, 0.2f, 1}, &settings,
         "AskReset", -1, 24);

  // The question before the reset, over the rows.
  GameObject& q = panel(p, "ResetConfirm", kShade, false);
  settings.ResetConfirm = &q;
  GameObject& qc = card(q, {640, 320});
  settings.ResetQuestion = &label(qc, "Question", "", {0.5f, 1}, {0, -70}, {600, 50}, 32);
  label(qc, "Detail", "Cash, levels, garage and settings start over.", {0.5f, 1}, {0, -130}, {600, 40}, 24);
  button(qc, "Erase", "Erase", {0.5f, 0}, {-140, 60}, {220, 64}, Color{0.75f, 0.2f, 0.2f, 1}, &settings,
         "ResetProgress");
  button(qc, "Cancel", "Cancel", {0.5f, 0}, {140, 60}, {220, 64}, kGrey, &settings, "CancelReset");
}

void buildShop(GameObject& canvas, Assets& assets, frontend::Menu& menu, FrontEnd& fe) {
  GameObject& p = panel(canvas, "CarSelectionPanel", {0, 0, 0, 0}, false);
  menu.CarSelectionPanel = &p;
  // The drag surface lies under every other garage widget and turns the camera.
  GameObject& drag = panel(p, "UI_Drag", {0, 0, 0, 0}, true);
  fe.drag = &drag.add<frontend::UI_Drag>();

  label(p, "Title", "GARAGE", {0.5f, 1}, {0, -kBannerBand - 35}, {400, 50}, 38);
  fe.cashLabels.push_back(&cashBadge(p, "Cash", assets.texture("IconCoin"), {1, 1}, {-140, -kBannerBand - 35}));
  button(p, "Back", "Back", {0, 1}, {90, -kBannerBand - 35}, {150, 55}, kGrey, &menu, "Back");
  button(p, "Play2", "Levels", {1, 0}, {-140, 180}, {200, 70}, kGreen, &menu, "Play2", -1, 28);
  button(p, "FreeCash", "+500 cash", {1, 1}, {-150, -kBannerBand - 95}, {220, 55}, kGold, &menu, "FreeCash", -1, 22);

  const char* tabs[] = {"Paint", "Colour", "Tyres", "Decals"};
  for (int i = 0; i < 4; ++i)
    // Down from under the way back (not from the middle: on a wide phone's shorter canvas the
    // first tab met the back button).
    button(p, "Customize" + std::to_string(i), tabs[i], {0, 1}, {90, -kBannerBand - 110 - 80.0f * static_cast<float>(i)},
           {160, 65}, kBlue, &menu, "Customize", i, 24);

  // The tab panels along the bottom.
  auto slider = [&](int i) -> GameObject& {
    GameObject& s = rect(p, "Customizesliders" + std::to_string(i), {0.5f, 0}, {60, 80}, {1080, 120});
    s.add<engine::Image>(Color{0, 0, 0, 0.45f});
    // The open tab's name on a tab over the tray's left end: the four tab buttons look alike, so
    // the tray says which of them it shows.
    GameObject& tab = rect(s, "TabName", {0, 1}, {0, 0}, {170, 38}, {0, 0});
    tab.add<engine::Image>(kBlue).raycastTarget = false;
    label(tab, "Text", tabs[i], {0.5f, 0.5f}, {0, 0}, {160, 36}, 22).raycastTarget = false;
    s.setActive(i == 0);
    menu.Customizesliders.push_back(&s);
    return s;
  };
  auto itemPos = [](int k, int count) { return Vec2{(static_cast<float>(k) - (count - 1) * 0.5f) * 95.0f, 0}; };
  {
    GameObject& s = slider(0);
    for (int k = 0; k < frontend::Menu::kGarageItems; ++k) {
      auto& b = button(s, "BodyColorclick" + std::to_string(k), "", {0.5f, 0.5f}, itemPos(k, 11), {85, 85},
                       Color::white(), &menu, "BodyColorclick", k);
      b.gameObject().get<engine::Image>()->sprite = menu.BodyTexture[static_cast<size_t>(k)];
      menu.C_Lock[static_cast<size_t>(k)] = &lockBadge(b.gameObject(), "C_Lock" + std::to_string(k), assets);
    }
  }
  {
    GameObject& s = slider(1);
    const int n = static_cast<int>(std::size(kPlainColours));
    for (int k = 0; k < n; ++k)
      menu.ColorBtn.push_back(&button(s, "ColorBtn" + std::to_string(k), "", {0.5f, 0.5f}, itemPos(k, n), {85, 85},
                                      kPlainColours[k], &menu, "BodyColorbtn", k));
  }
  {
    GameObject& s = slider(2);
    for (int k = 0; k < frontend::Menu::kGarageItems; ++k) {
      auto& b = button(s, "TireColorclick" + std::to_string(k), "", {0.5f, 0.5f}, itemPos(k, 11), {85, 85},
                       Color::white(), &menu, "TireColorclick", k);
      b.gameObject().get<engine::Image>()->sprite = menu.TireColor[static_cast<size_t>(k)];
      menu.T_Lock[static_cast<size_t>(k)] = &lockBadge(b.gameObject(), "T_Lock" + std::to_string(k), assets);
    }
  }
  {
    GameObject& s = slider(3);
    const int n = static_cast<int>(menu.BodyDecal.size());
    for (int k = 0; k < n; ++k) {
      auto& b = button(s, "BodyDecalbtn" + std::to_string(k), k == 0 ? "None" : "", {0.5f, 0.5f}, itemPos(k, n),
                       {85, 85}, kGrey, &menu, "BodyDecalbtn", k, 20);
      b.gameObject().get<engine::Image>()->sprite = menu.BodyDecal[static_cast<size_t>(k)];
    }
  }

  menu.Body_C_Price = &label(p, "Body_C_Price", "Price: ", {1, 0}, {-140, 255}, {280, 45}, 28);
  priceTag(*menu.Body_C_Price, assets.texture("IconCoin"));
  menu.BuyButton = &button(p, "BuyButton", "Buy", {1, 0}, {-140, 325}, {200, 70}, kGold, &menu, "Buy").gameObject();
  menu.SelectButton =
      &button(p, "SelectButton", "Select", {1, 0}, {-140, 325}, {200, 70}, kGreen, &menu, "Play2").gameObject();
  menu.prizebutton =
      &button(p, "prizebutton", "Watch ad", {1, 0}, {-140, 405}, {200, 60}, kBlue, &menu, "Buyads", -1, 22)
           .gameObject();
  menu.BuyButton->setActive(false);
  menu.prizebutton->setActive(false);
}

// A shaded panel with a card, a message and its buttons; starts inactive.
GameObject& messagePanel(GameObject& canvas, const std::string& name, const std::string& text) {
  GameObject& c = card(panel(canvas, name, kShade, false), {640, 320});
  label(c, "Message", text, {0.5f, 0.5f}, {0, 60}, {580, 120}, 28);
  return c;
}

}  // namespace

// The tutorial that shows over the first level ever: the lesson. It sits on the play panel so
// that it leaves with it, and lets every touch through to the controls but its own Skip. Its card
// sits low in the gap between the wheel and the gear selector, above the banner and off the road
// ahead; each step's arrow stands at its control, where no other widget of the panel is.
static GameObject& buildLesson(GameObject& playPanel) {
  GameObject& tutorial = panel(playPanel, "Tutorial", {0, 0, 0, 0}, false);
  auto& lesson = tutorial.add<level::Lesson>();
  decoration(tutorial, "HintCard", Color{0.05f, 0.07f, 0.12f, 0.82f}, {0.5f, 0}, {-90, 252}, {470, 124});
  lesson.StepText = &label(tutorial, "StepText", "", {0.5f, 0}, {-150, 252}, {330, 116}, 24);
  button(tutorial, "Skip", "Skip", {0.5f, 0}, {85, 252}, {100, 52}, kGrey, &lesson, "Skip", -1, 24);
  // Where each step points: the accelerator's top, the brake's top, the wheel's right side (or
  // the steering buttons in its place), and twice the gear selector from above.
  struct Arrow {
    Vec2 anchor, pos;
    const char* glyph;
  };
  const Arrow arrows[level::Lesson::kSteps] = {{{1, 0}, {-105, 205}, "\u25BC"},
                                               {{1, 0}, {-255, 160}, "\u25BC"},
                                               {{0, 0}, {335, 110}, "\u25C0"},
                                               {{1, 0}, {-400, 360}, "\u25BC"},
                                               {{1, 0}, {-400, 360}, "\u25BC"}};
  for (int i = 0; i < level::Lesson::kSteps; ++i) {
    GameObject& a = decoration(tutorial, "Arrows" + std::to_string(i), kGold, arrows[i].anchor, arrows[i].pos, {60, 60})
                        .gameObject();
    label(a, "Glyph", arrows[i].glyph, {0.5f, 0.5f}, {0, 0}, {60, 60}, 38).color = Color{0.1f, 0.08f, 0.02f, 1};
    a.setActive(false);
    lesson.Arrows.push_back(&a);
  }
  return tutorial;
}

FrontEnd buildFrontEnd(engine::Scene& scene, GameObject& canvas, GameObject& playPanel, level::Gamemanager& gm) {
  Assets& assets = Assets::of(scene.engine());
  FrontEnd fe;

  // The menu's own object stays active for the whole scene, so its routines are never cut short.
  GameObject& menuObj = scene.create("Menu");
  auto& menu = menuObj.add<frontend::Menu>(addresses());
  auto& share = menuObj.add<frontend::ShareMenu>(addresses().ownPage());
  auto& links = menuObj.add<frontend::Links>(addresses());
  fe.menuObject = &menuObj;
  fe.menu = &menu;

  // The shop's stock: textured paints, tyres and decals, with the prices and the keys of owning them.
  for (int k = 0; k < frontend::Menu::kGarageItems; ++k) {
    menu.BodyTexture.push_back(assets.texture("Paint" + std::to_string(k)));
    menu.TireColor.push_back(assets.texture("Tyre" + std::to_string(k)));
  }
  for (int k = 0; k < kDecals; ++k) menu.BodyDecal.push_back(assets.texture("Decal" + std::to_string(k)));
  for (int k = 0; k < frontend::Menu::kGarageItems; ++k) {
    menu.BodyColorPrefs.push_back(level::paintKey(k));
    menu.TireColorprefs.push_back(level::tyreKey(k));
    menu.BodyColorPrice.push_back(kPaintPrice[k]);
    menu.Tire_C_Price.push_back(kTyrePrice[k]);
  }

  buildMainMenu(canvas, assets, menu, share, links, fe);
  buildLevelSelection(canvas, assets, menu);
  buildShop(canvas, assets, menu, fe);
  fe.settings = &menuObj.add<frontend::SettingsMenu>();
  buildSettings(canvas, assets, *fe.settings, fe);
  leadIcon(button(*fe.menupanel, "OpenSettings", "Settings", {0, 1}, {110, -kBannerBand - 35}, {180, 55}, kGrey,
                  fe.settings, "Open", -1, 24),
           assets.texture("IconGear"), 30);

  GameObject& large = *messagePanel(canvas, "LargeAds", "Try our other games: more cars, more parking!").parent();
  button(*large.findChild("Card"), "closeLargeAd", "Close", {0.5f, 0}, {0, 60}, {200, 60}, kGrey, &menu,
         "closeLargeAd");
  menu.LargeAds = &large;

  const char* shortCash[] = {"Night mode needs 10000 cash.", "Snow mode needs 35000 cash.",
                             "Rain mode needs 25000 cash.", "Not enough cash for this item."};
  for (int i = 0; i < 4; ++i) {
    GameObject& c = messagePanel(canvas, "EnoughCashPanel" + std::to_string(i), shortCash[i]);
    button(c, "FreeCash", "+500 cash", {0.5f, 0}, {-130, 60}, {220, 60}, kGold, &menu, "FreeCash", -1, 22);
    // Any cash refresh closes the short-cash panels; this one is the close button.
    button(c, "CashUpdate", "Close", {0.5f, 0}, {130, 60}, {220, 60}, kGrey, &gm, "CashUpdate");
    menu.EnoughCashPanel.push_back(c.parent());
  }

  menu.Tutorial = &buildLesson(playPanel);

  GameObject& loading = loadingScreen(canvas, "LoadingPanel");
  rect(loading, "LoadingBannerSpace", {0.5f, 0}, {0, 150}, {300, 250}).add<frontend::CheckInternt>();
  menu.LoadingPanel = &loading;

  GameObject& sound = menuObj.createChild("buysound");
  sound.add<engine::AudioSource>().clip = assets.sound("buy");
  menu.buysound = &sound;
  return fe;
}

}  // namespace content
