// START and ABORT: the checks before a search, the load of the chosen peak lists when none
// are loaded, the search itself, and the stop request.
#include <string>

#include "input/guarded_load.h"
#include "model/digest.h"
#include "model/globals.h"
#include "model/settings.h"
#include "shell/forms.h"
#include "shell/run_search.h"
#include "shell/system_critical.h"
#include "ui/busy.h"
#include "ui/host.h"
#include "ui/log.h"

namespace {

// Puts START back in its idle state however the click ends, an error included.
class IdleOnExit {
 public:
  explicit IdleOnExit(TFormMain& form) : form_(form) {}
  ~IdleOnExit() {
    form_.BAbort.SetEnabled(false);
    form_.BStart.SetEnabled(true);
    SystemCritical.SetIsCritical(false);
  }
  IdleOnExit(const IdleOnExit&) = delete;
  IdleOnExit& operator=(const IdleOnExit&) = delete;

 private:
  TFormMain& form_;
};

}  // namespace

void TFormMain::BStartClick() {
  // The button is disabled while a run goes on; a call from code meanwhile does nothing.
  if (ui::Busy()) return;
  SystemCritical.SetIsCritical(true);
  BStart.SetEnabled(false);
  IdleOnExit idle(*this);
  if (ListBoxProteases.SelCount() == 0 && !CbNonSpecificDigest.Checked()) {
    ui::host().ShowMessage("Oops! You have not yet selected a protease");
    return;
  }
  if (Proteins.size() < 2) {
    ui::host().ShowMessage("Oops! You have not yet defined a protein search space");
    return;
  }
  // A bad value would otherwise stop the digest halfway through the protein list.
  if (const auto error = MissedCleavagesError()) {
    ui::host().ShowMessage(*error);
    return;
  }
  if (Scans.size() < 2) {
    LoadSelectedFiles(true);
    // Stopped for memory: the load has said so and what to do.
    if (LastLoadStoppedForMemory()) return;
    if (Scans.size() < 2) {
      ui::host().ShowMessage("Oops! You have not yet selected any peaklists");
      return;
    }
  }
  // Held until the search has returned, so no second search starts inside it.
  ui::BusyScope busy;
  BAbort.SetEnabled(true);
  ui::host().ProcessMessages();
  RunSearch();
  Lprogress.SetCaption("Finished");
}

void TFormMain::BAbortClick() {
  if (ui::host().MessageDlg("Really abort this search ?", ui::MsgType::Confirmation, ui::mbOK | ui::mbCancel) !=
      ui::mbOK)
    return;
  AbortSearch = true;
  ui::LogStatus("Aborting search");
  Lprogress.SetCaption("Aborting Search");
}
