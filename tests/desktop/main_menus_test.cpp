// The main window's menus on the real Qt front end, offscreen: every entry that opens a
// window opens it, the window closes again, and the menus are there to be seen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/desktop_test_helpers.h"
#include "desktop/front_end.h"
#include "desktop/running_program.h"
#include "shell/forms.h"

namespace fs = std::filesystem;

namespace {

using MainMenus = RunningProgramTest;

TEST_F(MainMenus, EveryWindowOpensFromItsEntryAndClosesAgain) {
  TFormMain& m = *FormMain;
  // Each case pairs a menu entry with a window that entry should open.
  struct Case {
    ui::MenuItem* entry;
    ui::Form* window;
  };
  const std::vector<Case> cases = {
      {&m.Precursoroverview1, FormPrecursors},
      {&m.Identifiedproteins1, FormProteins},      {&m.Identifiedproteins1, FormProteinSequence},
      {&m.Uservalidatedproteins1, FormOkProtein},  {&m.Identifiedpeptides1, FormOverscan},
      {&m.heoreticalpeptides1, FormTheoreticalPeptides}, {&m.MSlevel1, FormMS1},
      {&m.Annotatedscan1, FormChart},              {&m.Annotatedsequence1, FormPeptide},
      {&m.Fragmentmatrix1, FormFragmentMatrix},    {&m.Masserrors1, FormMassError},
      {&m.Resulttimeline1, FormTimeLine},          {&m.Proteincomposition1, FormPHistogram},
      {&m.Systemmessages1, FormDebug},             {&m.Checksearchsettings1, FormShowSettings},
      {&m.Crosslinkheatmaps1, FormCrossLinkHeatmap}, {&m.CrosslinkProxomitymap1, FormXchart},
      {&m.DrawXlinks1, FormGFXlink},               {&m.GlycoProfiling1, FormProfile},
      {&m.HDXlab1, FormHDX},                       {&m.Ionfist1, FormDMIonFist},
      {&m.Findapeptide1, FormSequenceStalker},     {&m.Annotatefragmentgroups1, FormDMFragmentGroups},
      {&m.Annotatereporterions1, FormDMReporterIons}, {&m.Precursorscorrection1, FormDMPrecursorCorrection},
      {&m.Comparefiles1, FormCompare},             {&m.Deconvolute1, FormDeconvolute},
      {&m.Combinescans1, FormCollapse},            {&m.ScanPairing1, FormPairing},
      {&m.Fapmatrix1, FormVisualYIFF},             {&m.Denovo1, FormDenovo},
      {&m.ClusterFK1, FormClusterFK},              {&m.ItraQ1, FormItraq},
  };
  for (const Case& c : cases) {
    // The trace names the entry and its window, so a failure shows which pair broke.
    SCOPED_TRACE(c.entry->Caption() + " -> " + c.window->Caption());
    QAction* action = desktop::ActionOf(*c.entry);
    ASSERT_NE(action, nullptr);
    // The Qt action must carry the same text as the control-layer caption.
    EXPECT_EQ(action->text().toStdString(), c.entry->Caption());
    // With no protein loaded the proximity map says so as it opens.
    if (c.window == FormXchart)
      AnswerNextMessageBox([](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
    action->trigger();
    QWidget* window = desktop::WindowOf(*c.window);
    // The window is fetched again on each poll, because it may only exist after the action runs.
    // The comma expression assigns the window first, then tests it.
    ASSERT_TRUE(WaitFor([&] { return window = desktop::WindowOf(*c.window), window && window->isVisible(); }));
    EXPECT_EQ(window->windowTitle().toStdString(), c.window->Caption());
    // Closing goes through Qt, so the test also checks that the form layer sees the window as
    // hidden.
    window->close();
    EXPECT_TRUE(WaitFor([&] { return !window->isVisible(); }));
    EXPECT_FALSE(c.window->Visible());
  }
  // The main window must stay open after every other window has opened and closed.
  EXPECT_TRUE(desktop::WindowOf(*FormMain)->isVisible());
  EXPECT_EQ(desktop::ActionOf(m.Saveresults1)->shortcut().toString().toStdString(), "Ctrl+S");
}

TEST_F(MainMenus, MenusShowTheirEntries) {
  fs::create_directories(fs::path(VOSKEL_BINARY_DIR) / "artifacts");
  TFormMain& m = *FormMain;
  for (ui::MenuItem* top : {&m.LoadSavefiles1, &m.Results1, &m.Visuals1, &m.Information1, &m.Specializedsearches1,
                            &m.Datamining1, &m.Tools1, &m.Unfinished1}) {
    // Each top-level entry's Qt action holds the submenu with its entries.
    QMenu* menu = desktop::ActionOf(*top)->menu();
    ASSERT_NE(menu, nullptr) << top->Caption();
    QStringList shown;
    // Only visible actions are counted, to match the count of visible child controls in the
    // control layer.
    for (QAction* a : menu->actions())
      if (a->isVisible()) shown << a->text();
    int entries = 0;
    for (const ui::Control* c : top->Children()) entries += c->Visible();
    EXPECT_EQ(shown.size(), entries) << top->Caption();
    // The menu pops up near the main window's top-left corner so it is on screen to be grabbed.
    menu->popup(desktop::WindowOf(m)->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
    EXPECT_TRUE(menu->grab().save(QString::fromStdString(ArtifactPath("main_menu_" + top->Name() + ".png"))));
    // Each menu is hidden before the next opens, so every screenshot shows one menu.
    menu->hide();
  }
  QMenu* results = desktop::ActionOf(m.Proteins1)->menu();
  ASSERT_NE(results, nullptr);
  // The `Proteins1` submenu is expected to hold exactly two entries.
  EXPECT_EQ(results->actions().size(), 2);
}

}  // namespace
