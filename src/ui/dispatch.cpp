#include "ui/dispatch.h"

#include "ui/host.h"
#include "ui/log.h"

namespace ui {

bool Dispatch(const std::function<void()>& f) {
  try {
    f();
    return true;
  } catch (const UnansweredDialog&) {
    throw;
  } catch (const std::exception& e) {
    Log("Error: " + std::string(e.what()));
    host().ShowMessage(e.what());
  } catch (...) {
    Log("Error: unknown failure");
    host().ShowMessage("An unknown error occurred");
  }
  return false;
}

}  // namespace ui
