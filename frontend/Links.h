#pragma once
// Buttons that open store pages of the maker's other games.
#include "engine/core/Component.h"
#include "frontend/Addresses.h"

namespace frontend {

class Links : public engine::Component {
  CARPARK_COMPONENT(Links)
  CARPARK_OPERATIONS(Links, GameLinkB, GameLinkC, GameLinkD)

 public:
  explicit Links(Addresses addresses) : addresses_(std::move(addresses)) {}

  void GameLinkB();
  void GameLinkC();
  void GameLinkD();

 private:
  Addresses addresses_;
};

// Opens an address in the system browser or store (the platform's, when the engine has one).
void openAddress(engine::Engine& engine, const std::string& url);

}  // namespace frontend
