// The real Qt front end, offscreen: forms become windows, user actions through Qt reach
// the control layer once, changes from code reach the widgets without firing again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <memory>

#include "desktop/column_flow_layout.h"
#include "desktop/desktop_test_helpers.h"
#include "desktop/front_end.h"
#include "desktop/qt_convert.h"
#include "desktop/qt_host.h"
#include "ui/controls.h"
#include "ui/host.h"

namespace {

// A settings window of the usual shape: menu, pages with groups, a log page, a bottom band.
class TFormTest : public ui::Form {
 public:
  // Wires each handler to its own counter so the tests can count how often the control layer
  // fires. It also fills both lists, hides the engine tab and picks the settings page before any
  // window exists. Because it picks the settings page, PagesFollowTheirTabsBothWays resets
  // pageChanges before it counts.
  TFormTest() : ui::Form("FormTest", "Desktop test", 760, 520) {
    // With AutoCheck, triggering the grid-lines action flips the item's Checked state, which
    // MenusTriggerCheckAndFollowState expects after one trigger.
    MGridLines.AutoCheck = true;
    CbDecoy.OnClick = [this] { ++decoyClicks; };
    EMSTolerancePPM.OnChange = [this] { ++toleranceChanges; };
    RbCID.OnClick = [this] { ++fragmentationClicks; };
    RbETD.OnClick = [this] { ++fragmentationClicks; };
    MSave.OnClick = [this] { ++saveClicks; };
    PageControl1.OnChange = [this] { ++pageChanges; };
    Minfo.OnChange = [this] { ++memoChanges; };
    LbFiles.OnClick = [this] { ++fileClicks; };
    ClbModifications.OnClickCheck = [this] { ++modificationChecks; };
    CbProtease.OnChange = [this] { ++proteaseChanges; };
    // Three entries; ListsComboAndProgressFollowBothWays asserts the widget holds exactly three
    // before adding a fourth.
    LbFiles.Items.Assign({"run1.mgf", "run2.mgf", "run3.mzXML"});
    ClbModifications.Items.Assign({"Oxidation (M)", "Phospho (STY)", "Deamidation (NQ)"});
    // Hidden before any widget is built; the tab widget still gets three tabs, with index 2 shown
    // as not visible.
    TsEngine.SetTabVisible(false);
    PageControl1.SetActivePage(&TsSettings);
  }

  // Members are constructed in declaration order, so each parent (menu, page control, tab sheet,
  // group, panel) exists before a later member takes its address. Moving a child above its parent
  // would hand it a pointer to an unconstructed object.
  ui::MainMenu MainMenu1{this, "MainMenu1"};
  ui::MenuItem MFile{&MainMenu1, "MFile", "&File"};
  ui::MenuItem MSave{&MFile, "MSave", "&Save results", "Ctrl+S"};
  // The caption "-" becomes a separator action rather than a clickable item.
  ui::MenuItem N1{&MFile, "N1", "-"};
  ui::MenuItem MExit{&MFile, "MExit", "E&xit"};
  ui::MenuItem MView{&MainMenu1, "MView", "&View"};
  ui::MenuItem MGridLines{&MView, "MGridLines", "Grid lines"};

  ui::PageControl PageControl1{this, "PageControl1"};
  ui::TabSheet TsSettings{&PageControl1, "TsSettings", "Settings"};
  ui::GroupBox GbTolerance{&TsSettings, "GbTolerance", "Tolerances"};
  ui::Edit EMSTolerancePPM{&GbTolerance, "EMSTolerancePPM", "MS tolerance (ppm)", "10"};
  ui::Edit EMSMSTolerance{&GbTolerance, "EMSMSTolerance", "MS/MS tolerance (Da)", "0.02"};
  // The last argument selects index 0, Trypsin; a Down key in the tests moves it to index 1.
  ui::ComboBox CbProtease{&GbTolerance, "CbProtease", "Protease", {"Trypsin", "Lys-C", "Asp-N"}, 0};
  ui::GroupBox GbFragmentation{&TsSettings, "GbFragmentation", "Fragmentation"};
  // Starts checked, so the CID radio widget is checked as soon as the window is shown.
  ui::RadioButton RbCID{&GbFragmentation, "RbCID", "CID/HCD", true};
  ui::RadioButton RbETD{&GbFragmentation, "RbETD", "ETD"};
  ui::RadioButton RbEThcD{&GbFragmentation, "RbEThcD", "EThcD"};
  ui::CheckBox CbDecoy{&TsSettings, "CbDecoy", "Add decoy proteins"};
  ui::CheckBox CbMultithreading{&TsSettings, "CbMultithreading", "Multithreading", true};
  // The tests select items 0 and 2 together through Qt and expect both to stay selected.
  ui::ListBox LbFiles{&TsSettings, "LbFiles", "Peak lists", true};
  ui::CheckListBox ClbModifications{&TsSettings, "ClbModifications", "Modifications"};
  ui::TabSheet TsLog{&PageControl1, "TsLog", "Log"};
  ui::Memo Minfo{&TsLog, "Minfo"};
  ui::TabSheet TsEngine{&PageControl1, "TsEngine", "Engine room"};
  ui::Label LEngine{&TsEngine, "LEngine", "Developer settings"};

