// The game's main menu through the UI painter, at two window sizes: titles and captions draw
// as glyphs inside their own rectangles, above the button images they belong to.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FreshGame.h"
#include "ads/AdsManager.h"
#include "ads/AppopenManager.h"
#include "content/Game.h"
#include "content/assets/Assets.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPainter.h"
#include "frontend/Menu.h"
#include "level/Gamemanager.h"
#include "level/RatingWindow.h"

using engine::Quad2D;
using engine::Vec2;

namespace {

// Paints the game's live scene into a flat list of quads and checks the menu by that list alone:
// which texture a quad has, where its corners fall and which place in the list it holds. A test
// sets the scene up through the engine of the base fixture, ticks a frame where the change needs
// one, and then calls the painter. Changes made after a paint show only in a new one. Glyphs are
// told from images by the painter's own atlas pages, so lists must come from the fixture's
// painter. Rectangles are arrays of corners, with the low corner at index 0 and the opposite high
// one at index 2.
class MenuPaint : public FreshGameScene {
 protected:
  engine::GameObject& menuObject(const std::string& name) {
    engine::GameObject* panel = e.findAny("Menupanel");
    engine::GameObject* o = panel ? panel->findDescendant(name) : nullptr;
    if (!o) throw std::runtime_error("no Menupanel/" + name);
    return *o;
  }
  bool isGlyph(const Quad2D& q) const {
    for (size_t i = 0; i < painter.atlasPageCount(); ++i)
      if (q.texture == &painter.atlasPage(i)) return true;
    return false;
  }
  static bool inside(const Quad2D& q, const std::array<engine::Vec3, 4>& box) {
    for (Vec2 c : q.corners)
      if (c.x < box[0].x - 0.5f || c.x > box[2].x + 0.5f || c.y < box[0].y - 0.5f || c.y > box[2].y + 0.5f)
        return false;
    return true;
  }

  engine::UiPainter painter;
};

}  // namespace

TEST_F(MenuPaint, TitleAndModeCaptionsDrawInsideTheirRectsAtEverySize) {
  // The tallest title glyph at each size, kept for the comparison after the loop. The window
  // heights stand at 1080 / 720 = 1.5, so a glyph 40 high in the first slot calls for about 60 in
  // the second, give or take 5 percent of the second.
  float titleHeight[2] = {};
  int sizeIndex = 0;
  for (Vec2 screen : {Vec2{1280, 720}, Vec2{1920, 1080}}) {
    e.setScreenSize(screen);
    engine::DrawList2D out;
    painter.paint(e, out);
    ASSERT_FALSE(out.empty());
    for (const Quad2D& q : out.quads())
      for (Vec2 c : q.corners) ASSERT_TRUE(std::isfinite(c.x) && std::isfinite(c.y));

    // "CAR PARKING": ten glyphs inside the title's rectangle, in the title's colour.
    engine::GameObject& title = menuObject("Title");
    auto titleBox = title.get<engine::RectTransform>()->getWorldCorners();
    int titleGlyphs = 0;
    for (const Quad2D& q : out.quads())
      if (isGlyph(q) && inside(q, titleBox)) {
        ++titleGlyphs;
        EXPECT_EQ(q.color, title.get<engine::Text>()->color);
        titleHeight[sizeIndex] = std::max(titleHeight[sizeIndex], q.corners[1].y - q.corners[0].y);
      }
    // The title has eleven characters, but its space draws no quad.
    EXPECT_EQ(titleGlyphs, 10) << screen.x;

    // Each mode button: its image, then the glyphs over it (its caption first).
    for (const char* mode : {"Play1", "Play2", "Play3", "Play4"}) {
      engine::GameObject& button = menuObject(mode);
      auto box = button.get<engine::RectTransform>()->getWorldCorners();
      // The list's size stands for "no image yet", and std::min then keeps the first match. A
      // glyph met before the image therefore also counts as too early: with a glyph at 4 and the
      // image at 7, 4 is below the size and the flag is set; with the image at 4 and the glyph at
      // 7, 7 < 4 is false.
      size_t imageAt = out.quads().size();
      int captionGlyphs = 0;
      bool captionBeforeImage = false;
      for (size_t i = 0; i < out.quads().size(); ++i) {
        const Quad2D& q = out.quads()[i];
        // The button's image is known by its left edge and its high-y edge, each matching the
        // button's rectangle to 0.01. The other two edges are not compared.
        if (!isGlyph(q) && std::fabs(q.corners[0].x - box[0].x) < 1e-2f && std::fabs(q.corners[2].y - box[2].y) < 1e-2f)
          imageAt = std::min(imageAt, i);
        if (isGlyph(q) && inside(q, box)) {
          ++captionGlyphs;
          captionBeforeImage = captionBeforeImage || i < imageAt;
        }
      }
      // The Play1 check below compares glyphs with the character count, so it relies on a caption
      // without spaces.
      const std::string caption = button.findChild("Text")->get<engine::Text>()->text;
      EXPECT_LT(imageAt, out.quads().size()) << mode;
      // Locked modes also show their lock cover's label and price over the button.
      if (std::string(mode) == "Play1")
        EXPECT_EQ(captionGlyphs, static_cast<int>(caption.size())) << mode << " \"" << caption << "\"";
      else
        EXPECT_GT(captionGlyphs, static_cast<int>(caption.size())) << mode << " \"" << caption << "\"";
      EXPECT_FALSE(captionBeforeImage) << mode;
    }
    ++sizeIndex;
  }
  // Glyphs are rasterised for the window: half as large again on the larger screen.
  EXPECT_NEAR(titleHeight[1], 1.5f * titleHeight[0], 0.05f * titleHeight[1]);
}

