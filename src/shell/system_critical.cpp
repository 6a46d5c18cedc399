/*
 * One global instance whose setter forwards only changes to the host's keep-awake request;
 * ApplyExecutionState is virtual, so a subclass can take the call.
 */
#include "shell/system_critical.h"

#include "ui/host.h"

TSystemCritical SystemCritical;

void TSystemCritical::SetIsCritical(bool value) {
  // Setting the same value twice makes no second host call.
  if (value == FIsCritical) return;
  FIsCritical = value;
  ApplyExecutionState(value);
}

void TSystemCritical::ApplyExecutionState(bool critical) { ui::host().SetKeepAwake(critical); }
