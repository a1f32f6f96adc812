#pragma once
// The outside addresses the front end opens: store pages of apps and of the developer, and the
// privacy policy. The values are configuration (content/Config); components get them when the
// scene builds them.
#include <array>
#include <string>

namespace frontend {

struct Addresses {
  std::string storeHost;                  // secure web host of the app store, "https://..."
  std::string appPackage;                 // this app's package id
  std::array<std::string, 4> otherGames;  // package ids of the maker's other games (A..D)
  std::string developerId;
  std::string privacyPage;

  // The store's app details page of packageId.
  std::string appDetails(const std::string& packageId) const {
    return storeHost + "/store/apps/details?id=" + packageId;
  }
  std::string developerPage() const { return storeHost + "/store/apps/developer?id=" + developerId; }
  std::string ownPage() const { return appDetails(appPackage); }
  // GameLinkA..D: index 0..3.
  std::string gameLink(int i) const { return appDetails(otherGames.at(static_cast<size_t>(i))); }
};

}  // namespace frontend
