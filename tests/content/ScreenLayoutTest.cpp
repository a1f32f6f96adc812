// The 2D screens as laid out on the window's 1280x720 and on wider phone-shaped screens: the
// settings card between the adaptive banner's band and the bottom edge and clear of the
// rectangle banner's place, its rows' parts side by side; the result and pause panels' rows and
// buttons apart on their cards, each card on its edge; the menu's and the garage's widgets apart
// and under the banner; the level grids under their title row; the menu's mode highlight a ring that leaves the mode button's own colour.
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "FreshGame.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frontend/SettingsMenu.h"

using engine::Vec2;

namespace {

struct Box {
  std::string name;
  Vec2 min, max;
  bool holds(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool inside(const Box& o) const {
    return min.x >= o.min.x - 0.5f && max.x <= o.max.x + 0.5f && min.y >= o.min.y - 0.5f && max.y <= o.max.y + 0.5f;
  }
};

bool overlap(const Box& a, const Box& b) {
  // Touching edges are fine; half a pixel of rounding too.
  return a.min.x < b.max.x - 0.5f && b.min.x < a.max.x - 0.5f && a.min.y < b.max.y - 0.5f && b.min.y < a.max.y - 0.5f;
}

Box boxOf(engine::GameObject& o) {
  auto* rt = o.get<engine::RectTransform>();
  if (!rt) throw std::runtime_error("no rect " + o.name());
  std::array<engine::Vec3, 4> c = rt->getWorldCorners();
  return {o.name(), {c[0].x, c[0].y}, {c[2].x, c[2].y}};
}

const Vec2 kScreens[] = {{1280, 720}, {1920, 1080}, {2340, 1080}};

class ScreenLayout : public FreshGameScene {
 protected:
  engine::GameObject& obj(const std::string& path) {
    engine::GameObject* o = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
      const size_t slash = path.find('/', start);
      const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      o = o ? o->findDescendant(part) : e.findAny(part);
      if (!o) throw std::runtime_error("no object " + path);
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return *o;
  }
  Box box(const std::string& path) { return boxOf(obj(path)); }

  // On every screen shape: each of the panel's parts on the screen, under the 90-unit adaptive
  // banner, and over none of the others.
  template <size_t N>
  void expectApartOnTheScreenAndUnderTheBanner(const std::string& panel, const char* const (&parts)[N]) {
    for (Vec2 screen : kScreens) {
      SCOPED_TRACE(::testing::Message() << screen.x << "x" << screen.y);
      e.setScreenSize(screen);
      std::vector<Box> boxes;
      for (const char* p : parts) {
        boxes.push_back(box(panel + "/" + p));
        boxes.back().name = p;
      }
      for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_LE(boxes[i].max.y, screen.y - 90 + 0.5f) << boxes[i].name << " under the banner";
        EXPECT_GE(boxes[i].min.y, -0.5f) << boxes[i].name;
        EXPECT_GE(boxes[i].min.x, -0.5f) << boxes[i].name;
        EXPECT_LE(boxes[i].max.x, screen.x + 0.5f) << boxes[i].name;
        for (size_t j = i + 1; j < boxes.size(); ++j)
          EXPECT_FALSE(overlap(boxes[i], boxes[j])) << boxes[i].name << " covers " << boxes[j].name;
      }
    }
  }
};

}  // namespace

