// The game scene "menue": the level side (car, controls, level controller, panels, weather, the
// 220 layouts), then the front end (menu, level selection, garage, orbit camera), then the
// references that cross between the two.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "content/scenes/LevelPanels.h"
#include "content/scenes/GameScene.h"
#include "content/scenes/Scenes.h"
#include "engine/ui/Text.h"
#include "frontend/garageOrbit.h"
#include "level/Gamemanager.h"

namespace content {

namespace {

// Every cash label of the scene, "Totalcash<N>" on either side, in order of N.
void gatherCashLabels(engine::Scene& scene, level::Gamemanager& gm) {
  std::vector<std::pair<int, engine::Text*>> found;
  std::function<void(engine::GameObject&)> visit = [&](engine::GameObject& o) {
    std::string_view n = o.name();
    if (n.size() > 9 && n.substr(0, 9) == "Totalcash")
      if (auto* t = o.get<engine::Text>()) found.emplace_back(std::atoi(o.name().c_str() + 9), t);
    for (auto& c : o.children()) visit(*c);
  };
  for (auto& root : scene.roots()) visit(*root);
  std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
  gm.Totalcash.clear();
  for (auto& [index, label] : found) gm.Totalcash.push_back(label);
}

}  // namespace

void buildGameScene(engine::Scene& scene) {
  GameSceneRefs refs;
  refs.scene = &scene;
  buildLevelSide(refs);
  buildFrontEnd(refs);
  level::Gamemanager& gm = *refs.gm;
  gm.Menupanel = refs.menupanel;
  gm.Garage = refs.garage;
  gm.Camreset = refs.orbit;
  gatherCashLabels(scene, gm);
}

}  // namespace content
