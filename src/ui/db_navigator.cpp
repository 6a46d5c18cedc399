/*
 * Connects each navigator button to the bound table. Every handler first checks that a table is
 * bound and in the right state. Move is shared by the four movement buttons and always lands on a
 * record between 1 and RecordCount. When the engine refuses a post or a delete, the db::Error is
 * shown as a message, and a refused post also cancels the edit.
 */
#include "ui/db_navigator.h"

#include <algorithm>

#include "ui/dispatch.h"
#include "ui/host.h"

namespace ui {

DBNavigator::DBNavigator(Control* parent, std::string name) : Panel(parent, std::move(name), Align::None, 25) {
  // First and Last step by 2^30 records, and Move clamps the result to record 1 or to the last
  // record.
  BFirst.OnClick = [this] { Move(-(1 << 30)); };
  BPrior.OnClick = [this] { Move(-1); };
  BNext.OnClick = [this] { Move(1); };
  BLast.OnClick = [this] { Move(1 << 30); };
  BDelete.OnClick = [this] { Remove(); };
  BEdit.OnClick = [this] {
    if (table_ && table_->Active() && table_->RecNo() >= 1) table_->Edit();
  };
  BPost.OnClick = [this] {
    if (!table_ || !table_->Editing()) return;
    try {
      table_->Post();
    } catch (const db::Error& e) {
      table_->Cancel();
      host().ShowMessage(e.what());
    }
  };
  BCancel.OnClick = [this] {
    if (table_ && table_->Editing()) table_->Cancel();
  };
  BRefresh.OnClick = [this] {
    if (table_ && table_->Active()) table_->Refresh();
  };
}

void DBNavigator::Move(int delta) {
  if (!Enabled() || !table_ || !table_->Active() || table_->RecordCount() == 0) return;
  // The sum is taken in long long so that RecNo plus 2^30 cannot overflow an int. A RecNo below 1
  // (no current record) counts as 1. For example, RecNo 5 of 8 with Last gives 5 + 2^30, which is
  // clamped to 8.
  const long long to = static_cast<long long>(std::max(1, table_->RecNo())) + delta;
  table_->SetRecNo(static_cast<int>(std::clamp<long long>(to, 1, table_->RecordCount())));
}

void DBNavigator::Remove() {
  if (!Enabled() || !table_ || !table_->Active() || table_->RecNo() < 1) return;
  if (host().MessageDlg("Delete record?", MsgType::Confirmation, mbOK | mbCancel) != mbOK) return;
  try {
    table_->Delete();
  } catch (const db::Error& e) {
    host().ShowMessage(e.what());
  }
}

}  // namespace ui
