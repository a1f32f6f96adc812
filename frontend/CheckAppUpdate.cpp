/*
 * Runs the update check as two chained routines. onStart creates the manager and starts
 * CheckForUpdate, which waits for the answer, writes the label and hands the received info to
 * StartImmediateUpdate. Both routines call through the appUpdateManager member, so it has to exist
 * before they start.
 */
#include "frontend/CheckAppUpdate.h"

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"

namespace frontend {

void CheckAppUpdate::onStart() {
  appUpdateManager = std::make_unique<engine::AppUpdateManager>(engine());
  StartCoroutine(CheckForUpdate());
}

engine::Routine CheckAppUpdate::CheckForUpdate() {
  auto request = appUpdateManager->GetAppUpdateInfo();
  auto answered = [request] { return request->isDone(); };
  co_await engine::WaitUntil(answered);
  // A failed query ends here, with the label left as it was.
  if (!request->isSuccessful()) co_return;
  const engine::AppUpdateInfo info = request->result();
  bool available = info.updateAvailability == engine::UpdateAvailability::UpdateAvailable;
  if (inAppStatus) inAppStatus->text = available ? "UpdateAvailable" : "No Update Available Kaldo";
  StartCoroutine(StartImmediateUpdate(info, engine::AppUpdateOptions::ImmediateAppUpdateOptions(false)));
}

engine::Routine CheckAppUpdate::StartImmediateUpdate(engine::AppUpdateInfo info, engine::AppUpdateOptions options) {
  auto request = appUpdateManager->StartUpdate(info, options);
  auto answered = [request] { return request->isDone(); };
  co_await engine::WaitUntil(answered);
}

}  // namespace frontend