namespace {

// Quads drawn with a texture, and whether any lies inside a box.
bool anyWithTexture(const engine::DrawList2D& out, const engine::Texture* t, const std::array<engine::Vec3, 4>& box) {
  for (const Quad2D& q : out.quads())
    if (q.texture == t) {
      // Only the quad's centre has to lie in the box, so an icon may overhang the edge: corners
      // (10, 10) and (30, 30) are judged by (20, 20). Textures are compared by address, and a null
      // t would match the untextured quads.
      Vec2 c = (q.corners[0] + q.corners[2]) * 0.5f;
      if (c.x >= box[0].x && c.x <= box[2].x && c.y >= box[0].y && c.y <= box[2].y) return true;
    }
  return false;
}

std::array<engine::Vec3, 4> boxOf(const engine::GameObject& o) {
  // The object must have a RectTransform, as the pointer is not checked. The corners come back by
  // value, so callers can widen or shift their copy.
  return o.get<engine::RectTransform>()->getWorldCorners();
}

}  // namespace

TEST_F(MenuPaint, LockCoversHideTheModeCaptionAndShowAPadlockAndACoinPrice) {
  engine::DrawList2D out;
  painter.paint(e, out);
  const engine::Texture* lock = content::Assets::of(e).texture("IconLock").get();
  const engine::Texture* coin = content::Assets::of(e).texture("IconCoin").get();
  for (const char* name : {"Nightlockbtn", "Snowlockbtn", "Rainlockbtn"}) {
    SCOPED_TRACE(name);
    engine::GameObject& cover = menuObject(name);
    ASSERT_TRUE(cover.activeInHierarchy());
    auto box = boxOf(cover);
    // The cover's own quad is opaque and comes after every glyph of the mode caption under it.
    size_t coverAt = out.quads().size(), lastCaptionGlyph = 0;
    for (size_t i = 0; i < out.quads().size(); ++i) {
      const Quad2D& q = out.quads()[i];
      if (!q.texture && std::fabs(q.corners[0].x - box[0].x) < 1e-2f && std::fabs(q.corners[2].y - box[2].y) < 1e-2f)
        coverAt = std::min(coverAt, i);
      if (isGlyph(q) && inside(q, box) && coverAt == out.quads().size()) lastCaptionGlyph = i;
    }
    // Stops the test when no cover quad was found, because coverAt would then index past the end
    // of the list.
    ASSERT_LT(coverAt, out.quads().size());
    EXPECT_FLOAT_EQ(out.quads()[coverAt].color.a, 1.0f);
    EXPECT_LT(lastCaptionGlyph, coverAt);
    EXPECT_TRUE(anyWithTexture(out, lock, box));
    EXPECT_TRUE(anyWithTexture(out, coin, box));
  }
}

