#pragma once
// The outside addresses of the app: the store's host, this app's package id, the maker's other
// games and developer page, the privacy policy.
#include "frontend/Addresses.h"

namespace content {

inline constexpr const char* kStoreHost = "https://play.google.com";
inline constexpr const char* kAppPackage = "vud.urovevi.mavik";
inline constexpr const char* kDeveloperId = "Urovevi+Games";
inline constexpr const char* kPrivacyPage = "https://urovevigames.github.io/privacy-policy.html";
// The maker's other games, the targets of GameLinkA..GameLinkD (the rating button shares C's page).
inline constexpr const char* kOtherGames[4] = {"vud.urovevi.tarsel", "vud.urovevi.kopran", "vud.urovevi.dimela",
                                               "vud.urovevi.savoru"};
// Their titles, as the menu shows them.
inline constexpr const char* kOtherGameTitles[4] = {"Tarsel Truck", "Kopran Drift", "Dimela Bus", "Savoru Taxi"};

// All of the above as the front end takes them.
frontend::Addresses addresses();

}  // namespace content
