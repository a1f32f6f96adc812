#pragma once
// The share button: hands a promotional text with the app's store address to the Android share
// sheet through the bridge to Android classes.
#include <ctime>
#include <string>

#include "engine/core/Component.h"

namespace frontend {

class ShareMenu : public engine::Component {
  CARPARK_COMPONENT(ShareMenu)
  CARPARK_OPERATIONS(ShareMenu, shareImage)

 public:
  // appStoreAddress: the app's details page on the store.
  explicit ShareMenu(const std::string& appStoreAddress)
      : gameLink("Download the game on play store at \n" + appStoreAddress) {}

 private:
  bool isProcessing = false;

 public:
  std::string shareText = " Unique Driving Fun Beyond The Expectations";
  std::string gameLink;

  void shareImage();
  bool processing() const { return isProcessing; }

  // The picture file name of a moment: "yyyy-MM-dd-HHmmss.png" in local time.
  static std::string screenshotName(std::time_t when);

 private:
  engine::Routine ShareScreenshot();
};

}  // namespace frontend
