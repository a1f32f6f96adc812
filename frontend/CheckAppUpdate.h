#pragma once
// At start, asks the store's in-app update service whether a newer version is published, shows
// the answer in a status label and asks for the immediate update flow.
#include <memory>

#include "engine/core/Component.h"
#include "engine/platform/StoreUpdateService.h"

namespace engine {
class Text;
}

namespace frontend {

class CheckAppUpdate : public engine::Component {
  CARPARK_COMPONENT(CheckAppUpdate)

 public:
  engine::Text* inAppStatus = nullptr;
  std::unique_ptr<engine::AppUpdateManager> appUpdateManager;

  void onStart() override;

 private:
  engine::Routine CheckForUpdate();
  engine::Routine StartImmediateUpdate(engine::AppUpdateInfo info, engine::AppUpdateOptions options);
};

}  // namespace frontend
