/*
 * Answers the page's questions about the running game with JSON text put together by hand. state()
 * reads the engine, the flush and the frame clock afresh at each call, counts models through
 * modelsShown(), and adds the saved keys asked for by name. locate() leaves the path lookup to the
 * script driver and turns its ScriptError into an answer. A new field must bring its own comma.
 */
#include "app/web/WebProbe.h"

#include <cctype>
#include <cstdio>
#include <set>
#include <sstream>
#include <vector>

#include "app/desktop/AdOverlay.h"
#include "app/drivers/DrivingHands.h"
#include "app/script/ScriptDriver.h"
#include "app/web/WebPlatform.h"
#include "content/assets/Assets.h"
#include "content/assets/Model.h"
#include "engine/adsdk/AdSdk.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "level/PrefKeys.h"
#include "vehicle/SteerWheel.h"
#include "vehicle/car.h"

namespace app::web {

namespace {

std::string number(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// Key names come from the page: anything but a plain name is left out rather than quoted.
bool plainName(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  // isalnum is undefined for negative values other than EOF, which a char above 127 becomes where
  // char is signed, hence the cast.
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// The models the assets room has read so far, and how many active renderers of the active scene
// draw a part of one: what shows that the page draws the model files, not the stand-in meshes.
struct ModelsShown {
  size_t models = 0, renderers = 0;
};

ModelsShown modelsShown(engine::Engine& engine) {
  ModelsShown out;
  content::Assets& assets = content::Assets::of(engine);
  std::set<const engine::Mesh*> parts;
  for (const std::string& name : assets.models.names()) {
    // Names not made yet are skipped before model() is called, so the count takes in just those
    // already made.
    if (!assets.models.made(name)) continue;
    ++out.models;
    for (const content::Model::Part& p : assets.model(name)->parts) parts.insert(p.mesh.get());
  }
  engine::Scene* scene = engine.activeScene();
  // With no scene or no parts, the renderer count stays 0 while the model count is kept.
  if (!scene || parts.empty()) return out;
  std::vector<engine::MeshRenderer*> renderers;
  for (const auto& root : scene->roots()) root->getAllInChildren(renderers, false);
  for (const engine::MeshRenderer* r : renderers)
    if (r->enabled() && parts.count(r->mesh().get())) ++out.renderers;
  return out;
}

}  // namespace

// The engine, flush and clock are held by reference and must outlive the probe. The driver gets an
// empty callback, as only its path lookup is used here.
Probe::Probe(engine::Engine& engine, const SavedDataFlush& flush, const FrameClock& clock)
    : engine_(engine), flush_(flush), clock_(clock), paths_(std::make_unique<ScriptDriver>(engine, [] {})) {}

// Defined here because the header only forward-declares ScriptDriver, and unique_ptr needs the
// complete type to delete it.
Probe::~Probe() = default;

std::string Probe::state(const std::string& keys) const {
  std::ostringstream o;
  o << "{\"scene\":" << engine_.activeSceneIndex() << ",\"frames\":" << clock_.frames()
    << ",\"gameFrames\":" << engine_.frameCount() << ",\"timeScale\":" << number(engine_.time().timeScale)
    << ",\"paused\":" << (engine_.paused() ? "true" : "false") << ",\"frameMs\":" << number(clock_.meanMs())
    << ",\"speed\":";
  engine::GameObject* player = engine_.find("Player");
  // Without a player or a car on it, speed and pedal are both null, so the fields stay present.
  auto* car = player ? player->get<vehicle::car>() : nullptr;
  if (car)
    o << number(car->currentSpeed()) << ",\"pedal\":" << number(car->RaceInput);
  else
    o << "null,\"pedal\":null";
  engine::GameObject* wheel = engine_.find("SteerWheel");
  auto* steer = wheel ? wheel->get<vehicle::SteerWheel>() : nullptr;
  o << ",\"wheel\":";
  if (steer)
    o << number(steer->wheelAngle);
  else
    o << "null";
  o << ",\"saving\":" << (flush_.outstanding() ? "true" : "false") << ",\"flushes\":" << flush_.flushes()
    << ",\"flushFailures\":" << flush_.failures();
  ModelsShown shown = modelsShown(engine_);
  o << ",\"modelsSupported\":" << (content::modelsSupported() ? "true" : "false") << ",\"models\":" << shown.models
    << ",\"modelRenderers\":" << shown.renderers;
  // The full-screen advert on screen, and the centre of its close button.
  if (auto* sdk = engine_.system<engine::adsdk::AdSdk>()) {
    ScreenRect close = AdOverlay::closeButton(engine_.screenSize());
    // Both advert fields are left out when the engine has no AdSdk. The centre is the mean of the
    // edges: x from 100 to 140 gives 120.
    o << ",\"fullscreen\":\"" << engine::adsdk::toString(sdk->fullScreen().kind)
      << "\",\"adClose\":{\"x\":" << number((close.min.x + close.max.x) / 2)
      << ",\"y\":" << number((close.min.y + close.max.y) / 2) << "}";
  }
  engine::Vec2 screen = engine_.screenSize();
  o << ",\"screenWidth\":" << number(screen.x) << ",\"screenHeight\":" << number(screen.y) << ",\"keys\":{";
  std::istringstream in(keys);
  std::string key;
  bool first = true;
  while (std::getline(in, key, ',')) {
    if (!plainName(key)) continue;
    // The comma goes before each key but the first one accepted: "a-b,Cash,Level" drops a-b and
    // writes Cash without a leading comma.
    o << (first ? "" : ",") << '"' << key << "\":";
    first = false;
    if (key == level::keys::Distance)
      o << number(engine_.prefs().getFloat(key, level::kDistanceDefault));
    else
      o << engine_.prefs().getInt(key);
  }
  o << "}}";
  return o.str();
}

std::string Probe::locate(const std::string& path) const {
  engine::Vec2 screen = engine_.screenSize();
  // The closing brace is part of this shared tail, so both answers end with it.
  std::string size = ",\"screenWidth\":" + number(screen.x) + ",\"screenHeight\":" + number(screen.y) + "}";
  try {
    engine::GameObject& obj = paths_->resolvePath(path);
    engine::Vec2 c = screenCentreOf(obj);
    return std::string("{\"found\":true,\"active\":") + (obj.activeInHierarchy() ? "true" : "false") +
           ",\"x\":" + number(c.x) + ",\"y\":" + number(c.y) + size;
  } catch (const ScriptError&) {
    return "{\"found\":false" + size;
  }
}

}  // namespace app::web
