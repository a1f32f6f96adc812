#include "content/kit/Widgets.h"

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