  // A band docked to the bottom edge; TestFormIsReadableAndSavedAsScreenshot checks it lies below
  // the pages and is at least 36 pixels high.
  ui::Panel PBottom{this, "PBottom", ui::Align::Bottom, 36};
  ui::Button BStart{&PBottom, "BStart", "START"};
  ui::Button BAbort{&PBottom, "BAbort", "ABORT"};
  ui::ProgressBar PbSearch{&PBottom, "PbSearch"};

  // One counter per handler; a value of exactly 1 after an action proves the event fired once
  // rather than once from Qt and again from the control layer.
  int decoyClicks = 0, toleranceChanges = 0, fragmentationClicks = 0, saveClicks = 0, pageChanges = 0,
      memoChanges = 0, fileClicks = 0, modificationChecks = 0, proteaseChanges = 0;
};

TEST(DesktopForm, BuildsItsWindowOnlyWhenFirstShown) {
  TFormTest form;
  // Attach alone builds no widgets: both WindowOf and WidgetOf stay null until the first Show.
  desktop::Attach(form);
  EXPECT_EQ(desktop::WindowOf(form), nullptr);
  EXPECT_EQ(desktop::WidgetOf(form.CbDecoy), nullptr);

  form.Show();
  QWidget* window = desktop::WindowOf(form);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Desktop test");
  EXPECT_EQ(window->size(), QSize(760, 520));
  EXPECT_NE(window->findChild<QMenuBar*>(), nullptr);

  // Once the window exists, a caption change from code must reach the window title directly.
  form.SetCaption("Renamed");
  EXPECT_EQ(window->windowTitle(), "Renamed");
  form.Hide();
  EXPECT_FALSE(window->isVisible());
}

TEST(DesktopForm, UserClicksReachTheControlsAndFireOnce) {
  TFormTest form;
  desktop::ShowForm(form);

  // The click goes through Qt, and the control's Checked state and its OnClick both follow, with
  // the counter at exactly 1.
  Widget<QCheckBox>(form.CbDecoy)->click();
  EXPECT_TRUE(form.CbDecoy.Checked());
  EXPECT_EQ(form.decoyClicks, 1);

  // From code: the widget follows and the event fires once, from the control layer only.
  form.CbDecoy.SetChecked(false);
  EXPECT_FALSE(Widget<QCheckBox>(form.CbDecoy)->isChecked());
  // The counter goes from 1 to 2: SetChecked fires OnClick once, and the widget's own toggle,
  // caused by the update, adds nothing.
  EXPECT_EQ(form.decoyClicks, 2);

  // SetText fires OnChange once even though the widget's text also changes in response.
  form.EMSTolerancePPM.SetText("20");
  EXPECT_EQ(Widget<QLineEdit>(form.EMSTolerancePPM)->text(), "20");
  EXPECT_EQ(form.toleranceChanges, 1);

  QLineEdit* edit = Widget<QLineEdit>(form.EMSTolerancePPM);
  edit->setFocus();
  // After SetText the cursor sits at the end of "20", so the typed 5 appends and gives "205"; the
  // control's Text and the counter both follow the key.
  SendKey(edit, Qt::Key_5, Qt::NoModifier, "5");
  EXPECT_EQ(form.EMSTolerancePPM.Text(), "205");
  EXPECT_EQ(form.toleranceChanges, 2);
  EXPECT_EQ(edit->text(), "205");
}

TEST(DesktopForm, RadioButtonsStayExclusiveThroughQt) {
  TFormTest form;
  desktop::ShowForm(form);
  auto* cid = Widget<QRadioButton>(form.RbCID);
  auto* etd = Widget<QRadioButton>(form.RbETD);
  EXPECT_TRUE(cid->isChecked());

  // fragmentationClicks counts both the CID and the ETD handler, so a value of 1 shows that CID
  // losing its check fired nothing.
  etd->click();
  EXPECT_TRUE(form.RbETD.Checked());
  EXPECT_FALSE(form.RbCID.Checked());
  EXPECT_TRUE(etd->isChecked());
  EXPECT_FALSE(cid->isChecked());
  EXPECT_EQ(form.fragmentationClicks, 1);

  // Clicking the checked button again leaves it checked and fires nothing.
  etd->click();
  EXPECT_TRUE(etd->isChecked());
  EXPECT_TRUE(form.RbETD.Checked());
  EXPECT_EQ(form.fragmentationClicks, 1);

  // A radio checked from code unchecks its sibling's widget, just as a click would.
  form.RbEThcD.SetChecked(true);
  EXPECT_FALSE(etd->isChecked());
  EXPECT_TRUE(Widget<QRadioButton>(form.RbEThcD)->isChecked());
}

TEST(DesktopForm, MemoFollowsAppendsEditsAndTyping) {
  TFormTest form;
  desktop::ShowForm(form);
  auto* memo = Widget<QPlainTextEdit>(form.Minfo);

  // Each Add becomes one line of the widget; the empty string yields an empty line, hence the two
  // newlines in a row.
  form.Minfo.Lines.Add("10:00:00 - Status: Idle");
  form.Minfo.Lines.Add("10:00:01 - Info: 3 files");
  form.Minfo.Lines.Add("");
  form.Minfo.Lines.Add("Done: loading");
  EXPECT_EQ(memo->toPlainText(), "10:00:00 - Status: Idle\n10:00:01 - Info: 3 files\n\nDone: loading");

  // Set replaces the first line and Delete(2) removes the empty line, leaving three lines.
  form.Minfo.Lines.Set(0, "first");
  form.Minfo.Lines.Delete(2);
  EXPECT_EQ(memo->toPlainText(), "first\n10:00:01 - Info: 3 files\nDone: loading");
  form.Minfo.Lines.Add("more");
  EXPECT_EQ(memo->document()->blockCount(), 4);
  form.Minfo.Lines.Clear();
  EXPECT_EQ(memo->toPlainText(), "");
  form.Minfo.Lines.Add("again");
  EXPECT_EQ(memo->toPlainText(), "again");
  // Add, Set, Delete, Assign and Clear from code leave memoChanges at 0. A CheckBox's SetChecked
  // fires its handler, but these Memo edits do not.
  EXPECT_EQ(form.memoChanges, 0);

  // Typed text flows back into Lines: "again" plus "\ntyped" reads as two lines. The test only
  // requires OnChange to fire at least once, not a fixed count.
  memo->moveCursor(QTextCursor::End);
  memo->insertPlainText("\ntyped");
  ASSERT_EQ(form.Minfo.Lines.Count(), 2);
  EXPECT_EQ(form.Minfo.Lines[1], "typed");
  EXPECT_GT(form.memoChanges, 0);
}

TEST(DesktopForm, CtrlAReachesTheMemoHandlerFirst) {
  TFormTest form;
  desktop::ShowForm(form);
  form.Minfo.Lines.Assign({"one", "two"});
  auto* memo = Widget<QPlainTextEdit>(form.Minfo);

  struct Case {
    bool handlerConsumes;
    bool qtSelectsAll;
  };
  // Each case resets the selection and cursor first, so a select-all left by the earlier case
  // cannot satisfy the later one.
  for (Case c : {Case{true, false}, Case{false, true}}) {
    form.Minfo.ClearSelection();
    memo->moveCursor(QTextCursor::Start);
    int seen = 0;
    form.Minfo.OnKeyDown = [&](ui::KeyEvent& k) {
      if (k.ctrl && k.key == 'A') {
        ++seen;
        k.handled = c.handlerConsumes;
      }
    };
    // SendKey delivers both a press and a release, so seen == 1 shows the handler runs for the
    // press only.
    SendKey(memo, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(memo->textCursor().hasSelection(), c.qtSelectsAll);
    // AllSelected on the control reads back the selection Qt made in the widget.
    EXPECT_EQ(form.Minfo.AllSelected(), c.qtSelectsAll);
  }

  // A handler that selects all itself is shown so.
  memo->moveCursor(QTextCursor::Start);
  // This handler ignores which key arrived and selects everything itself. The expected text uses
  // Qt's paragraph separator, which selectedText puts between blocks.
  form.Minfo.OnKeyDown = [&](ui::KeyEvent& k) {
    form.Minfo.SelectAll();
    k.handled = true;
  };
  SendKey(memo, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(memo->textCursor().selectedText(), QString("one") + QChar::ParagraphSeparator + "two");
}

TEST(DesktopForm, KeysTheControlLeavesReachTheForm) {
  TFormTest form;
  desktop::ShowForm(form);
  std::vector<int> keys;
  form.OnKeyDown = [&](ui::KeyEvent& k) { keys.push_back(k.key); };
  QLineEdit* edit = Widget<QLineEdit>(form.EMSTolerancePPM);
  SendKey(edit, Qt::Key_F5);                          // the edit has no use for it
  SendKey(edit, Qt::Key_7, Qt::NoModifier, "7");      // the edit takes it
  SendKey(desktop::WindowOf(form), Qt::Key_Escape);  // nothing has the focus
  // Only F5 and Escape reach the form. F5 arrives as 0x74, the same code ToKeyCode gives Key_F5 in
  // ConvertsFiltersColoursAndKeys. The 7 stays in the edit, which appends it to its initial "10"
  // to make "107".
  EXPECT_EQ(keys, (std::vector<int>{0x74, ui::KeyEscape}));
  EXPECT_EQ(form.EMSTolerancePPM.Text(), "107");

  // Leaving the edit for another control is its exit; leaving the window is not.
  int exits = 0;
  form.EMSTolerancePPM.OnExit = [&] { ++exits; };
  // In Qt, focus changes only send FocusIn and FocusOut events inside the active window, so the
  // test waits up to two seconds for activation before moving the focus.
  desktop::WindowOf(form)->activateWindow();
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == desktop::WindowOf(form); }));
  edit->setFocus(Qt::MouseFocusReason);
  // Moving the focus to a sibling edit by Tab counts as the first edit's exit.
  Widget<QLineEdit>(form.EMSMSTolerance)->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(exits, 1);
  edit->setFocus(Qt::MouseFocusReason);
  // A focus loss caused by the window being deactivated must not count as an exit, so the count
  // stays at 1.
  QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(edit, &away);
  EXPECT_EQ(exits, 1);
}

