#pragma once
// A padlock over a button that cannot be pressed yet: shown while the button is not
// interactable, hidden once something (the menu's unlock refresh) makes it interactable.
#include "engine/core/Component.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace content::widgets {

class LockMark : public engine::Component {
  CARPARK_COMPONENT(LockMark)

 public:
  engine::Button* button = nullptr;    // on this object
  engine::GameObject* mark = nullptr;  // the padlock, a child of this object

  void lateUpdate() override;
};

}  // namespace content::widgets
