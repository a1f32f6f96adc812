#pragma once
// The launch scene: asks for privacy consent on the first launch (accepted by button, by opening
// the privacy policy, or after 22 s); on later launches offers the app-open advert at 6 s and
// loads the game scene at 7 s.
#include <string>

#include "engine/core/Component.h"

namespace frontend {

class Splash : public engine::Component {
  CARPARK_COMPONENT(Splash)
  CARPARK_OPERATIONS(Splash, Accept, yesprivacy, showad, waitaccept)

 public:
  static constexpr int kGameScene = 1;

  explicit Splash(std::string privacyPage) : privacyPage_(std::move(privacyPage)) {}

  engine::GameObject* StartPrivacy = nullptr;
  engine::GameObject* LoadingPanel = nullptr;

  void onStart() override;
  void Accept();
  void yesprivacy();

 private:
  void showad();
  void waitaccept();

  std::string privacyPage_;
};

}  // namespace frontend