TEST(DesktopForm, ThrowingHandlerBecomesAMessageAndTheProgramGoesOn) {
  ui::ScopedTestHost host;
  TFormTest form;
  desktop::ShowForm(form);
  int starts = 0;
  form.BStart.OnClick = [&] {
    if (++starts == 1) throw std::runtime_error("Oops! You have not yet selected a protease");
  };
  auto* start = Widget<QPushButton>(form.BStart);
  // The exception from OnClick is caught and shown through the host as a message instead of
  // escaping into Qt's event loop.
  start->click();
  EXPECT_TRUE(host->Shown("Oops! You have not yet selected a protease"));
  start->click();
  EXPECT_EQ(starts, 2);
  // The second click does not throw, so exactly one message is recorded.
  EXPECT_EQ(host->messages.size(), 1u);

  // A throwing check-box handler leaves the widget showing the control's state.
  form.CbDecoy.OnClick = [] { throw std::runtime_error("refused"); };
  Widget<QCheckBox>(form.CbDecoy)->click();
  EXPECT_TRUE(host->Shown("refused"));
  // Whatever the handler did, widget and control must agree afterwards; the test does not fix
  // which state that is.
  EXPECT_EQ(Widget<QCheckBox>(form.CbDecoy)->isChecked(), form.CbDecoy.Checked());
}