TEST_F(MenuPaint, EveryCashAmountHasTheCoinBesideIt) {
  auto* gm = e.liveInstance<level::Gamemanager>();
  ASSERT_NE(gm, nullptr);
  ASSERT_EQ(gm->Totalcash.size(), 4u);
  const engine::Texture* coin = content::Assets::of(e).texture("IconCoin").get();
  for (engine::Text* cash : gm->Totalcash) {
    engine::GameObject& label = cash->gameObject();
    SCOPED_TRACE(label.name());
    // Show the label's panel alone over the game, as the game does.
    engine::GameObject* panel = label.parent();
    while (panel->parent() && panel->parent()->parent()) panel = panel->parent();
    // The climb above ends one level below the topmost object. For root/panel/row/label it starts
    // at row, moves to panel since row has a grandparent, and stops there because root has no
    // parent. The label itself must have a parent.
    panel->setActive(true);
    engine::DrawList2D out;
    painter.paint(e, out);
    // The coin sits just left of the amount, on its line.
    auto box = boxOf(label);
    const float h = box[2].y - box[0].y;
    std::array<engine::Vec3, 4> left = box;
    // Corners 0 and 1 are the left edge, 2 and 3 the right. The strip is two line heights wide and
    // ends where the label begins: a label from x 300 to 400 that is 30 high gives 240 to 300.
    left[0].x -= 2 * h;
    left[1].x -= 2 * h;
    left[2].x = box[0].x;
    left[3].x = box[0].x;
    EXPECT_TRUE(anyWithTexture(out, coin, left));
    // Switched off again so that the next amount's panel is not painted together with this one.
    // Menupanel stays on.
    if (panel->name() != "Menupanel") panel->setActive(false);
  }
}

TEST_F(MenuPaint, APriceLineShowsAnAmountWithACoinAndNothingWithoutOne) {
  auto* menu = e.liveInstance<frontend::Menu>();
  ASSERT_NE(menu, nullptr);
  menu->CarSelectionPanel->setActive(true);
  menu->Menupanel->setActive(false);
  engine::GameObject& price = *menu->Body_C_Price->gameObject().parent()->findChild("Body_C_Price");
  const engine::Texture* coin = content::Assets::of(e).texture("IconCoin").get();
  auto glyphsIn = [&](const engine::DrawList2D& out, const std::array<engine::Vec3, 4>& box) {
    int n = 0;
    // A glyph with zero alpha is not counted, so text hidden through its colour reads as not
    // shown.
    for (const Quad2D& q : out.quads()) n += isGlyph(q) && inside(q, box) && q.color.a > 0;
    return n;
  };
  struct Case {
    const char* what;
    std::function<void()> act;
    std::string text;
    bool shown;
  };
  // The cases run in order on one menu and build on each other: "owned tyre" clicks without
  // calling Customize(2), because the case before it already has.
  const Case cases[] = {
      {"paint not owned", [&] { menu->BodyColorclick(3); }, "Price: 3500", true},
      {"free colour", [&] { menu->BodyColorbtn(0); }, "Price: ", false},
      {"tyre not owned",
       [&] {
         menu->Customize(2);
         menu->TireColorclick(4);
       },
       "Price: 3000", true},
      {"owned tyre", [&] { menu->TireColorclick(1); }, "Price: ", false},
      {"after a purchase", [&] { menu->Body_C_Price->text = ""; }, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    // The frame runs between the click and the paint, so the painted list shows what a frame makes
    // of the new text.
    e.tick(16'666'667);
    ASSERT_EQ(menu->Body_C_Price->text, c.text);  // the shop's text is left as it wrote it
    engine::DrawList2D out;
    painter.paint(e, out);
    auto box = boxOf(price);
    // The coin sits right of the amount's glyphs, within the line's height.
    std::array<engine::Vec3, 4> wide = box;
    // Only the right edge moves, so the coin must still be at the line's height. When no price is
    // shown, this wider box must hold no coin either.
    wide[2].x += 100;
    wide[3].x += 100;
    EXPECT_EQ(glyphsIn(out, box) > 0, c.shown);
    EXPECT_EQ(anyWithTexture(out, coin, wide), c.shown);
  }
}

TEST_F(MenuPaint, TheBannerPlaceBesideTheResultPanelsDrawsNothing) {
  auto* gm = e.liveInstance<level::Gamemanager>();
  ASSERT_NE(gm, nullptr);
  engine::DrawList2D before, after;
  painter.paint(e, before);
  gm->Cutomads->setActive(true);
  painter.paint(e, after);
  // Nothing but Cutomads changes between the two paints, so equal counts mean that switching it on
  // adds no quad.
  EXPECT_EQ(after.quads().size(), before.quads().size());
}

TEST_F(MenuPaint, RatingStarsAreStarShapedAndLightUpToTheChoice) {
  auto* gm = e.liveInstance<level::Gamemanager>();
  ASSERT_NE(gm, nullptr);
  gm->RateUsPanel->setActive(true);
  auto* rating = e.liveInstance<level::RatingWindow>();
  ASSERT_NE(rating, nullptr);
  rating->Star(3);
  engine::DrawList2D out;
  painter.paint(e, out);
  const engine::Texture* star = content::Assets::of(e).texture("IconStar").get();
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const engine::Image& img = *rating->stars[static_cast<size_t>(i)];
    EXPECT_EQ(img.sprite.get(), star);
    auto box = boxOf(img.gameObject());
    // Without this flag a star that drew no quad would pass, as the colour check would never run.
    bool found = false;
    for (const Quad2D& q : out.quads())
      if (q.texture == star && inside(q, box)) {
        found = true;
        // Star(3) lights indices 0, 1 and 2 and leaves 3 and 4 unlit.
        EXPECT_EQ(q.color, i < 3 ? level::RatingWindow::kLit : level::RatingWindow::kUnlit);
      }
    EXPECT_TRUE(found);
  }
}

