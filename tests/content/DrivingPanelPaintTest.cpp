// The game's driving panel through the UI painter: the steering wheel's quad turns with the
// wheel as a finger turns it, and the pedal and gear labels draw as glyphs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "content/scenes/DrivingPanel.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiSystem.h"
#include "vehicle/RaceButton.h"
#include "vehicle/SteerWheel.h"

using engine::Vec2;

namespace {

struct PanelRig {
  engine::Engine engine;
  content::DrivingPanel panel;
  engine::UiPainter painter;

  PanelRig() {
    engine.log().setEcho(false);
    engine.setScreenSize({1920, 1080});
    engine.addSystem(std::make_unique<engine::UiSystem>());
    engine.registerScene(0, "drive", [&](engine::Scene& s) {
      auto& canvas = s.create("Canvas");
      canvas.add<engine::RectTransform>();
      canvas.add<engine::Canvas>();
      auto& play = canvas.createChild("panelGamePlay");
      play.add<engine::RectTransform>().stretch();
      panel = content::buildDrivingPanel(play);
    });
    engine.loadSceneNow(0);
    frame();
  }
  void frame() { engine.tick(16'666'667); }
  void pointer(engine::PointerEvent::Type type, Vec2 p) {
    engine.input().push(type, 1, p);
    frame();
  }
  // A point on a circle about the wheel's centre, `deg` clockwise from straight up.
  Vec2 onWheel(float deg) const {
    float r = deg * engine::kDeg2Rad;
    return panel.steerWheel->centre() + Vec2{std::sin(r) * 150, std::cos(r) * 150};
  }
  // The quad drawn with the wheel's sprite.
  engine::Quad2D wheelQuad() {
    const engine::Texture* sprite = panel.steerWheel->gameObject().get<engine::Image>()->sprite.get();
    engine::DrawList2D out;
    painter.paint(engine, out);
    const engine::Quad2D* found = nullptr;
    for (const auto& q : out.quads())
      if (q.texture == sprite) {
        EXPECT_EQ(found, nullptr) << "one wheel quad";
        found = &q;
      }
    if (!found) {
      ADD_FAILURE() << "no wheel quad";
      return {};
    }
    return *found;
  }
};

// Screen angle of a quad's bottom edge, degrees counter-clockwise.
float edgeAngle(const engine::Quad2D& q) {
  Vec2 e = q.corners[3] - q.corners[0];
  return std::atan2(e.y, e.x) * engine::kRad2Deg;
}

}  // namespace

TEST(DrivingPanelPaint, TheWheelQuadTurnsWithTheSteeringWheel) {
  PanelRig rig;
  engine::Quad2D rest = rig.wheelQuad();
  EXPECT_NEAR(edgeAngle(rest), 0.0f, 1e-3f);
  // 260 canvas units at the 1.5 scale of a 1920 x 1080 screen.
  EXPECT_NEAR((rest.corners[3] - rest.corners[0]).magnitude(), 390.0f, 0.01f);
  const Vec2 centre = (rest.corners[0] + rest.corners[2]) * 0.5f;

  rig.pointer(engine::PointerEvent::Type::Down, rig.onWheel(0));
  for (int step = 1; step <= 6; ++step) rig.pointer(engine::PointerEvent::Type::Move, rig.onWheel(10.0f * step));
  const float angle = rig.panel.steerWheel->wheelAngle;
  ASSERT_NEAR(angle, 60.0f, 0.1f);
  engine::Quad2D turned = rig.wheelQuad();
  EXPECT_NEAR(edgeAngle(turned), -angle, 0.05f) << "turned clockwise on screen";
  Vec2 turnedCentre = (turned.corners[0] + turned.corners[2]) * 0.5f;
  EXPECT_NEAR(turnedCentre.x, centre.x, 0.01f) << "about its own centre";
  EXPECT_NEAR(turnedCentre.y, centre.y, 0.01f);

  // Released, it springs back to straight within a second, and its quad with it.
  rig.pointer(engine::PointerEvent::Type::Up, rig.onWheel(60));
  for (int i = 0; i < 60; ++i) rig.frame();
  EXPECT_EQ(rig.panel.steerWheel->wheelAngle, 0.0f);
  EXPECT_NEAR(edgeAngle(rig.wheelQuad()), 0.0f, 1e-3f);
}

TEST(DrivingPanelPaint, PedalAndGearLabelsDrawAsGlyphsAboveTheirButtons) {
  PanelRig rig;
  engine::DrawList2D out;
  rig.painter.paint(rig.engine, out);
  // GAS, BRAKE and the gear letters D, P, N, R.
  size_t glyphs = 0;
  for (const auto& q : out.quads())
    for (size_t i = 0; i < rig.painter.atlasPageCount(); ++i) glyphs += q.texture == &rig.painter.atlasPage(i);
  EXPECT_EQ(glyphs, 3u + 5u + 4u);
  // The accelerator's image comes before its label's glyphs, which lie inside it.
  engine::RectTransform& race = *rig.panel.raceButton->gameObject().get<engine::RectTransform>();
  auto box = race.getWorldCorners();
  size_t imageAt = out.quads().size(), firstGlyphInside = out.quads().size();
  for (size_t i = 0; i < out.quads().size(); ++i) {
    const auto& q = out.quads()[i];
    if (!q.texture && std::fabs(q.corners[0].x - box[0].x) < 1e-3f && std::fabs(q.corners[2].y - box[2].y) < 1e-3f)
      imageAt = std::min(imageAt, i);
    Vec2 mid = (q.corners[0] + q.corners[2]) * 0.5f;
    if (q.texture && mid.x > box[0].x && mid.x < box[2].x && mid.y > box[0].y && mid.y < box[2].y)
      firstGlyphInside = std::min(firstGlyphInside, i);
  }
  ASSERT_LT(imageAt, out.quads().size());
  ASSERT_LT(firstGlyphInside, out.quads().size());
  EXPECT_LT(imageAt, firstGlyphInside);
}
