// The game's main menu through the UI painter, at two window sizes: titles and captions draw
// as glyphs inside their own rectangles, above the button images they belong to.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "ads/AdsManager.h"
#include "ads/AppopenManager.h"
#include "content/Game.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPainter.h"

using engine::Quad2D;
using engine::Vec2;

namespace {

class MenuPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    ads::AdsManager::resetStaticsForTests();
    ads::AppopenManager::resetForTests();
    e.log().setEcho(false);
    content::setupEngine(e, {});
    e.loadSceneNow(content::kGameScene);
    e.tick(16'666'667);
  }
  void TearDown() override {
    ads::AdsManager::resetStaticsForTests();
    ads::AppopenManager::resetForTests();
  }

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

  engine::Engine e;
  engine::UiPainter painter;
};

}  // namespace

TEST_F(MenuPaint, TitleAndModeCaptionsDrawInsideTheirRectsAtEverySize) {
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
    EXPECT_EQ(titleGlyphs, 10) << screen.x;

    // Each mode button: its image, then the glyphs over it (its caption first).
    for (const char* mode : {"Play1", "Play2", "Play3", "Play4"}) {
      engine::GameObject& button = menuObject(mode);
      auto box = button.get<engine::RectTransform>()->getWorldCorners();
      size_t imageAt = out.quads().size();
      int captionGlyphs = 0;
      bool captionBeforeImage = false;
      for (size_t i = 0; i < out.quads().size(); ++i) {
        const Quad2D& q = out.quads()[i];
        if (!isGlyph(q) && std::fabs(q.corners[0].x - box[0].x) < 1e-2f && std::fabs(q.corners[2].y - box[2].y) < 1e-2f)
          imageAt = std::min(imageAt, i);
        if (isGlyph(q) && inside(q, box)) {
          ++captionGlyphs;
          captionBeforeImage = captionBeforeImage || i < imageAt;
        }
      }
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