// A long loop that calls ProcessMessages keeps the window alive: the progress bar shows
// where it is, and a press of ABORT queued meanwhile reaches its handler and stops it.
TEST(DesktopForm, ProcessMessagesLetsAbortStopALongLoop) {
  // The real QtHost replaces the current host so that ProcessMessages actually pumps Qt events.
  // The previous host is restored right after the click.
  desktop::QtHost qt;
  ui::Host* previous = &ui::host();
  ui::SetHost(&qt);
  TFormTest form;
  desktop::ShowForm(form);
  auto* abort = Widget<QPushButton>(form.BAbort);
  auto* progress = Widget<QProgressBar>(form.PbSearch);
  bool aborted = false;
  int steps = 0, shownAtAbort = -1;
  form.BAbort.OnClick = [&] {
    aborted = true;
    shownAtAbort = progress->value();
  };
  // A million steps makes the loop far longer than the test allows, so it can only end early
  // through the abort flag; fewer than 100 steps proves that.
  constexpr int kLimit = 1000000;
  form.BStart.OnClick = [&] {
    form.PbSearch.SetMax(kLimit);
    for (steps = 0; steps < kLimit && !aborted; ++steps) {
      form.PbSearch.SetPosition(steps);
      // At step 20 a press and a release are posted to the centre of ABORT. postEvent only queues
      // them, and Qt takes ownership of each event, so they arrive only when the queue is pumped.
      if (steps == 20) {
        const QPointF at = QRectF(abort->rect()).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
          QApplication::postEvent(abort, new QMouseEvent(type, at, abort->mapToGlobal(at), Qt::LeftButton,
                                                         type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                          : Qt::NoButton,
                                                         Qt::NoModifier));
      }
      // Without this call the posted clicks would wait until the loop ended and aborted would
      // never be seen inside it.
      ui::host().ProcessMessages();
    }
  };
  Widget<QPushButton>(form.BStart)->click();
  ui::SetHost(previous);
  EXPECT_TRUE(aborted);
  // shownAtAbort of at least 20 shows the progress widget received the SetPosition values while
  // the loop was still running.
  EXPECT_GE(steps, 20);
  EXPECT_LT(steps, 100);
  EXPECT_GE(shownAtAbort, 20);
}

TEST(DesktopForm, MenusTriggerCheckAndFollowState) {
  TFormTest form;
  desktop::ShowForm(form);
  // ActionOf maps a menu item to its QAction; the text keeps the & mnemonic marker, and the
  // shortcut string becomes a key sequence.
  QAction* save = desktop::ActionOf(form.MSave);
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->text(), "&Save results");
  EXPECT_EQ(save->shortcut(), QKeySequence("Ctrl+S"));
  ASSERT_NE(desktop::ActionOf(form.N1), nullptr);
  EXPECT_TRUE(desktop::ActionOf(form.N1)->isSeparator());

  save->trigger();
  EXPECT_EQ(form.saveClicks, 1);
  form.MSave.SetEnabled(false);
  EXPECT_FALSE(save->isEnabled());
  // Qt does nothing when a disabled action is triggered, so saveClicks stays at 1.
  save->trigger();
  EXPECT_EQ(form.saveClicks, 1);

  QAction* grid = desktop::ActionOf(form.MGridLines);
  grid->trigger();
  EXPECT_TRUE(form.MGridLines.Checked());
  EXPECT_TRUE(grid->isChecked());
  // Checking or unchecking from code reaches the action, and the user's trigger reaches the item.
  form.MGridLines.SetChecked(false);
  EXPECT_FALSE(grid->isChecked());
  form.MView.SetVisible(false);
  EXPECT_FALSE(desktop::ActionOf(form.MView)->isVisible());
}

