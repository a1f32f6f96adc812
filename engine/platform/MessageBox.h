#pragma once
// A plain error message in a window of its own, for a desktop game that cannot start.
#include <string>

namespace engine {

// Shows title and text in the desktop's message box and waits for the player to close it. False
// when no display is there to show it on (nothing is shown then; the caller prints the text).
bool showErrorMessageBox(const std::string& title, const std::string& text);

}  // namespace engine
