#pragma once
// What the advert stand-ins show on a desktop screen: each visible banner as a labelled test
// creative at its anchor, and the full-screen advert as a full-screen creative with its label,
// its status and a close button. While a full-screen advert is up it takes the pointer: a press
// on the close button closes it, a press elsewhere clicks it, and nothing reaches the game.
#include <string>
#include <vector>

#include "engine/adsdk/AdSdk.h"
#include "engine/core/Input.h"
#include "engine/render/DrawList2D.h"

namespace app {

struct ScreenRect {
  engine::Vec2 min, max;
  bool contains(engine::Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class AdOverlay {
 public:
  explicit AdOverlay(engine::adsdk::AdSdk& sdk) : sdk_(sdk) {}

  // Adds the visible banners and the full-screen creative to out (screen pixels, y up).
  void paint(engine::Vec2 screen, engine::DrawList2D& out) const;

  // A pointer event from the window; true when the advert takes it. A pointer the game already
  // holds still gets its release, so no control stays pressed behind the advert.
  bool handlePointer(engine::PointerEvent::Type type, int pointerId, engine::Vec2 position, engine::Vec2 screen);

  // Where a banner of this size sits at its anchor.
  static ScreenRect bannerRect(const engine::adsdk::BannerState& b, engine::Vec2 screen);
  // The full-screen creative's close button.
  static ScreenRect closeButton(engine::Vec2 screen);

  // Block letters as flat quads (no texture): text of height `size` pixels from its top-left.
  static void text(engine::DrawList2D& out, const std::string& s, engine::Vec2 topLeft, float size,
                   engine::Color color);
  static float textWidth(const std::string& s, float size);

 private:
  engine::adsdk::AdSdk& sdk_;
  std::vector<int> gameHeld_;  // pointers pressed in the game, not yet released
};

}  // namespace app
