// The protein result window on the real Qt front end after a search, a protein and a
// peptide selected, saved as a screenshot artifact with the sequence view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "desktop/desktop_test_helpers.h"
#include "desktop/front_end.h"
#include "desktop/running_program.h"
#include "review/form_protein_sequence.h"
#include "review/form_proteins.h"
#include "review/protein_fixture.h"

namespace {

using ProteinWindowDesktop = RunningProgramTest;

TEST_F(ProteinWindowDesktop, SelectedProteinAndPeptideAreSavedAsScreenshot) {
  LoadSmallSearch();
  Proteins[1].Voskelscore = 312.4f;
  Proteins[2].Voskelscore = 96;
  Proteins[1].RelXIC = 100;
  Proteins[2].RelXIC = 35;
  FormProteins->OutputProteinResults();
  FormProteins->Show();
  QApplication::processEvents();

  ui::StringGrid& proteins = FormProteins->ResultgridProteins;
  proteins.ClickCell(proteins.ColumnByHeader("Protein"), 1);
  FormProteins->StringGridPeptides.ClickCell(FormProteins->StringGridPeptides.ColumnByHeader("Peptide"), 2);
  QApplication::processEvents();
  EXPECT_EQ(FormProteins->StringGridScans.RowCount(), 4);

  QWidget* window = desktop::WindowOf(*FormProteins);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle().toStdString(), "Proteins Identified in sample");
  const std::string path = ArtifactPath("protein_window.png");
  ASSERT_TRUE(desktop::GrabWindow(*FormProteins, path));
  EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());
  ASSERT_TRUE(FormProteinSequence->Visible());
  EXPECT_TRUE(desktop::GrabWindow(*FormProteinSequence, ArtifactPath("protein_sequence.png")));
}

}  // namespace