TEST(DesktopForm, PagesFollowTheirTabsBothWays) {
  TFormTest form;
  desktop::ShowForm(form);
  auto* tabs = Widget<QTabWidget>(form.PageControl1);
  form.pageChanges = 0;  // the constructor chose the first page
  EXPECT_EQ(tabs->count(), 3);
  // Index 2 is the engine tab that the constructor hid.
  EXPECT_FALSE(tabs->isTabVisible(2));
  EXPECT_EQ(tabs->currentIndex(), 0);

  // A tab switch by the user updates ActivePage and fires OnChange once.
  tabs->setCurrentIndex(1);
  EXPECT_EQ(form.PageControl1.ActivePage(), &form.TsLog);
  EXPECT_EQ(form.pageChanges, 1);

  // Unlike the Memo edits, a page change from code also fires OnChange, taking the count to 2.
  form.PageControl1.SetActivePage(&form.TsSettings);
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(form.pageChanges, 2);

  form.TsEngine.SetTabVisible(true);
  EXPECT_TRUE(tabs->isTabVisible(2));
  form.TsLog.SetCaption("System messages");
  EXPECT_EQ(tabs->tabText(1), "System messages");
}

TEST(DesktopForm, ListsComboAndProgressFollowBothWays) {
  TFormTest form;
  desktop::ShowForm(form);
  form.PageControl1.SetActivePage(&form.TsSettings);

  auto* files = Widget<QListWidget>(form.LbFiles);
  ASSERT_EQ(files->count(), 3);
  // Selecting through Qt counts as clicks on the list; the test requires only that some were
  // counted.
  files->item(0)->setSelected(true);
  files->item(2)->setSelected(true);
  EXPECT_TRUE(form.LbFiles.Selected(0));
  EXPECT_FALSE(form.LbFiles.Selected(1));
  EXPECT_TRUE(form.LbFiles.Selected(2));
  EXPECT_EQ(form.LbFiles.SelCount(), 2);
  EXPECT_GT(form.fileClicks, 0);

  form.LbFiles.Items.Add("run4.mgf");
  ASSERT_EQ(files->count(), 4);
  EXPECT_EQ(files->item(3)->text(), "run4.mgf");
  // Adding an item keeps the existing selection on the earlier items.
  EXPECT_TRUE(files->item(2)->isSelected());
  form.LbFiles.ClearSelection();
  EXPECT_TRUE(files->selectedItems().isEmpty());
  // Assign replaces every item, so one entry remains.
  form.LbFiles.Items.Assign({"other.mgf"});
  ASSERT_EQ(files->count(), 1);
  EXPECT_EQ(files->item(0)->text(), "other.mgf");

  auto* mods = Widget<QListWidget>(form.ClbModifications);
  // Every item carries a check-state value, even while unchecked, so Qt draws its box.
  EXPECT_TRUE(mods->item(0)->data(Qt::CheckStateRole).isValid()) << "items without a state show no box";
  // A user check fires OnClickCheck once; CheckAll from code fires nothing, so the count stays at
  // 1.
  mods->item(1)->setCheckState(Qt::Checked);
  EXPECT_TRUE(form.ClbModifications.Checked(1));
  EXPECT_EQ(form.modificationChecks, 1);
  form.ClbModifications.CheckAll(true);
  EXPECT_EQ(mods->item(2)->checkState(), Qt::Checked);
  EXPECT_EQ(form.modificationChecks, 1);

  auto* protease = Widget<QComboBox>(form.CbProtease);
  // Down moves the combo from Trypsin (index 0) to Lys-C (index 1) and fires OnChange.
  // SetItemIndex(2) from code then fires it a second time.
  SendKey(protease, Qt::Key_Down);
  EXPECT_EQ(form.CbProtease.ItemIndex(), 1);
  EXPECT_EQ(form.proteaseChanges, 1);
  form.CbProtease.SetItemIndex(2);
  EXPECT_EQ(protease->currentIndex(), 2);
  EXPECT_EQ(form.proteaseChanges, 2);
  // Adding to Items reaches the open combo, taking it from three entries to four.
  form.CbProtease.Items.Add("Glu-C");
  EXPECT_EQ(protease->count(), 4);

  form.PbSearch.SetMax(200);
  form.PbSearch.SetPosition(50);
  EXPECT_EQ(Widget<QProgressBar>(form.PbSearch)->maximum(), 200);
  EXPECT_EQ(Widget<QProgressBar>(form.PbSearch)->value(), 50);
}

