// The bay's aids in play: the corner lights follow the corner markers of the bay in play, and the
// arrow toward the bay shows from the start of an attempt until the bay has been in view.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "LevelScene.h"
#include "level/BayArrow.h"
#include "level/BayCorners.h"
#include "level/FollowCamera.h"

namespace {

using engine::Vec3;
using leveltest::LevelScene;

TEST(BayCorners, EachCornerLightsWhileTheBodyCoversItsCornerOfTheBayInPlay) {
  // Offsets of the car from the bay's middle (test bay: corners 0.45 m and 1.6 m from it, the
  // body 1.8 x 4.2 m), and the corners it covers there: 1 and 2 at the entry, 3 and 4 at the head.
  const struct {
    const char* name;
    Vec3 offset;
    std::set<int> lit;
  } cases[] = {
      {"square in the bay", {0, 0, 0}, {1, 2, 3, 4}}, {"over to the right", {1.0f, 0, 0}, {2, 4}},
      {"over to the left", {-1.0f, 0, 0}, {1, 3}},    {"short of the head", {0, 0, -1.0f}, {1, 2}},
      {"past the head", {0, 0, 1.0f}, {3, 4}},        {"out of the bay", {0, 0, -8.0f}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LevelScene s;
    s.load();
    s.startLevel(1, 0);
    s.placeInBay(false, c.offset);
    s.frames(5);
    const level::BayCorners& corners = *s.side.aids.bayCorners;
    for (int n = 1; n <= 4; ++n) {
      EXPECT_EQ(corners.lit(n), c.lit.count(n) == 1) << "corner " << n;
      engine::GameObject* o = s.engine.findAny("BayCorner_" + std::to_string(n));
      ASSERT_NE(o, nullptr);
      EXPECT_EQ(o->activeInHierarchy(), c.lit.count(n) == 1) << "corner " << n;
    }
  }
}

TEST(BayCorners, LightsStandOnTheBaysCornersAndGoWhenTheLevelIsLeft) {
  LevelScene s;
  s.load();
  s.startLevel(1, 0);
  s.placeInBay();
  s.frames(5);
  const float hw = content::test_layout::kBayWidth / 2, hl = content::test_layout::kBayLength / 2;
  const Vec3 at[4] = {{-hw, 0, -hl}, {hw, 0, -hl}, {-hw, 0, hl}, {hw, 0, hl}};
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    engine::GameObject& o = *s.side.aids.bayCorners->corners[static_cast<size_t>(n - 1)];
    const Vec3 want = content::test_layout::kBayCentre + at[n - 1];
    const Vec3 got = o.transform().position();
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.z, want.z, 1e-3f);
    // Both arms of the L run from the corner along the bay's sides, into the bay.
    bool alongSide = false, alongEnd = false;
    for (const char* arm : {"ArmX", "ArmZ"}) {
      const Vec3 d = o.findChild(arm)->transform().position() - want;
      alongSide = alongSide || (std::fabs(d.x) < 0.01f && d.z * at[n - 1].z < -0.1f);
      alongEnd = alongEnd || (std::fabs(d.z) < 0.01f && d.x * at[n - 1].x < -0.1f);
    }
    EXPECT_TRUE(alongSide && alongEnd);
  }
  // The layout closes (home): nothing stays lit over the world.
  s.gm().CloseLevel();
  s.frames(2);
  for (int n = 1; n <= 4; ++n) EXPECT_FALSE(s.side.aids.bayCorners->lit(n)) << n;
}

// The test layout's start point, turned so the car starts facing away from the bay.
void startFacing(LevelScene& s, float heading) {
  s.load();
  s.layout(0).findChild("Player_Position")->transform().setLocalRotation(engine::Quat::euler(0, heading, 0));
  s.startLevel(1, 0);
  s.seconds(2);  // the camera eases round behind the car
}

TEST(BayArrow, PointsAtTheBayUntilTheBayIsInViewThenStaysGoneForTheAttempt) {
  LevelScene s;
  startFacing(s, 180);
  level::BayArrow& arrow = *s.side.aids.bayArrow;
  ASSERT_TRUE(arrow.showing()) << "the bay is behind the car";
  engine::GameObject& shape = *arrow.arrow;
  EXPECT_TRUE(shape.activeInHierarchy());
  // Over the car, pointing at the bay.
  const Vec3 car = s.player().transform().position();
  Vec3 toBay = content::test_layout::kBayCentre - car;
  toBay.y = 0;
  const Vec3 points = shape.transform().forward();
  const Vec3 flat = Vec3{points.x, 0, points.z}.normalized();
  EXPECT_GT(Vec3::dot(flat, toBay.normalized()), 0.999f);
  EXPECT_LT(points.y, -0.2f) << "nose down toward the ground ahead";
  EXPECT_GT(shape.transform().position().y - car.y, 2.0f);

  // The car turns round: the bay comes into view and the arrow goes.
  s.placeAt(s.player().transform().position(), 0);
  s.side.world.followCamera->Snap();
  s.frames(5);
  EXPECT_TRUE(arrow.showing()) << "a moment in view first";
  s.frames(20);
  EXPECT_TRUE(arrow.seen());
  EXPECT_FALSE(arrow.showing());
  EXPECT_FALSE(shape.activeInHierarchy());
  // Turned away again, it stays gone for the rest of the attempt.
  s.placeAt(s.player().transform().position(), 180);
  s.side.world.followCamera->Snap();
  s.frames(30);
  EXPECT_FALSE(arrow.showing());

  // A restart is a new attempt: the arrow is back until the bay is seen again.
  s.gm().clickReset();
  s.runClosingAdverts(3.5);
  s.frames(5);
  EXPECT_TRUE(arrow.showing());
}

TEST(BayArrow, NotShownWhenTheBayIsInViewFromTheStartOrWithTheAidOff) {
  {
    SCOPED_TRACE("the bay straight ahead");
    LevelScene s;
    s.load();
    s.startLevel(1, 0);
    // Not even a flash while the camera settles.
    for (int f = 0; f < 120; ++f) {
      s.frames(1);
      ASSERT_FALSE(s.side.aids.bayArrow->showing()) << "frame " << f;
    }
    EXPECT_TRUE(s.side.aids.bayArrow->seen());
  }
  {
    SCOPED_TRACE("aidArrow 0");
    LevelScene s;
    s.prefs().setInt(level::keys::AidArrow, 0);
    startFacing(s, 180);
    EXPECT_FALSE(s.side.aids.bayArrow->showing());
    EXPECT_FALSE(s.side.aids.bayArrow->arrow->activeInHierarchy());
  }
}

}  // namespace
