/*
 * Answers the game's update requests by countdown rather than at once. The manager forwards a call
 * to the engine's one service, which queues a pending entry and hands back an operation that is
 * not done yet. Later realTime calls run the entry's delay down, then complete() writes the
 * outcome into that same shared operation, where the caller's polling finds it.
 */
#include "engine/platform/StoreUpdateService.h"

namespace engine {

AppUpdateManager::AppUpdateManager(Engine& engine) : service_(StoreUpdateService::of(engine)) {}

std::shared_ptr<const UpdateOperation<AppUpdateInfo>> AppUpdateManager::GetAppUpdateInfo() {
  return service_.requestInfo();
}

std::shared_ptr<const UpdateOperation<UpdateStarted>> AppUpdateManager::StartUpdate(const AppUpdateInfo& info,
                                                                                    const AppUpdateOptions& options) {
  return service_.requestStart(info, options);
}

StoreUpdateService& StoreUpdateService::of(Engine& engine) {
  if (auto* s = engine.system<StoreUpdateService>()) return *s;
  return engine.addSystem(std::make_unique<StoreUpdateService>());
}

std::shared_ptr<const UpdateOperation<AppUpdateInfo>> StoreUpdateService::requestInfo() {
  ++infoRequests_;
  auto op = std::make_shared<UpdateOperation<AppUpdateInfo>>();
  // Delay and answer are copied here, so a later setAnswer or setResponseDelay affects only
  // requests made after it.
  pending_.push_back({delayNs_, op, nullptr, {}, answer_});
  return op;
}

std::shared_ptr<const UpdateOperation<UpdateStarted>> StoreUpdateService::requestStart(
    const AppUpdateInfo& info, const AppUpdateOptions& options) {
  ++updateRequests_;
  startedOptions_.push_back(options);
  auto op = std::make_shared<UpdateOperation<UpdateStarted>>();
  pending_.push_back({delayNs_, nullptr, op, info, answer_});
  return op;
}

void StoreUpdateService::realTime(int64_t realDeltaNs) {
  // Completing may not add requests (the game polls between frames), but index anyway.
  for (size_t i = 0; i < pending_.size();) {
    // With the default 250 ms and calls of 100 ms, 150 and then 50 ms remain, and the third call
    // completes the request at -50.
    pending_[i].remainingNs -= realDeltaNs;
    if (pending_[i].remainingNs > 0) {
      ++i;
      continue;
    }
    // Moved out before the erase, which shifts the next entry into slot i; that is why i does not
    // advance here.
    Pending p = std::move(pending_[i]);
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
    complete(p);
  }
}

void StoreUpdateService::complete(Pending& p) {
  auto note = [&](const std::string& text) {
    if (engine_) engine_->log().info("Store update service: " + text);
  };
  // requestInfo fills only info and requestStart only start, so this pointer tells the two kinds
  // apart.
  if (p.info) {
    switch (p.answer) {
      case Answer::NotConfigured:
        p.info->error_ = "the store's update service is not available on this device";
        break;
      case Answer::Fail:
        p.info->error_ = "ERROR_API_NOT_AVAILABLE";
        break;
      case Answer::NoUpdate:
        p.info->ok_ = true;
        p.info->result_ = {UpdateAvailability::UpdateNotAvailable, 0};
        break;
      case Answer::Available:
        p.info->ok_ = true;
        p.info->result_ = {UpdateAvailability::UpdateAvailable, 2};
        break;
      case Answer::InProgress:
        p.info->ok_ = true;
        p.info->result_ = {UpdateAvailability::DeveloperTriggeredUpdateInProgress, 2};
        break;
    }
    p.info->done_ = true;
    note(p.info->ok_ ? "update information delivered" : "update information failed: " + p.info->error_);
    return;
  }
  // An immediate update runs (in test mode, it only says so) when one is published or already
  // under way; asking for one that does not exist fails, as the store does.
  UpdateAvailability a = p.startInfo.updateAvailability;
  // Past this check the caller's info decides, not the answer: info saying UpdateAvailable still
  // starts under NoUpdate, while a default-constructed one (Unknown) ends in
  // ERROR_UPDATE_UNAVAILABLE.
  if (p.answer == Answer::NotConfigured || p.answer == Answer::Fail) {
    p.start->error_ = "ERROR_API_NOT_AVAILABLE";
  } else if (a == UpdateAvailability::UpdateAvailable || a == UpdateAvailability::DeveloperTriggeredUpdateInProgress) {
    p.start->ok_ = true;
  } else {
    p.start->error_ = "ERROR_UPDATE_UNAVAILABLE";
  }
  p.start->done_ = true;
  note(p.start->ok_ ? "immediate update flow shown (test mode)" : "update not started: " + p.start->error_);
}

}  // namespace engine
