// A touch of an obstacle through the physics: the camera shakes and settles, a red flash stands
// at the point of contact and fades, "−1 chance" rises from there and goes; the chances label
// marks the last chance.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "LevelScene.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/RectTransform.h"
#include "level/CarPlay.h"
#include "level/FollowCamera.h"
#include "level/TouchFeedback.h"

namespace leveltest {
namespace {

using level::TouchFeedback;

class TouchFeedbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.load();
    s.startLevel(1, 0);
  }
  TouchFeedback& fb() { return *s.side.panels.touchFeedback; }
  level::FollowCamera& rig() { return *s.side.world.followCamera; }
  level::CarPlay& watcher() { return *s.player().get<level::CarPlay>(); }
  engine::GameObject& flash(int i) { return *s.side.world.touchFlashes[static_cast<size_t>(i)]; }
  engine::GameObject& label(int i) { return *fb().ChanceLost[static_cast<size_t>(i)]; }
  float flashAlpha(int i) { return flash(i).get<engine::MeshRenderer>()->material()->color.a; }

  // Drives the car into the wall at the head of the layout; true once it has touched it.
  bool driveIntoWall() {
    const int before = watcher().touches();
    s.placeAt(content::test_layout::kWall + engine::Vec3{0, 0.05f, -3.2f});
    s.body().setVelocity({0, 0, 6});
    for (int i = 0; i < 90; ++i) {
      s.frames(1);
      if (watcher().touches() > before) return true;
    }
    return false;
  }

  LevelScene s;
};

TEST_F(TouchFeedbackTest, ATouchShakesFlashesAtTheContactAndShowsTheLostChanceThere) {
  ASSERT_TRUE(driveIntoWall());
  EXPECT_EQ(s.gm().chancenum->text, "Chance :2");
  // The flash stands over the point where the car's front met the wall's face, brought a little
  // toward the camera so the wall does not cut it, and faces the camera.
  ASSERT_TRUE(s.active(&flash(0)));
  const engine::Vec3 at = flash(0).transform().position();
  const float face = content::test_layout::kWall.z - 0.2f;
  EXPECT_LT(at.z, face) << "on the camera's side of the wall";
  EXPECT_GT(at.z, face - 1.3f);
  EXPECT_LT(std::fabs(at.x - content::test_layout::kWall.x), 1.5f);
  const engine::Vec3 camFwd = rig().transform().forward();
  EXPECT_GT(engine::Vec3::dot(flash(0).transform().forward(), camFwd), 0.99f) << "turned to the camera";
  EXPECT_GT(rig().shakeOffset().magnitude(), 0.005f) << "the camera shakes at once";

  // "−1 chance" over the contact point on the screen.
  ASSERT_TRUE(s.active(&label(0)));
  EXPECT_EQ(label(0).getInChildren<engine::Text>(true)->text, "\u22121 chance");
  const engine::Camera& cam = *rig().gameObject().get<engine::Camera>();
  const engine::Vec3 contact = cam.worldToScreenPoint(at);
  const engine::Vec2 shown = label(0).get<engine::RectTransform>()->screenCenter();
  EXPECT_LT(std::fabs(shown.x - contact.x), 60.0f);
  EXPECT_GT(shown.y, contact.y - 10) << "at the contact or above it";
  EXPECT_LT(shown.y, contact.y + 160);

  // Over the next frames: the flash fades, the label climbs, the shake dies out.
  float alpha = flashAlpha(0), y = shown.y;
  for (int f = 0; f < 12; ++f) {
    s.frames(1);
    if (!s.active(&flash(0))) break;
    EXPECT_LT(flashAlpha(0), alpha) << f;
    alpha = flashAlpha(0);
  }
  s.frames(1);
  EXPECT_GT(label(0).get<engine::RectTransform>()->screenCenter().y, y) << "the label rises";
  s.seconds(0.4);
  EXPECT_FALSE(s.active(&flash(0))) << "a flash lasts under half a second";
  EXPECT_EQ(rig().shakeOffset(), (engine::Vec3{})) << "the shake is over";
  EXPECT_TRUE(s.active(&label(0))) << "the label is still up";
  s.seconds(0.8);
  EXPECT_FALSE(s.active(&label(0)));
}

TEST_F(TouchFeedbackTest, TheShakeIsTheSameEveryTimeAndDecays) {
  auto record = [&] {
    std::vector<engine::Vec3> offsets;
    rig().shake(0.12f);
    for (int f = 0; f < 24; ++f) {
      s.frames(1);
      // Relative to the camera's own axes, so where the camera stands does not matter.
      const engine::Vec3 o = rig().shakeOffset();
      offsets.push_back({engine::Vec3::dot(o, rig().transform().right()), engine::Vec3::dot(o, rig().transform().up()),
                         0});
    }
    return offsets;
  };
  const std::vector<engine::Vec3> a = record();
  const std::vector<engine::Vec3> b = record();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(a[i].x, b[i].x, 1e-4f) << i;
    EXPECT_NEAR(a[i].y, b[i].y, 1e-4f) << i;
  }
  float early = 0, late = 0;
  for (size_t i = 0; i < 6; ++i) early = std::max(early, a[i].magnitude());
  for (size_t i = 12; i < 18; ++i) late = std::max(late, a[i].magnitude());
  EXPECT_GT(early, 0.03f);
  EXPECT_LT(late, early * 0.5f);
  EXPECT_LE(early, 0.12f + 1e-4f) << "never more than its strength";
  EXPECT_EQ(a.back(), (engine::Vec3{})) << "over within 0.4 s";
}

TEST_F(TouchFeedbackTest, TheChancesLabelMarksTheLastChance) {
  const engine::Color plain = s.gm().chancenum->color;
  struct Case {
    int chance;
    bool red, pulses;
  } cases[] = {{3, false, false}, {2, false, false}, {1, true, false}, {0, true, true}, {3, false, false}};
  for (const Case& c : cases) {
    level::Gamemanager::Chance = c.chance;
    float smallest = 10, largest = 0;
    for (int f = 0; f < 40; ++f) {
      s.frames(1);
      const float k = s.gm().chancenum->transform().localScale().x;
      smallest = std::min(smallest, k);
      largest = std::max(largest, k);
    }
    const engine::Color now = s.gm().chancenum->color;
    if (c.red) {
      EXPECT_GT(now.r, 0.9f) << c.chance;
      EXPECT_LT(now.g, 0.4f) << c.chance;
    } else {
      EXPECT_EQ(now, plain) << c.chance;
    }
    EXPECT_EQ(largest - smallest > 0.1f, c.pulses) << c.chance;
    if (!c.pulses) EXPECT_EQ(largest, 1.0f) << c.chance;
  }
}

TEST_F(TouchFeedbackTest, TheFatalTouchSaysSoAndNothingStaysUpOverTheResult) {
  level::Gamemanager::Chance = 0;
  ASSERT_TRUE(driveIntoWall());
  ASSERT_TRUE(s.active(&label(0)));
  EXPECT_EQ(label(0).getInChildren<engine::Text>(true)->text, "Out of chances");
  // The level fails half a second later; the play panel goes, and the labels with it.
  s.seconds(0.6);
  ASSERT_FALSE(s.active(s.gm().panelGamePlay));
  for (int i = 0; i < TouchFeedback::kSlots; ++i) EXPECT_FALSE(s.active(&label(i))) << i;
}

}  // namespace
}  // namespace leveltest
