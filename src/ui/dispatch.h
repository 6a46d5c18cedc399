// Every event handler runs through Dispatch: an exception becomes a message box and an
// "Error: " log line, and the program keeps running.
#pragma once
#include <functional>
#include <stdexcept>
#include <string>

namespace ui {

// A user's mistake found while reading input (a bad number in an edit): the message is
// the program's own text, shown as it stands.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs f; returns false when it threw (after reporting). Test-harness failures pass through.
bool Dispatch(const std::function<void()>& f);

// Fires an event if it is wired.
inline void Fire(const std::function<void()>& event) {
  if (event) event();
}

}  // namespace ui