TEST(DesktopForm, VisibleEnabledHintAndColoursFollow) {
  TFormTest form;
  desktop::ShowForm(form);
  auto* edit = Widget<QLineEdit>(form.EMSMSTolerance);
  form.EMSMSTolerance.SetEnabled(false);
  EXPECT_FALSE(edit->isEnabled());
  form.EMSMSTolerance.SetVisible(false);
  // isHidden tests the edit's own hidden flag, independent of whether its page and window are
  // visible.
  EXPECT_TRUE(edit->isHidden());
  form.EMSMSTolerance.SetVisible(true);
  EXPECT_FALSE(edit->isHidden());
  form.EMSMSTolerance.SetHint("Fragment tolerance");
  form.EMSMSTolerance.SetCaption("Fragment tolerance (Da)");  // a state change refreshes the hint too
  EXPECT_EQ(edit->toolTip(), "Fragment tolerance");

  // The control colour maps to the Base role and the font colour to the Text role of the widget's
  // palette.
  form.EMSMSTolerance.SetColor(ui::clYellow);
  form.EMSMSTolerance.SetFontColor(ui::clRed);
  EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(255, 255, 0));
  EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(255, 0, 0));
  // before is the application palette's Base colour for this widget. Setting clDefault must bring
  // that back rather than leave the yellow in place.
  QColor before = QApplication::palette(edit).color(QPalette::Active, QPalette::Base);
  form.EMSMSTolerance.SetColor(ui::clDefault);
  EXPECT_EQ(edit->palette().color(QPalette::Active, QPalette::Base), before);
}

TEST(DesktopForm, ClosingAsksTheFormAndGeometryIsReadBack) {
  TFormTest form;
  desktop::ShowForm(form);
  QWidget* window = desktop::WindowOf(form);

  bool allow = false;
  int closes = 0;
  // The query handler vetoes by leaving canClose false. The window then stays shown and OnClose
  // does not run, as closes is still 1 after the later allowed close.
  form.OnCloseQuery = [&](bool& canClose) { canClose = allow; };
  form.OnClose = [&] { ++closes; };
  window->close();
  EXPECT_TRUE(form.Visible());
  EXPECT_TRUE(window->isVisible());

  // Geometry changed through Qt is read back into the form's Width, Height, Left and Top.
  window->resize(640, 480);
  window->move(30, 40);
  EXPECT_EQ(form.Width, 640);
  EXPECT_EQ(form.Height, 480);
  EXPECT_EQ(form.Left, window->x());
  EXPECT_EQ(form.Top, window->y());

  allow = true;
  window->close();
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(closes, 1);

  // After closing, the same window is reused by Show and picks up the Width set on the form.
  form.Width = 500;
  form.Show();
  EXPECT_EQ(window->width(), 500);
}

TEST(DesktopForm, TimersRunWithoutTheirWindow) {
  ui::Form form("FormTimer", "Timer", 200, 100);
  // The timer runs with only Attach: WindowOf stays null, yet WaitFor pumps events for up to two
  // seconds until it has fired twice.
  ui::Timer tick(&form, "TimerTick", 5, false);
  int fired = 0;
  tick.OnTimer = [&] { ++fired; };
  desktop::Attach(form);
  EXPECT_EQ(desktop::WindowOf(form), nullptr);

  tick.SetActive(true);
  EXPECT_TRUE(WaitFor([&] { return fired >= 2; }));
  tick.SetActive(false);
  // TimerOf exposes the QTimer behind the control; turning the control off stops it.
  EXPECT_FALSE(desktop::TimerOf(tick)->isActive());
}

