#include "content/kit/Widgets.h"

#include "content/assets/Assets.h"

namespace content::widgets {

using engine::GameObject;
using engine::RectTransform;

GameObject& rect(GameObject& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 pos,
                 engine::Vec2 size, engine::Vec2 pivot) {
  GameObject& o = parent.createChild(name);
  o.add<RectTransform>().place(anchor, pos, size, pivot);
  return o;
}

GameObject& fill(GameObject& parent, const std::string& name) {
  GameObject& o = parent.createChild(name);
  o.add<RectTransform>().stretch();
  return o;
}

GameObject& panel(GameObject& parent, const std::string& name, engine::Color shade, bool active) {
  GameObject& o = fill(parent, name);
  if (shade.a > 0) o.add<engine::Image>(shade);
  o.setActive(active);
  return o;
}

GameObject& card(GameObject& panel, engine::Vec2 size) {
  GameObject& o = rect(panel, "Card", {0.5f, 0.5f}, {0, 0}, size);
  o.add<engine::Image>(kCard);
  return o;
}

engine::Text& label(GameObject& parent, const std::string& name, const std::string& text, engine::Vec2 anchor,
                    engine::Vec2 pos, engine::Vec2 size, float fontSize, engine::TextAnchor align) {
  GameObject& o = rect(parent, name, anchor, pos, size);
  auto& t = o.add<engine::Text>(text, fontSize, align);
  t.color = engine::Color::white();
  return t;
}

engine::Image& decoration(GameObject& parent, const std::string& name, engine::Color c, engine::Vec2 anchor,
                          engine::Vec2 pos, engine::Vec2 size) {
  GameObject& o = rect(parent, name, anchor, pos, size);
  auto& img = o.add<engine::Image>(c);
  img.raycastTarget = false;
  return img;
}

engine::Image& icon(GameObject& parent, const std::string& name, const std::string& texture, engine::Color c,
                    engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size) {
  engine::Image& img = decoration(parent, name, c, anchor, pos, size);
  img.sprite = Assets::of(parent.engine()).texture(texture);
  return img;
}

engine::Image& coin(engine::Text& cashLabel) {
  // The figure starts at the label's left edge and the coin sits just outside it, so a long
  // figure grows away from the coin.
  cashLabel.alignment = engine::TextAnchor::MiddleLeft;
  const float s = cashLabel.fontSize * 1.1f;
  return icon(cashLabel.gameObject(), "Coin", "IconCoin", kGold, {0, 0.5f}, {-s * 0.65f, 0}, {s, s});
}

engine::Button& button(GameObject& parent, const std::string& name, const std::string& caption, engine::Vec2 anchor,
                       engine::Vec2 pos, engine::Vec2 size, engine::Color c, engine::Component* target, const char* op,
                       int arg, float fontSize) {
  GameObject& o = rect(parent, name, anchor, pos, size);
  o.add<engine::Image>(c);
  auto& b = o.add<engine::Button>();
  if (target && op) {
    if (arg >= 0)
      b.onClick.bind(*target, op, arg);
    else
      b.onClick.bind(*target, op);
  }
  GameObject& cap = fill(o, "Text");
  auto& t = cap.add<engine::Text>(caption, fontSize, engine::TextAnchor::MiddleCenter);
  t.color = engine::Color::white();
  return b;
}

}  // namespace content::widgets
