#pragma once
// On objects that are only to be seen while the network is reachable: each time the object
// becomes active without a network, all banners are hidden and the object switches itself off.
#include "engine/core/Component.h"

namespace frontend {

class CheckInternt : public engine::Component {
  CARPARK_COMPONENT(CheckInternt)

 public:
  void onEnable() override;
};

}  // namespace frontend
