/*
 * Builds UI objects as children of a given parent and returns the object or component, so callers
 * can go on adjusting it. rect and fill create the object with its rectangle, and the larger
 * builders stack images, text and buttons on them. Creation order matters: later siblings draw
 * over earlier ones, and some callers find children by position or by name.
 */
#include "content/kit/Widgets.h"

namespace content::widgets {

using engine::GameObject;
using engine::RectTransform;

GameObject& rect(GameObject& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                 engine::Vec2 pivot) {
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
  // A fully transparent shade gets no Image at all, so such a panel is only a container.
  if (shade.a > 0) o.add<engine::Image>(shade);
  o.setActive(active);
  return o;
}

GameObject& card(GameObject& panel, engine::Vec2 size, engine::Vec2 at) {
  // The edge is a slightly larger panel behind the card, so the card's own children stay its own;
  // it stands where the card does.
  decoration(panel, "CardEdge", kEdge, {0.5f, 0.5f}, at, size + engine::Vec2{6, 6});
  // Made after the edge so that it draws on top; the edge, 6 units larger each way, shows as a 3
  // unit border. Callers find this object by the name "Card".
  GameObject& o = rect(panel, "Card", {0.5f, 0.5f}, at, size);
  o.add<engine::Image>(kCard);
  decoration(o, "Accent", kEdge, {0.5f, 1}, {0, -3}, {size.x, 6});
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
  // Keeps the image from taking presses meant for the button or control it lies on.
  img.raycastTarget = false;
  return img;
}

GameObject& frame(GameObject& parent, const std::string& name, engine::Color c, engine::Vec2 anchor, engine::Vec2 pos,
                  engine::Vec2 size, float thickness) {
  GameObject& o = rect(parent, name, anchor, pos, size);
  const float t = thickness;
  decoration(o, "Top", c, {0.5f, 1}, {0, -t * 0.5f}, {size.x, t});
  decoration(o, "Bottom", c, {0.5f, 0}, {0, t * 0.5f}, {size.x, t});
  // The side bars stop short of the top and bottom ones, so a translucent colour is not drawn
  // twice at the corners. A 284 by 204 frame of thickness 8 gets sides 188 tall.
  decoration(o, "Left", c, {0, 0.5f}, {t * 0.5f, 0}, {t, size.y - 2 * t});
  decoration(o, "Right", c, {1, 0.5f}, {-t * 0.5f, 0}, {t, size.y - 2 * t});
  return o;
}

GameObject& loadingScreen(GameObject& parent, const std::string& name) {
  GameObject& p = panel(parent, name, {0.06f, 0.08f, 0.14f, 1}, false);
  label(p, "Title", "CAR PARKING", {0.5f, 0.5f}, {0, 80}, {900, 90}, 64);
  decoration(p, "Rule", kEdge, {0.5f, 0.5f}, {0, 25}, {320, 4});
  label(p, "Text", "Loading...", {0.5f, 0.5f}, {0, -30}, {600, 60}, 32).color = {0.72f, 0.76f, 0.84f, 1};
  return p;
}

engine::Image& icon(GameObject& parent, const std::string& name, std::shared_ptr<engine::Texture> texture,
                    engine::Vec2 anchor, engine::Vec2 pos, float size, engine::Color c) {
  engine::Image& img = decoration(parent, name, c, anchor, pos, {size, size});
  img.sprite = std::move(texture);
  img.preserveAspect = true;
  return img;
}

engine::Text& cashBadge(GameObject& parent, const std::string& name, std::shared_ptr<engine::Texture> coin,
                        engine::Vec2 anchor, engine::Vec2 pos, float fontSize) {
  // The pill and the label are siblings in parent, the label drawn over the pill: the label
  // stays a direct child of its panel, where cash refreshes and scripts find it.
  const float h = fontSize * 1.6f, w = fontSize * 5.5f;
  GameObject& pill = rect(parent, name + "Badge", anchor, pos, {w, h});
  auto& bg = pill.add<engine::Image>(engine::Color{0, 0, 0, 0.55f});
  bg.raycastTarget = false;
  icon(pill, "Coin", std::move(coin), {0, 0.5f}, {h * 0.55f, 0}, h * 0.8f);
  // At font size 30 the pill is 165 by 48 and the text 105 wide. The label's centre is shifted by
  // 30 - 6 = 24, so it ends 6 units inside the pill's right edge and starts about 8 units after
  // the coin.
  const float textWidth = w - h - 12;
  return label(parent, name, "0", anchor, pos + engine::Vec2{(w - textWidth) * 0.5f - 6, 0}, {textWidth, h}, fontSize,
               engine::TextAnchor::MiddleLeft);
}

engine::Image& leadIcon(engine::Button& b, std::shared_ptr<engine::Texture> texture, float size) {
  GameObject& o = b.gameObject();
  // The caption's left inset matches the icon's right edge: an icon of size 30 is centred at 23
  // and spans 8 to 38, where the caption's rectangle begins. A button without a "Text" child just
  // gets the icon.
  if (GameObject* cap = o.findChild("Text")) cap->get<RectTransform>()->stretch(size + 8, 0, 0, 0);
  return icon(o, "Icon", std::move(texture), {0, 0.5f}, {size * 0.5f + 8, 0}, size);
}

engine::Button& button(GameObject& parent, const std::string& name, const std::string& caption, engine::Vec2 anchor,
                       engine::Vec2 pos, engine::Vec2 size, engine::Color c, engine::Component* target, const char* op,
                       int arg, float fontSize) {
  GameObject& o = rect(parent, name, anchor, pos, size);
  o.add<engine::Image>(c);
  auto& b = o.add<engine::Button>();
  // Without both a target and an operation name the button is built unbound, and the caller may
  // bind onClick later.
  if (target && op) {
    // Zero is a real argument, as for the first item of a row, so only a negative arg selects the
    // binding without one.
    if (arg >= 0)
      b.onClick.bind(*target, op, arg);
    else
      b.onClick.bind(*target, op);
  }
  // The caption must be created before the lip: the level grid takes child(0) as the number, and
  // leadIcon looks it up by the name "Text".
  GameObject& cap = fill(o, "Text");
  auto& t = cap.add<engine::Text>(caption, fontSize, engine::TextAnchor::MiddleCenter);
  t.color = engine::Color::white();
  // A darker lip along the bottom edge gives the flat button some depth.
  GameObject& lip = o.createChild("Lip");
  // Centred 3 units up with a height of 6, the lip ends flush with the button's bottom edge.
  lip.add<RectTransform>().place({0.5f, 0}, {0, 3}, {size.x, 6}, {0.5f, 0.5f});
  lip.add<engine::Image>(kLip).raycastTarget = false;
  return b;
}

}  // namespace content::widgets
