// The keep-awake request of a running search: while IsCritical is set the machine must not
// go to sleep (the display may). The request goes to the host, which asks the system.
#pragma once

class TSystemCritical {
 public:
  TSystemCritical() = default;
  virtual ~TSystemCritical() = default;
  bool IsCritical() const { return FIsCritical; }
  // Only a change of the value reaches the host.
  void SetIsCritical(bool value);
  virtual void ApplyExecutionState(bool critical);

 private:
  bool FIsCritical = false;
};

extern TSystemCritical SystemCritical;
