#include "ui/dispatch.h"

#include <new>

#include "ui/host.h"
#include "ui/log.h"

namespace ui {

bool Dispatch(const std::function<void()>& f) {
  try {
    f();
    return true;
  } catch (const UnansweredDialog&) {
    throw;
  } catch (const std::bad_alloc&) {
    // The report needs memory too; when even that fails, the program goes on unreported
    // rather than ends.
    try {
      Log("Error: out of memory");
      host().ShowMessage("Oops! There is not enough memory for this, so it was stopped. Please close what you do not need and try again");
    } catch (const std::bad_alloc&) {
    }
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
