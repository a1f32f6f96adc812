/*
 * Runs store update requests through simulated frames and checks when they complete and with what
 * outcome. Each test sets the answer on the service tied to its engine, makes the request through
 * an AppUpdateManager on that same engine, then ticks a fixed number of frames before reading the
 * operation.
 */
#include <gtest/gtest.h>

#include "engine/platform/StoreUpdateService.h"

namespace {

using engine::AppUpdateOptions;
using engine::StoreUpdateService;
using engine::UpdateAvailability;
using Answer = StoreUpdateService::Answer;

// Nanoseconds, about 60 frames a second, so 30 frames make half a second.
constexpr int64_t kFrame = 16'666'667;

struct UpdateTest : ::testing::Test {
  engine::Engine e;
  // Needs e declared above it, as members are initialised in declaration order.
  StoreUpdateService& service = StoreUpdateService::of(e);
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.tick(kFrame);
  }
};

TEST_F(UpdateTest, InformationFollowsTheConfiguredAnswer) {
  struct Case {
    Answer answer;
    bool ok;
    UpdateAvailability availability;
  };
  const Case cases[] = {
      {Answer::NotConfigured, false, UpdateAvailability::Unknown},
      {Answer::Fail, false, UpdateAvailability::Unknown},
      {Answer::NoUpdate, true, UpdateAvailability::UpdateNotAvailable},
      {Answer::Available, true, UpdateAvailability::UpdateAvailable},
      {Answer::InProgress, true, UpdateAvailability::DeveloperTriggeredUpdateInProgress},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    service.setAnswer(c.answer);
    engine::AppUpdateManager manager(e);
    auto op = manager.GetAppUpdateInfo();
    EXPECT_FALSE(op->isDone());  // asynchronous: never complete on the call itself
    frames(30);
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(op->isSuccessful(), c.ok);
    EXPECT_EQ(op->result().updateAvailability, c.availability);
    if (!c.ok) {
      EXPECT_FALSE(op->error().empty());
    }
  }
  // One per case, failed ones included: the count lives in the service and runs on across the
  // managers.
  EXPECT_EQ(service.infoRequests(), 5);
}

TEST_F(UpdateTest, RequestsCompleteAfterTheResponseDelayOfRealTime) {
  service.setAnswer(Answer::NoUpdate);
  service.setResponseDelay(0.5);
  engine::AppUpdateManager manager(e);
  auto op = manager.GetAppUpdateInfo();
  e.time().timeScale = 0;  // the service does not wait on game time
  // 29 frames are 0.483 s, short of the 0.5 s delay; two more make 0.517 s. The 30th, almost
  // exactly on the limit, is not checked.
  frames(29);
  EXPECT_FALSE(op->isDone());
  frames(2);
  EXPECT_TRUE(op->isDone());
}

TEST_F(UpdateTest, StartUpdateRunsOnlyForAPublishedOrRunningUpdate) {
  struct Case {
    Answer answer;
    UpdateAvailability availability;
    bool ok;
  };
  // Both sides must agree: the fourth row has an update but passes Unknown, the fifth claims one
  // the service was never configured with.
  const Case cases[] = {
      {Answer::Available, UpdateAvailability::UpdateAvailable, true},
      {Answer::InProgress, UpdateAvailability::DeveloperTriggeredUpdateInProgress, true},
      {Answer::NoUpdate, UpdateAvailability::UpdateNotAvailable, false},
      {Answer::Available, UpdateAvailability::Unknown, false},
      {Answer::NotConfigured, UpdateAvailability::UpdateAvailable, false},
  };
  engine::AppUpdateManager manager(e);
  for (const Case& c : cases) {
    service.setAnswer(c.answer);
    auto op = manager.StartUpdate({c.availability, 2}, AppUpdateOptions::ImmediateAppUpdateOptions());
    frames(30);
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(op->isSuccessful(), c.ok) << static_cast<int>(c.answer) << " " << static_cast<int>(c.availability);
  }
  // Refused starts are recorded too: five entries, though only two succeeded.
  ASSERT_EQ(service.startedOptions().size(), 5u);
  EXPECT_EQ(service.startedOptions()[0].type, engine::AppUpdateType::Immediate);
  EXPECT_FALSE(service.startedOptions()[0].allowAssetPackDeletion);
}

}  // namespace
