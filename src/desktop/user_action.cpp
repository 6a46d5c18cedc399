#include "desktop/user_action.h"

#include <cstdio>

#include "ui/dispatch.h"
#include "ui/host.h"
#include "ui/log.h"

namespace desktop {

namespace {
int depth = 0;
}

bool RunUserAction(const std::function<void()>& action) {
  struct Depth {
    Depth() { ++depth; }
    ~Depth() { --depth; }
  } guard;
  try {
    return ui::Dispatch(action);
  } catch (const std::exception& e) {
    // Only a test harness's failure gets past Dispatch; it must not unwind through Qt.
    ui::Log(std::string("Error: ") + e.what());
    std::fprintf(stderr, "%s\n", e.what());
  }
  return false;
}

bool InUserAction() { return depth > 0; }

}  // namespace desktop
