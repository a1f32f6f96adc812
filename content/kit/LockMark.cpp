/*
 * Each late update sets the mark active exactly when the button is not interactable.
 */
#include "content/kit/LockMark.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace content::widgets {

// Needs both pointers set.
void LockMark::lateUpdate() {
  if (!button || !mark) return;
  const bool locked = !button->interactable;
  if (mark->activeSelf() != locked) mark->setActive(locked);
}

}  // namespace content::widgets
