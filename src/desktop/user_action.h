// Runs what a user triggered in a window through ui::Dispatch, so a failing handler
// becomes a message and the program goes on; nothing escapes into Qt's event loop.
#pragma once
#include <functional>

namespace desktop {

// False when the action failed (after the failure was reported).
bool RunUserAction(const std::function<void()>& action);
// True while a user action runs (windows are then dropped later, not at once).
bool InUserAction();

}  // namespace desktop
