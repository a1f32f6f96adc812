// Scene 0: the splash with the privacy notice and the loading panel, the advert bootstrap and the
// in-app update check.
#include "content/AdConfig.h"
#include "content/Config.h"
#include "content/kit/Widgets.h"
#include "content/scenes/Scenes.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/StoreUpdateService.h"
#include "engine/ui/Canvas.h"
#include "frontend/CheckAppUpdate.h"
#include "frontend/Splash.h"

namespace content {

using namespace widgets;
using engine::Vec2;

void buildLaunchScene(engine::Scene& scene) {
  // The platform services the game reaches later, made here, outside the engine's loops.
  engine::AndroidBridge::of(scene.engine());
  engine::StoreUpdateService::of(scene.engine());

  addAdBootstrap(scene.create("Services"));

  engine::GameObject& canvasObj = scene.create("Canvas");
  canvasObj.add<engine::Canvas>();

  engine::GameObject& splashObj = scene.create("Splash");
  auto& splash = splashObj.add<frontend::Splash>(kPrivacyPage);

  engine::GameObject& background = panel(canvasObj, "Background", {0.06f, 0.08f, 0.14f, 1}, true);
  // Above the privacy card, which takes the middle of the screen on the first launch.
  label(background, "Title", "CAR PARKING", {0.5f, 0.5f}, {0, 280}, {900, 90}, 64);

  // The notice: shown on the first launch only, decided by the splash when it starts.
  engine::GameObject& notice = panel(canvasObj, "StartPrivacy", kShade, false);
  engine::GameObject& text = card(notice, {820, 420});
  label(text, "Heading", "Your privacy", {0.5f, 1}, {0, -50}, {760, 60}, 36);
  label(text, "Body",
        "This game shows adverts. Our advert partners may use your device's advertising id to show "
        "adverts that suit you. By playing you accept our privacy policy.",
        {0.5f, 0.5f}, {0, 20}, {740, 160}, 24);
  button(text, "yesprivacy", "Privacy policy", {0.5f, 0}, {-190, 70}, {320, 70}, kGrey, &splash, "yesprivacy");
  button(text, "Accept", "Accept", {0.5f, 0}, {190, 70}, {320, 70}, kGreen, &splash, "Accept");

  // The game's name stays on the splash while it loads (the panel covers the background's).
  engine::GameObject& loading = loadingScreen(canvasObj, "LoadingPanel");

  engine::Text& status = label(canvasObj, "inAppStatus", "Checking for updates", {0.5f, 0}, {0, 30}, {900, 40}, 20);

  splash.StartPrivacy = &notice;
  splash.LoadingPanel = &loading;

  engine::GameObject& updateObj = scene.create("CheckAppUpdate");
  updateObj.add<frontend::CheckAppUpdate>().inAppStatus = &status;
}

}  // namespace content