TEST(DesktopForm, DestroyingAShownFormDropsItsWindow) {
  auto form = std::make_unique<TFormTest>();
  desktop::ShowForm(*form);
  // A QPointer turns null when its QWidget is destroyed, so isNull shows the window went with the
  // form.
  QPointer<QWidget> window = desktop::WindowOf(*form);
  ASSERT_TRUE(window);
  form.reset();
  EXPECT_TRUE(window.isNull());

  // Destroyed from inside one of its own handlers.
  form = std::make_unique<TFormTest>();
  desktop::ShowForm(*form);
  // The handler destroys the form while its own click is being dispatched; the click must return
  // without using the freed form.
  form->BAbort.OnClick = [&] { form.reset(); };
  Widget<QPushButton>(form->BAbort)->click();
  EXPECT_EQ(form, nullptr);
  // Runs pending deleteLater deletions now, so any deferred teardown happens inside this test.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A settings page longer than the window flows into columns; when even the columns do
// not fit, the page scrolls.
class TFormSettings : public ui::Form {
 public:
  // 24 check boxes plus a group of 6 edits give the page thirty rows, too many for one column of a
  // 420-pixel window. The vectors are declared after TsMain, so they are destroyed first and each
  // control goes before its parent.
  TFormSettings() : ui::Form("FormSettings", "Settings", 900, 420) {
    for (int i = 0; i < 24; ++i)
      checks.push_back(std::make_unique<ui::CheckBox>(&TsMain, "Cb" + std::to_string(i),
                                                       "Consider option number " + std::to_string(i)));
    for (int i = 0; i < 6; ++i)
      edits.push_back(std::make_unique<ui::Edit>(&GbLimits, "E" + std::to_string(i),
                                                 "Limit " + std::to_string(i), std::to_string(i * 10)));
  }
  ui::PageControl PageControl1{this, "PageControl1"};
  ui::TabSheet TsMain{&PageControl1, "TsMain", "Main"};
  ui::GroupBox GbLimits{&TsMain, "GbLimits", "Limits"};
  std::vector<std::unique_ptr<ui::CheckBox>> checks;
  std::vector<std::unique_ptr<ui::Edit>> edits;
};

TEST(DesktopLayout, LongPagesFlowIntoColumnsThenScroll) {
  TFormSettings form;
  desktop::ShowForm(form);
  // Lets pending layout requests run so the sizes measured below are the settled ones.
  QApplication::processEvents();
  // The tab sheet's widget is a scroll area, and its inner widget carries the column flow layout.
  auto* page = Widget<QScrollArea>(form.TsMain);
  auto* flow = dynamic_cast<desktop::ColumnFlowLayout*>(page->widget()->layout());
  ASSERT_NE(flow, nullptr);
  EXPECT_GT(flow->ColumnCount(), 1);
  // With several columns the content fits the viewport, so nothing needs to scroll.
  EXPECT_LE(page->widget()->height(), page->viewport()->height());
  ExpectReadableLayout(form);
  EXPECT_TRUE(desktop::GrabWindow(form, ArtifactPath("settings_columns.png")));

  // Too narrow for the columns: the page keeps its rows readable and scrolls.
  desktop::WindowOf(form)->resize(320, 300);
  // At 320 by 300 the content is taller than the viewport, so the page scrolls instead of
  // squeezing its rows.
  QApplication::processEvents();
  EXPECT_GT(page->widget()->height(), page->viewport()->height());
  ExpectReadableLayout(form);
  EXPECT_TRUE(desktop::GrabWindow(form, ArtifactPath("settings_narrow.png")));

  // A tall window keeps the columns a readable height: no single column of thirty rows.
  desktop::WindowOf(form)->resize(900, 1200);
  QApplication::processEvents();
  // At 900 by 1200 the thirty rows could fit in one column, yet the layout still uses more than
  // one.
  EXPECT_GT(flow->ColumnCount(), 1);
  EXPECT_LE(page->widget()->height(), page->viewport()->height());
}

TEST(DesktopLayout, TestFormIsReadableAndSavedAsScreenshot) {
  TFormTest form;
  form.Minfo.Lines.Add("10:00:00 - Status: Idle");
  desktop::ShowForm(form);
  QApplication::processEvents();
  ExpectReadableLayout(form);

  // The bottom band spans the window below the pages.
  QWidget* bottom = desktop::WidgetOf(form.PBottom);
  QWidget* pages = desktop::WidgetOf(form.PageControl1);
  // The top of the bottom band, in window coordinates, is at or below the bottom edge of the page
  // control.
  EXPECT_GE(bottom->mapTo(bottom->window(), QPoint(0, 0)).y(),
            pages->mapTo(pages->window(), QPoint(0, pages->height())).y());
  EXPECT_GE(bottom->height(), 36);

  std::string path = ArtifactPath("desktop_form.png");
  ASSERT_TRUE(desktop::GrabWindow(form, path));
  QImage shot(QString::fromStdString(path));
  // The screenshot is taken in physical pixels: window size times device pixel ratio.
  EXPECT_EQ(shot.size(), desktop::WindowOf(form)->size() * desktop::WindowOf(form)->devicePixelRatio());

  form.PageControl1.SetActivePage(&form.TsLog);
  EXPECT_TRUE(desktop::GrabWindow(form, ArtifactPath("desktop_form_log.png")));
}

TEST(DesktopLayout, HiddenFormCanBeGrabbed) {
  TFormTest form;
  desktop::Attach(form);
  std::string path = ArtifactPath("hidden_form.png");
  // Grabbing an attached but never shown form builds its window, since WindowOf is dereferenced
  // below, and leaves both the form and the window hidden.
  ASSERT_TRUE(desktop::GrabWindow(form, path));
  EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(desktop::WindowOf(form)->isVisible());
}

// ---- the Qt host ----

QAbstractButton* ButtonWithText(QMessageBox& box, const QString& text) {
  // The & mnemonic markers are stripped before comparing, so "&All" matches "All"; nullptr if no
  // button matches.
  for (QAbstractButton* b : box.buttons())
    if (b->text().remove('&') == text) return b;
  return nullptr;
}

TEST(QtHost, MessageDlgAnswersWithThePressedButton) {
  desktop::QtHost host;
  struct Case {
    ui::MsgButtons buttons;
    std::function<void(QMessageBox&)> act;
    ui::MsgButton expected;
    ui::MsgButton defaultButton = ui::mbNone;
  };
  // press returns an action that clicks the given standard button of the box.
  auto press = [](QMessageBox::StandardButton b) { return [b](QMessageBox& box) { box.button(b)->click(); }; };
  auto enter = [](QMessageBox& box) { SendKey(&box, Qt::Key_Return); };
  // The last case pressed Yes while No was the default, and it must still answer Yes: the default
  // only decides what Enter presses.
  Case cases[] = {
      {ui::mbYes | ui::mbNo | ui::mbCancel, press(QMessageBox::No), ui::mbNo},
      {ui::mbOK, press(QMessageBox::Ok), ui::mbOK},
      {ui::mbOK | ui::mbCancel, press(QMessageBox::Cancel), ui::mbCancel},
      {ui::mbYes | ui::mbNo | ui::mbAll, [](QMessageBox& box) { ButtonWithText(box, "All")->click(); }, ui::mbAll},
      {ui::mbAbort | ui::mbRetry | ui::mbIgnore, press(QMessageBox::Retry), ui::mbRetry},
      // Dismissed without a button: Cancel, even where no Cancel button is offered.
      {ui::mbYes | ui::mbNo, [](QMessageBox& box) { box.close(); }, ui::mbCancel},
      {ui::mbYes | ui::mbNo, [](QMessageBox& box) { SendKey(&box, Qt::Key_Escape); }, ui::mbCancel},
      // Enter presses the default button the question names, else the first that accepts.
      {ui::mbYes | ui::mbNo, enter, ui::mbNo, ui::mbNo},
      {ui::mbOK | ui::mbCancel, enter, ui::mbCancel, ui::mbCancel},
      {ui::mbYes | ui::mbNo, enter, ui::mbYes},
      {ui::mbYes | ui::mbNo, press(QMessageBox::Yes), ui::mbYes, ui::mbNo},
  };
  for (const Case& c : cases) {
    // The answer must be armed before MessageDlg, because the call blocks in the box's own event
    // loop until the timer finds the box and acts.
    AnswerNextMessageBox(c.act);
    EXPECT_EQ(host.MessageDlg("Really end this session?", ui::MsgType::Confirmation, c.buttons, c.defaultButton),
              c.expected);
  }
}

TEST(QtHost, ConvertsFiltersColoursAndKeys) {
  struct FilterCase {
    const char* in;
    const char* out;
  };
  // Each "description|patterns" pair becomes "description (patterns)". Semicolons become spaces,
  // "*.*" becomes "*" and pairs are joined by ";;". A description that already ends in parentheses
  // gets no second pair, and an empty filter stays empty.
  for (FilterCase c : {
           FilterCase{"MGF files|*.mgf", "MGF files (*.mgf)"},
           FilterCase{"Peak lists|*.mgf;*.mgx;*.mzXML|All files|*.*",
                      "Peak lists (*.mgf *.mgx *.mzXML);;All files (*)"},
           FilterCase{"Text (*.txt)|*.txt", "Text (*.txt)"},
           FilterCase{"", ""},
       })
    EXPECT_EQ(desktop::ToQtFilter(c.in).toStdString(), c.out) << c.in;

  // The low byte is red: 0x00332211 gives red 0x11, green 0x22, blue 0x33, and FromQColor packs it
  // back the same way.
  EXPECT_EQ(desktop::ToQColor(0x00332211), QColor(0x11, 0x22, 0x33));
  EXPECT_EQ(desktop::FromQColor(QColor(0x11, 0x22, 0x33)), 0x00332211u);
  EXPECT_EQ(desktop::ToQColor(ui::clRed), QColor(Qt::red));

  // Letter keys map to their upper-case character code, and Qt's keypad Enter maps to the same
  // code as Return.
  EXPECT_EQ(desktop::ToKeyCode(Qt::Key_A), 'A');
  EXPECT_EQ(desktop::ToKeyCode(Qt::Key_Enter), ui::KeyReturn);
  EXPECT_EQ(desktop::ToKeyCode(Qt::Key_Delete), ui::KeyDelete);
  EXPECT_EQ(desktop::ToKeyCode(Qt::Key_F5), 0x74);
}

TEST(QtHost, ClipboardMemoryAndScreen) {
  desktop::QtHost host;
  // Tabs and a CR LF ending survive the round trip through the system clipboard unchanged.
  host.SetClipboardText("a\tb\r\n");
  EXPECT_EQ(host.ClipboardText(), "a\tb\r\n");

  // A 4 by 3 PNG is encoded in memory and handed over as raw bytes with its MIME type; the
  // clipboard image decodes back to 4 by 3.
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  host.SetClipboardImage(png.toStdString(), "image/png");
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(4, 3));

  std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10"><rect width="20" height="10"/></svg>)";
  // An SVG is rendered to an image at its declared 20 by 10 size, and the original SVG bytes are
  // kept under their own MIME type.
  host.SetClipboardImage(svg, "image/svg+xml");
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(20, 10));
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("image/svg+xml").toStdString(), svg);

  // Two texts of "Key: value kB" lines; values are multiplied by 1024, so 2048 kB gives 2,097,152
  // bytes. Available memory comes from MemAvailable (500), not MemFree (10).
  ui::MemoryFigures parsed = desktop::ParseMemoryFigures("Name:\tx\nVmRSS:\t  2048 kB\n",
                                                         "MemTotal:  1000 kB\nMemFree: 10 kB\nMemAvailable: 500 kB\n");
  EXPECT_EQ(parsed.processBytes, 2048u * 1024);
  EXPECT_EQ(parsed.totalPhysBytes, 1000u * 1024);
  EXPECT_EQ(parsed.availPhysBytes, 500u * 1024);
  // The live figures of the running process are only checked for plausibility, since their values
  // vary.
  ui::MemoryFigures real = host.Memory();
  EXPECT_GT(real.processBytes, 0u);
  EXPECT_GE(real.totalPhysBytes, real.availPhysBytes);
  EXPECT_GT(real.totalPhysBytes, 0u);

  // Even the offscreen platform reports a screen of nonzero size.
  EXPECT_GT(host.ScreenWidth(), 0);
  EXPECT_GT(host.ScreenHeight(), 0);
}

}  // namespace
