// The replay of the last attempt: the record keeps every physics step's pose and each touch, and
// playback puts the car exactly where the record says, marks the first touch where it was, and
// leaves the level controller, the car's final pose and the store as they were.
#include <gtest/gtest.h>

#include <vector>

#include "LevelScene.h"
#include "WatchedPrefs.h"
#include "content/TestLayouts.h"
#include "engine/physics/Collider.h"
#include "engine/ui/RectTransform.h"
#include "level/FollowCamera.h"
#include "level/Replay.h"

namespace leveltest {
namespace {

// Notes the car's pose every physics step and each touch, on its own, beside the recorder.
class PoseProbe : public engine::Component {
  CARPARK_COMPONENT(PoseProbe)
 public:
  struct Pose {
    engine::Vec3 p;
    engine::Quat q;
  };
  std::vector<Pose> poses;
  std::vector<engine::Vec3> touches;
  bool on = true;
  const level::Gamemanager* gm = nullptr;
  void fixedUpdate() override {
    if (on && !gm->Completed) poses.push_back({transform().localPosition(), transform().localRotation()});
  }
  void onCollisionEnter(const engine::Collision& c) override {
    if (on && c.gameObject && c.gameObject->compareTag("Fail")) touches.push_back(c.point);
  }
};

class Replay : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<WatchedPrefs>();
    watched = owned.get();
    s.engine.setPrefs(std::move(owned));
    s.load();
  }
  level::ReplayPlayer& player() { return *s.side.world.replay; }
  const level::ReplayRecord& record() { return s.side.world.recorder->record(); }

  // An attempt: roll forward, two touches of the wall at the head, then parked; the probe runs
  // beside the recorder for exactly the steps of the attempt.
  PoseProbe& driveAnAttempt() {
    PoseProbe& probe = s.player().add<PoseProbe>();
    probe.gm = &s.gm();
    s.startLevel(1, 0);
    probe.poses.clear();
    s.body().setVelocity({0, 0, 3});
    s.frames(40);
    for (int i = 0; i < 2; ++i) {
      s.placeAt(content::test_layout::kWall + engine::Vec3{0.5f * i, 0.05f, -3.2f});
      s.body().setVelocity({0, 0, 6});
      s.frames(30);
    }
    s.placeInBay();
    s.frames(3);
    s.setGear(kPark);
    for (int i = 0; i < 10 && !s.gm().Completed; ++i) s.frames(1);
    EXPECT_TRUE(s.gm().Completed);
    probe.on = false;
    s.runClosingAdverts(4);
    EXPECT_TRUE(s.active(s.gm().panelGameCompleat));
    return probe;
  }

  LevelScene s;
  WatchedPrefs* watched = nullptr;
};

TEST_F(Replay, PlaybackPutsTheCarExactlyOnEveryRecordedPoseAndMarksTheFirstTouch) {
  PoseProbe& probe = driveAnAttempt();
  // The record starts with the attempt, the probe a frame or two later: the same steps after that.
  ASSERT_GE(record().frameCount(), probe.poses.size());
  const size_t offset = record().frameCount() - probe.poses.size();
  ASSERT_LE(offset, 3u);
  ASSERT_GT(probe.poses.size(), 60u);
  ASSERT_GE(probe.touches.size(), 2u);
  ASSERT_EQ(record().touches().size(), probe.touches.size());

  player().Replay();
  ASSERT_TRUE(player().open());
  for (size_t i = 0; i < probe.poses.size(); ++i) {
    player().seek(record().timeOf(offset + i));
    const engine::Transform& t = s.player().transform();
    ASSERT_EQ(t.localPosition().x, probe.poses[i].p.x) << "step " << i;
    ASSERT_EQ(t.localPosition().y, probe.poses[i].p.y) << "step " << i;
    ASSERT_EQ(t.localPosition().z, probe.poses[i].p.z) << "step " << i;
    ASSERT_NEAR(t.localRotation().x, probe.poses[i].q.x, 1e-6f) << "step " << i;
    ASSERT_NEAR(t.localRotation().y, probe.poses[i].q.y, 1e-6f) << "step " << i;
    ASSERT_NEAR(t.localRotation().z, probe.poses[i].q.z, 1e-6f) << "step " << i;
    ASSERT_NEAR(t.localRotation().w, probe.poses[i].q.w, 1e-6f) << "step " << i;
  }
  // The marker over the first touch, as the contact logged it, and on the timeline at its time.
  engine::GameObject* marker = s.side.world.replayMarker;
  ASSERT_TRUE(s.active(marker));
  const engine::Vec3 m = marker->transform().position();
  EXPECT_EQ(m.x, probe.touches[0].x);
  EXPECT_EQ(m.y, probe.touches[0].y);
  EXPECT_EQ(m.z, probe.touches[0].z);
  EXPECT_NEAR(m.z, content::test_layout::kWall.z - 0.2f, 0.6f);  // at the wall's face
  const float at = record().touches()[0].time;
  EXPECT_GT(at, 0.5f);
  EXPECT_FLOAT_EQ(s.side.panels.ReplayTouchMark->anchoredPosition.x,
                  content::kReplayTimelineWidth * at / record().duration());
}