TEST_F(ScreenLayout, TheSettingsCardStandsBetweenTheBannersAndItsRowsKeepApart) {
  for (Vec2 screen : kScreens) {
    SCOPED_TRACE(::testing::Message() << screen.x << "x" << screen.y);
    e.setScreenSize(screen);
    Box card = box("SettingsPanel/Card");
    // The adaptive banner takes the top 90 px of the screen over the menus; the rectangle banner
    // (300x250 px) the bottom left over a level's pause, where the settings open too.
    EXPECT_LE(card.max.y, screen.y - 90 + 0.5f) << "under the adaptive banner";
    EXPECT_GE(card.min.y, -0.5f);
    EXPECT_FALSE(overlap(card, Box{"rectangle banner", {0, 0}, {300, 250}})) << "beside the rectangle banner";
    EXPECT_FALSE(overlap(card, box("Cutomads"))) << "beside the rectangle banner's place";

    std::vector<Box> rows;
    for (const auto& r : frontend::settingRows()) rows.push_back(box(std::string("SettingsPanel/") + r.key));
    rows.push_back(box("SettingsPanel/fullScreen"));
    for (size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(rows[i].name);
      EXPECT_TRUE(rows[i].inside(card));
      for (size_t j = i + 1; j < rows.size(); ++j) EXPECT_FALSE(overlap(rows[i], rows[j])) << rows[j].name;
      std::vector<Box> parts;
      engine::GameObject& row = obj(std::string("SettingsPanel/") + rows[i].name);
      for (const char* part : {"Name", "Less", "Value", "More", "Switch"})
        if (engine::GameObject* o = row.findChild(part)) parts.push_back(boxOf(*o));
      for (size_t a = 0; a < parts.size(); ++a) {
        EXPECT_TRUE(parts[a].inside(rows[i])) << parts[a].name;
        for (size_t b = a + 1; b < parts.size(); ++b)
          EXPECT_FALSE(overlap(parts[a], parts[b])) << parts[a].name << " covers " << parts[b].name;
      }
    }
    for (const char* b : {"SettingsPanel/Close", "SettingsPanel/ResetProgress", "SettingsPanel/Title"}) {
      Box button = box(b);
      EXPECT_TRUE(button.inside(card)) << b;
      for (const Box& r : rows) EXPECT_FALSE(overlap(button, r)) << b << " covers " << r.name;
    }
  }
}

// The result and pause panels: every row, label and button on the panel's card, none over
// another.
TEST_F(ScreenLayout, TheResultAndPausePanelsKeepTheirPartsApartOnTheirCards) {
  const struct {
    const char* panel;
    std::vector<const char*> parts;
  } panels[] = {
      {"panelGameCompleat",
       {"Title", "StarsLabel", "Stars", "TimeLabel", "Time", "NewBest", "RewardLabel", "Reward", "RewardCoin",
        "BalanceLabel", "Totalcash1Badge", "clickNext", "clickReset", "Replay", "clickHome"}},
      {"panelGamePaus", {"Title", "OpenSettings", "clickResume", "clickReset", "skipLevel", "clickHome"}},
      {"panelGamefail", {"Title", "FailReason", "clickReset", "skipLevel", "clickHome", "Replay"}},
      {"RateUsPanel", {"Title", "Star1", "Star2", "Star3", "Star4", "Star5", "Submit", "LaterGameCompleat"}},
  };
  for (Vec2 screen : kScreens) {
    SCOPED_TRACE(::testing::Message() << screen.x << "x" << screen.y);
    e.setScreenSize(screen);
    for (const auto& panel : panels) {
      SCOPED_TRACE(panel.panel);
      Box card = box(std::string(panel.panel) + "/Card");
      std::vector<Box> boxes;
      for (const char* p : panel.parts) boxes.push_back(box(std::string(panel.panel) + "/" + p));
      for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(boxes[i].inside(card)) << boxes[i].name;
        for (size_t j = i + 1; j < boxes.size(); ++j)
          EXPECT_FALSE(overlap(boxes[i], boxes[j])) << boxes[i].name << " covers " << boxes[j].name;
      }
    }
  }
}

// Every card stands on its edge: the edge a little larger than the card all round, wherever the
// card is placed (the settings card, set below the middle, once left its edge at the middle).
TEST_F(ScreenLayout, EveryCardStandsOnItsEdge) {
  const char* panels[] = {"SettingsPanel",   "ResetConfirm", "panelGameCompleat", "panelGamePaus",
                          "panelGamefail",   "RateUsPanel",  "LargeAds",          "EnoughCashPanel0"};
  e.setScreenSize({1280, 720});
  for (const char* name : panels) {
    SCOPED_TRACE(name);
    engine::GameObject& panel = obj(name);
    engine::GameObject* card = panel.findChild("Card");
    engine::GameObject* edge = panel.findChild("CardEdge");
    ASSERT_TRUE(card && edge);
    Box c = boxOf(*card), b = boxOf(*edge);
    EXPECT_NEAR(c.min.x - b.min.x, 3, 0.5f);
    EXPECT_NEAR(b.max.x - c.max.x, 3, 0.5f);
    EXPECT_NEAR(c.min.y - b.min.y, 3, 0.5f);
    EXPECT_NEAR(b.max.y - c.max.y, 3, 0.5f);
  }
}