TEST_F(MenuPaint, EachOtherGameIsListedOnceUnderItsOwnTitle) {
  // The row of the maker's games: the menu's first link and the three Links carries.
  std::set<std::string> titles;
  std::vector<std::string> row;
  engine::GameObject& links = menuObject("Links");
  row.push_back(menuObject("GameLinkA").findChild("Text")->get<engine::Text>()->text);
  for (const char* op : {"GameLinkB", "GameLinkC", "GameLinkD"})
    row.push_back(links.findChild(op)->findChild("Text")->get<engine::Text>()->text);
  for (const std::string& t : row) {
    EXPECT_FALSE(t.empty());
    titles.insert(t);
  }
  // The set drops repeats, so two links with the same title would leave three entries and fail.
  EXPECT_EQ(titles.size(), 4u);
  // The menu's own link to the second game names that game, apart from the row.
  engine::GameObject* featured = nullptr;
  // Looks at direct children only, because the row inside Links has a GameLinkB of its own that a
  // search through all descendants could return.
  for (const auto& child : e.findAny("Menupanel")->children())
    if (child->name() == "GameLinkB") featured = child.get();
  ASSERT_NE(featured, nullptr);
  // The row's second entry is the GameLinkB of Links. Its title need only occur within the
  // featured link's text, which may say more.
  EXPECT_NE(featured->findChild("Text")->get<engine::Text>()->text.find(row[1]), std::string::npos);
}

TEST_F(MenuPaint, LevelButtonsShowAPadlockUntilTheyCanBePressed) {
  auto* menu = e.liveInstance<frontend::Menu>();
  ASSERT_NE(menu, nullptr);
  menu->Menupanel->setActive(false);
  menu->Levelpanel->setActive(true);
  menu->levelBtnPanelday->setActive(true);
  const engine::Texture* lock = content::Assets::of(e).texture("IconLock").get();
  auto padlocked = [&](const char* level) {
    // Each call paints afresh, so the answer follows the scene as it stands after the latest tick.
    engine::DrawList2D out;
    painter.paint(e, out);
    return anyWithTexture(out, lock, boxOf(*menu->levelBtnPanelday->findChild(level)));
  };
  e.tick(16'666'667);
  EXPECT_FALSE(padlocked("1"));  // the first level of a mode can always be played
  EXPECT_TRUE(padlocked("2"));
  EXPECT_TRUE(padlocked("100"));
  // Unlocked by the menu's refresh, the padlock goes at the next frame.
  menu->levelBtnPanelday->findChild("2")->get<engine::Button>()->interactable = true;
  e.tick(16'666'667);
  EXPECT_FALSE(padlocked("2"));
  // Unlocking level 2 must leave its neighbour's padlock in place.
  EXPECT_TRUE(padlocked("3"));
}

TEST_F(MenuPaint, SettingsShowTheGearAndTheVolumesTheSoundIcon) {
  const engine::Texture* gear = content::Assets::of(e).texture("IconGear").get();
  const engine::Texture* sound = content::Assets::of(e).texture("IconSound").get();
  {
    engine::DrawList2D out;
    painter.paint(e, out);
    EXPECT_TRUE(anyWithTexture(out, gear, boxOf(menuObject("OpenSettings"))));
  }
  engine::GameObject* settings = e.findAny("SettingsPanel");
  ASSERT_NE(settings, nullptr);
  settings->setActive(true);
  engine::DrawList2D out;
  painter.paint(e, out);
  int sounds = 0;
  // Counts over the whole list rather than inside a box, so a sound icon drawn elsewhere in the
  // scene would also raise the total.
  for (const Quad2D& q : out.quads()) sounds += q.texture == sound;
  EXPECT_EQ(sounds, 2);  // music and effects
}
