#pragma once
// Pointer routing for the canvases: a press goes to the topmost widget under the pointer that
// takes it (later siblings and later canvases draw on top), then climbs to the nearest object
// with a pointer handler; that object keeps the pointer's drags and its release. A press also
// sets the currently selected widget. Each pointer (finger) is routed on its own.
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/System.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectFrame.h"

namespace engine {

class Canvas;
class Component;
class GameObject;

class UiSystem : public EngineSystem {
 public:
  // The default font is the face at fontPath, with the face at fallbackPath for the characters
  // it lacks (or in its place when it is not installed).
  explicit UiSystem(std::filesystem::path fontPath = Font::kDefaultPath,
                    std::filesystem::path fallbackPath = Font::kFallbackPath);
  ~UiSystem() override;

  void onAttach(Engine& e) override { engine_ = &e; }
  void handlePointer(const PointerEvent& ev) override;
  void sceneUnloading(Scene& s) override;

  // The widget the last press selected (an interactable button or scroll bar), or null.
  GameObject* currentSelectedGameObject() const;
  void setSelectedGameObject(GameObject* obj) { selected_ = obj; }

  // The topmost object under a screen point that catches the pointer, or null.
  GameObject* raycast(Vec2 screen) const;
  // The object a press at the point goes to: the nearest pointer handler at or above the hit.
  GameObject* handlerAt(Vec2 screen) const;
  // The object holding pointer id's press, or null.
  GameObject* pressedObject(int pointerId) const;

  // The font labels use unless they name their own; loaded on first use.
  const Font& defaultFont();

  // Root canvases in draw order (later on top).
  const std::vector<Canvas*>& canvases() const;

  // Called by canvases as they become active or inactive.
  void canvasEnabled(Canvas& c);
  void canvasDisabled(Canvas& c);

 private:
  struct Press {
    int pointerId;
    GameObject* target;
  };
  GameObject* hit(GameObject& obj, const RectFrame& frame, Vec2 p) const;
  static bool isHandler(const Component& c);
  static GameObject* handlerFor(GameObject* hit);
  // True while obj is still a live object under an active canvas (it may have been freed).
  bool stillThere(const GameObject* obj) const;
  bool inTree(const GameObject& root, const GameObject* obj) const;
  void deliver(GameObject& target, const PointerEvent& ev);
  void sortCanvases() const;

  Engine* engine_ = nullptr;
  std::filesystem::path fontPath_, fallbackPath_;
  std::shared_ptr<Font> font_;
  mutable std::vector<Canvas*> canvases_;
  mutable bool orderDirty_ = false;
  mutable std::vector<std::pair<Canvas*, size_t>> orderScratch_;
  std::vector<Press> presses_;
  GameObject* selected_ = nullptr;
};

}  // namespace engine