// The highlight of the chosen mode marks its button without painting over it: no image of the
// highlight lies over the button's middle, and the ring stands round the button's edge.
TEST_F(ScreenLayout, TheModeHighlightIsARingRoundTheModeButton) {
  e.setScreenSize({1280, 720});
  for (int m = 0; m < 4; ++m) {
    SCOPED_TRACE(m);
    Box button = box("Play" + std::to_string(m + 1));
    const Vec2 middle = (button.min + button.max) * 0.5f;
    engine::GameObject& glow = obj("Effectui" + std::to_string(m));
    std::vector<engine::GameObject*> todo{&glow};
    int images = 0;
    while (!todo.empty()) {
      engine::GameObject* o = todo.back();
      todo.pop_back();
      if (o->get<engine::Image>()) {
        ++images;
        EXPECT_FALSE(boxOf(*o).holds(middle)) << o->name() << " covers the mode button's middle";
      }
      for (size_t i = 0; i < o->childCount(); ++i) todo.push_back(o->child(i));
    }
    EXPECT_GT(images, 0) << "the highlight draws something";
    EXPECT_TRUE(button.inside(box("Effectui" + std::to_string(m)))) << "round the button";
  }
}

// The menu: its title, cash, settings, the four modes, the link row, the other games' title and
// buttons, none over another and the top ones under the adaptive banner.
TEST_F(ScreenLayout, TheMenusWidgetsKeepApartAndUnderTheBanner) {
  const char* parts[] = {"Title",      "CashBadge",  "OpenSettings", "Play1",         "Play2",          "Play3",
                         "Play4",      "shareImage", "yesRate",      "yesMore",       "yesprivacy",     "Exit",
                         "OtherGames", "GameLinkA",  "GameLinkB",    "Links/GameLinkB", "Links/GameLinkC", "Links/GameLinkD"};
  expectApartOnTheScreenAndUnderTheBanner("Menupanel", parts);
}

// The garage: the way back, title, cash, the tabs, the open tray with its tab's name, the price,
// buy, advert and levels buttons, none over another and the top ones under the adaptive banner.
TEST_F(ScreenLayout, TheGaragesWidgetsKeepApartAndUnderTheBanner) {
  const char* parts[] = {"Back",       "Title",      "CashBadge",  "FreeCash",     "Customize0",
                         "Customize1", "Customize2", "Customize3", "Play2",        "Body_C_Price",
                         "BuyButton",  "prizebutton", "Customizesliders0", "Customizesliders0/TabName"};
  expectApartOnTheScreenAndUnderTheBanner("CarSelectionPanel", parts);
}

// The level selection: the way back, title and star total over every mode's grid of level
// buttons, which stays on the screen.
TEST_F(ScreenLayout, TheLevelGridsStayUnderTheTitleRowAndOnTheScreen) {
  const struct {
    const char* grid;
    int count;
  } grids[] = {{"levelBtnPanelday", 100}, {"levelBtnPanelnight", 40}, {"levelBtnPanelsnow", 40}, {"levelBtnPanelrain", 40}};
  for (Vec2 screen : kScreens) {
    SCOPED_TRACE(::testing::Message() << screen.x << "x" << screen.y);
    e.setScreenSize(screen);
    std::vector<Box> top;
    for (const char* p : {"Back", "Title", "StarTotal"}) {
      top.push_back(box(std::string("Levelpanel/") + p));
      EXPECT_LE(top.back().max.y, screen.y - 90 + 0.5f) << p << " under the banner";
    }
    for (const auto& g : grids) {
      SCOPED_TRACE(g.grid);
      for (int k = 1; k <= g.count; ++k) {
        Box b = box(std::string(g.grid) + "/" + std::to_string(k));
        EXPECT_GE(b.min.y, -0.5f) << k;
        EXPECT_GE(b.min.x, -0.5f) << k;
        EXPECT_LE(b.max.x, screen.x + 0.5f) << k;
        for (const Box& t : top) EXPECT_FALSE(overlap(b, t)) << k << " covers " << t.name;
      }
    }
  }
}