TEST_F(Replay, PlayingToTheEndAndClosingLeavesTheControllerTheCarAndTheStoreAsTheyWere) {
  driveAnAttempt();
  const engine::Vec3 endPos = s.player().transform().localPosition();
  const engine::Quat endRot = s.player().transform().localRotation();
  const int chance = level::Gamemanager::Chance;
  const int attempt = s.gm().attempt();
  const int writes = watched->writes;
  const int cameraView = s.side.world.followCamera->view();

  player().Replay();
  EXPECT_TRUE(player().playing());
  EXPECT_FALSE(s.active(s.gm().panelGameCompleat));
  EXPECT_TRUE(s.active(s.side.panels.ReplayPanel));
  player().NextReplayView();
  player().setSpeed(2);
  // Twice the speed: the whole attempt in half its time, then it stops on the last step.
  const float duration = record().duration();
  s.seconds(duration / 2 - 0.2f);
  EXPECT_TRUE(player().playing());
  s.seconds(0.4);
  EXPECT_FALSE(player().playing());
  EXPECT_EQ(player().position(), duration);
  const level::ReplayFrame& last = record().frame(record().frameCount() - 1);
  EXPECT_EQ(s.player().transform().localPosition().z, last.position.z);

  player().CloseReplay();
  EXPECT_FALSE(player().open());
  EXPECT_TRUE(s.active(s.gm().panelGameCompleat));
  EXPECT_FALSE(s.active(s.side.panels.ReplayPanel));
  EXPECT_FALSE(s.active(s.side.world.replayMarker));
  EXPECT_EQ(s.player().transform().localPosition().x, endPos.x);
  EXPECT_EQ(s.player().transform().localPosition().z, endPos.z);
  EXPECT_EQ(s.player().transform().localRotation().w, endRot.w);
  EXPECT_EQ(level::Gamemanager::Chance, chance);
  EXPECT_EQ(s.gm().attempt(), attempt);
  EXPECT_TRUE(s.gm().Completed);
  EXPECT_EQ(watched->writes, writes);
  EXPECT_EQ(s.side.world.followCamera->view(), cameraView);
  // The record stays for another look until the next attempt starts.
  const size_t kept = record().frameCount();
  EXPECT_GT(kept, 60u);
  s.gm().clickReset();
  s.runClosingAdverts(3.5);
  s.frames(2);
  EXPECT_LT(record().frameCount(), kept / 2);
  EXPECT_TRUE(record().touches().empty());
}

TEST(ReplayRecord, ThreeMinutesFitTheFixedBudgetAndALongerAttemptKeepsItsStart) {
  static_assert(level::ReplayRecord::kMaxFrames * sizeof(level::ReplayFrame) <= level::ReplayRecord::kByteBudget);
  EXPECT_GE(level::ReplayRecord::kMaxFrames, static_cast<size_t>(180 / level::ReplayRecord::kStep));
  level::ReplayRecord r;
  EXPECT_LE(r.bytesReserved(), level::ReplayRecord::kByteBudget);
  const size_t reserved = r.bytesReserved();
  level::ReplayFrame f;
  for (size_t i = 0; i < level::ReplayRecord::kMaxFrames + 10; ++i) {
    f.position.x = static_cast<float>(i);
    r.addFrame(f);
  }
  EXPECT_TRUE(r.truncated());
  EXPECT_EQ(r.frameCount(), level::ReplayRecord::kMaxFrames);
  EXPECT_EQ(r.frame(0).position.x, 0.0f);
  EXPECT_EQ(r.bytesReserved(), reserved);  // nothing grew
  // Between two steps the pose is blended; on a step it is that step's.
  EXPECT_EQ(r.sample(r.timeOf(7)).position.x, 7.0f);
  EXPECT_NEAR(r.sample(r.timeOf(7) + 0.01f).position.x, 7.5f, 1e-3f);
}

}  // namespace
}  // namespace leveltest
