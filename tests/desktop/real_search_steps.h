// The steps of a real search on the desktop, made with the main window's buttons as a user
// makes them: the proteins loaded and a peak list chosen through the file dialogs, START
// pressed and its closing message answered.
#pragma once
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <string>

#include "desktop_test_helpers.h"
#include "model/globals.h"
#include "shell/forms.h"

namespace {

// The peak list is listed, not loaded: START loads it.
inline ::testing::AssertionResult ChooseRealFiles(const std::string& dir, const char* fasta, const char* peakList) {
  TFormMain& m = *FormMain;
  AnswerNextFileDialog(QString::fromStdString(dir), {fasta});
  Widget<QPushButton>(m.BLoadFASTA)->click();
  if (Proteins.size() <= 1) return ::testing::AssertionFailure() << "no protein loaded from " << fasta;
  AnswerNextFileDialog(QString::fromStdString(dir), {peakList});
  AnswerNextMessageBox([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
  Widget<QPushButton>(m.Button3)->click();
  if (!WaitFor([&] { return m.Stringgridreffile.RowCount() == 2; }))
    return ::testing::AssertionFailure() << peakList << " is not listed";
  return ::testing::AssertionSuccess();
}

// The text of the message that ends the search.
inline std::string PressStart() {
  std::string done;
  AnswerNextMessageBox([&](QMessageBox& box) {
    done = box.text().toStdString();
    box.button(QMessageBox::Ok)->click();
  });
  Widget<QPushButton>(FormMain->BStart)->click();
  return done;
}

}  // namespace
