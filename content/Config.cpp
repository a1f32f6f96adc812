/*
 * Copies the address constants and the four game ids into one struct, returned by value.
 */
#include "content/Config.h"

namespace content {

frontend::Addresses addresses() {
  frontend::Addresses a;
  a.storeHost = kStoreHost;
  a.appPackage = kAppPackage;
  for (size_t i = 0; i < 4; ++i) a.otherGames[i] = kOtherGames[i];
  a.developerId = kDeveloperId;
  a.privacyPage = kPrivacyPage;
  return a;
}

}  // namespace content
