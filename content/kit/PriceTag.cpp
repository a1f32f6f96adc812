/*
 * Polls the line's text in late update and restyles line and coin only after a change; priceTag
 * wires the parts and runs the first pass itself.
 */
#include "content/kit/PriceTag.h"

#include <algorithm>
#include <cctype>

#include "content/kit/Widgets.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace content::widgets {

bool PriceTag::hasAmount(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

void PriceTag::lateUpdate() {
  // first_ forces one pass even when the text starts empty and so already equals shown_.
  if (!line || (!first_ && line->text == shown_)) return;
  first_ = false;
  shown_ = line->text;
  const bool amount = hasAmount(shown_);
  line->color = amount ? amountColor : engine::Color{1, 1, 1, 0};
  if (!coin) return;
  coin->gameObject().setActive(amount);
  if (!amount) return;
  // Just after the text, which the line centres in its rectangle.
  auto* rt = coin->gameObject().get<engine::RectTransform>();
  const float size = line->fontSize * 1.2f;
  // At font size 30 the coin is 36 wide; after text 100 wide its centre sits at 50 + 18 + 6 = 74,
  // a gap of 6.
  rt->place({0.5f, 0.5f}, {line->preferredWidth() * 0.5f + size * 0.5f + 6, 0}, {size, size});
}

PriceTag& priceTag(engine::Text& line, std::shared_ptr<engine::Texture> coinTexture) {
  auto& tag = line.gameObject().add<PriceTag>();
  tag.line = &line;
  tag.coin = &icon(line.gameObject(), "Coin", std::move(coinTexture), {0.5f, 0.5f}, {0, 0}, line.fontSize * 1.2f);
  tag.lateUpdate();
  return tag;
}

}  // namespace content::widgets
