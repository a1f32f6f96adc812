#include "frontend/ShareMenu.h"

#include <ctime>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Platform.h"

namespace frontend {

void ShareMenu::shareImage() {
  if (!isProcessing) StartCoroutine(ShareScreenshot());
}

std::string ShareMenu::screenshotName(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d-%H%M%S", &local);
  return std::string(buf) + ".png";
}

engine::Routine ShareMenu::ShareScreenshot() {
  isProcessing = true;
  co_await engine::WaitForEndOfFrame{};
  // Only text is shared; the picture name is logged for the moment of sharing, nothing is written.
  auto* platform = engine().system<engine::Platform>();
  std::filesystem::path folder = platform ? platform->persistentDataPath() : std::string();
  log().info((folder / screenshotName(std::time(nullptr))).string());
  // The Android calls can throw; the guard is cleared whatever happens, so the button keeps working.
  try {
    auto& bridge = engine::AndroidBridge::of(engine());
    engine::AndroidJavaClass intentClass(bridge, "android.content.Intent");
    engine::AndroidJavaObject intentObject(bridge, "android.content.Intent");
    intentObject.call("setAction", {intentClass.getStatic("ACTION_SEND")});
    intentObject.call("putExtra", {intentClass.getStatic("EXTRA_TEXT"), shareText + gameLink});
    intentObject.call("setType", {std::string("text/plain")});
    engine::AndroidJavaClass player(bridge, engine::AndroidBridge::kPlayerClass);
    engine::AndroidJavaObject currentActivity = player.getStaticObject("currentActivity");
    currentActivity.call("startActivity", {intentObject});
  } catch (const engine::AndroidJavaException& e) {
    log().warning(std::string("Share failed: ") + e.what());
  }
  isProcessing = false;
}

}  // namespace frontend
