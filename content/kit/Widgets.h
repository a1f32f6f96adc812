#pragma once
// The game's one widget kit, used by every screen: its colours and small builders for
// rectangles, panels, cards, labels, decorations and buttons bound to operations by name.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace content::widgets {

// The shade behind a panel that lets the scene show dimly through, and the card on it.
inline const engine::Color kShade{0, 0, 0, 0.7f};
inline const engine::Color kCard{0.12f, 0.14f, 0.2f, 0.96f};
inline const engine::Color kBlue{0.2f, 0.45f, 0.85f, 1};
inline const engine::Color kGreen{0.2f, 0.7f, 0.3f, 1};
inline const engine::Color kGrey{0.4f, 0.42f, 0.48f, 1};
inline const engine::Color kGold{1.0f, 0.78f, 0.1f, 1};
inline const engine::Color kLocked{0.3f, 0.3f, 0.34f, 1};
// The edge of a card and the darker lip under a button: the kit's one look on every screen.
inline const engine::Color kEdge{0.32f, 0.55f, 0.95f, 1};
inline const engine::Color kLip{0, 0, 0, 0.28f};
// The covers over what cannot be had yet: opaque, so nothing beneath shows through.
inline const engine::Color kCover{0.07f, 0.08f, 0.12f, 1};

// A child with a rectangle placed at anchor, position and size (canvas units) about its pivot.
engine::GameObject& rect(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 pos,
                         engine::Vec2 size, engine::Vec2 pivot = {0.5f, 0.5f});
// A child whose rectangle fills its parent.
engine::GameObject& fill(engine::GameObject& parent, const std::string& name);
// A child that fills its parent, with a background when shade is not transparent.
engine::GameObject& panel(engine::GameObject& parent, const std::string& name, engine::Color shade, bool active);
// The card "Card" of a panel: of the given size, in kCard, on its edge, at `at` from the middle.
engine::GameObject& card(engine::GameObject& panel, engine::Vec2 size, engine::Vec2 at = {0, 0});
// White text of the given size in its own rectangle.
engine::Text& label(engine::GameObject& parent, const std::string& name, const std::string& text, engine::Vec2 anchor,
                    engine::Vec2 pos, engine::Vec2 size, float fontSize = 28,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
// An image that does not catch the pointer (a highlight, a badge).
engine::Image& decoration(engine::GameObject& parent, const std::string& name, engine::Color c, engine::Vec2 anchor,
                          engine::Vec2 pos, engine::Vec2 size);
// An outline of the given thickness round a rectangle, inside it, drawing nothing in the middle
// (a selection ring that leaves what it marks in its own colours); catches no pointer.
engine::GameObject& frame(engine::GameObject& parent, const std::string& name, engine::Color c, engine::Vec2 anchor,
                          engine::Vec2 pos, engine::Vec2 size, float thickness);
// A loading screen: opaque, the game's name over a rule and "Loading..." (the label "Text");
// starts inactive.
engine::GameObject& loadingScreen(engine::GameObject& parent, const std::string& name);
// An icon texture shown in a square that does not catch the pointer, tinted by c.
engine::Image& icon(engine::GameObject& parent, const std::string& name, std::shared_ptr<engine::Texture> texture,
                    engine::Vec2 anchor, engine::Vec2 pos, float size, engine::Color c = engine::Color::white());
// A cash counter: a dark pill (name + "Badge") with the coin at its left, and over it the amount,
// a label called name beside the pill in parent. Returns the label, which cash refreshes write.
engine::Text& cashBadge(engine::GameObject& parent, const std::string& name, std::shared_ptr<engine::Texture> coin,
                        engine::Vec2 anchor, engine::Vec2 pos, float fontSize = 30);
// Puts an icon at the left end of a button, its caption moved right to make room.
engine::Image& leadIcon(engine::Button& b, std::shared_ptr<engine::Texture> texture, float size);
// A button with an image and its caption as its first child ("Text"); bound to op of target when
// target is given (with arg when arg >= 0 is asked for).
engine::Button& button(engine::GameObject& parent, const std::string& name, const std::string& caption,
                       engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size, engine::Color c,
                       engine::Component* target, const char* op, int arg = -1, float fontSize = 26);

}  // namespace content::widgets
