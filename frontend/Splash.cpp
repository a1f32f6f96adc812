/*
 * Picks the launch path from the saved consent flag and moves on by delayed calls. Both paths end
 * in waitaccept, which loads the game scene; Accept sets the flag that the next launch reads.
 */
#include "frontend/Splash.h"

#include "ads/AppopenManager.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "level/PrefKeys.h"

namespace frontend {

// showad and waitaccept are private targets of delayed calls; the table names them all the same.
void Splash::onStart() {
  if (prefs().getInt(level::keys::Pricacy) != 0) {
    if (StartPrivacy) StartPrivacy->setActive(false);
    if (LoadingPanel) LoadingPanel->setActive(true);
    // Both delays count from here, so the advert is requested one second before the scene load.
    Invoke<&Splash::showad>(6.0f);
    Invoke<&Splash::waitaccept>(7.0f);
  } else {
    if (StartPrivacy) StartPrivacy->setActive(true);
    // With no button pressed, the scene loads after 22 + 2 = 24 seconds.
    Invoke<&Splash::Accept>(22.0f);
  }
  prefs().setInt(level::keys::Adspacage, 0);
}

void Splash::showad() { ads::AppopenManager::Instance(engine()).ShowAdIfAvailable(); }

void Splash::Accept() {
  if (LoadingPanel) LoadingPanel->setActive(true);
  if (StartPrivacy) StartPrivacy->setActive(false);
  prefs().setInt(level::keys::Pricacy, 1);
  Invoke<&Splash::waitaccept>(2.0f);
}

void Splash::yesprivacy() {
  if (auto* p = engine().system<engine::Platform>()) p->openURL(privacyPage_);
  Accept();
}

void Splash::waitaccept() { engine().loadScene(kGameScene); }

}  // namespace frontend
