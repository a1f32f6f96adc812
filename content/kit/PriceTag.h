#pragma once
// The look of a price line whose text the shop writes ("Price: 3500", "Price: " or nothing): a
// line with an amount shows in gold with the coin just after the amount; a line without one (a
// free or owned item, or right after a purchase) is not drawn at all, rather than as a bare
// "Price:". The text itself is left as the shop wrote it.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Image;
class Text;
class Texture;
}  // namespace engine

namespace content::widgets {

class PriceTag : public engine::Component {
  CARPARK_COMPONENT(PriceTag)

 public:
  engine::Text* line = nullptr;   // the shop's price line, on this object
  engine::Image* coin = nullptr;  // a child of this object, placed after the amount
  engine::Color amountColor{1.0f, 0.82f, 0.25f, 1};

  void lateUpdate() override;
  // True when the text names an amount (has a digit).
  static bool hasAmount(const std::string& text);

 private:
  std::string shown_;
  bool first_ = true;
};

// Puts a price tag on a label, with its coin texture.
PriceTag& priceTag(engine::Text& line, std::shared_ptr<engine::Texture> coinTexture);

}  // namespace content::widgets
