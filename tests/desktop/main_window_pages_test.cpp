// Every page and sub-page of the main window drawn by the real front end, offscreen, with
// a screenshot of each under the build's artifacts folder for a person to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QScrollArea>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "desktop/front_end.h"
#include "desktop_test_helpers.h"
#include "desktop/running_program.h"
#include "model/globals.h"
#include "model/settings.h"
#include "shell/forms.h"
#include "shell/program_test.h"

namespace fs = std::filesystem;

namespace {

// The page controls below c, without looking inside them.
std::vector<ui::PageControl*> NestedPageControls(ui::Control* c) {
  std::vector<ui::PageControl*> found;
  for (ui::Control* child : c->Children()) {
    if (auto* pc = dynamic_cast<ui::PageControl*>(child))
      found.push_back(pc);
    else
      for (ui::PageControl* pc2 : NestedPageControls(child)) found.push_back(pc2);
  }
  return found;
}

class MainWindowPages : public MainWindowShownTest<> {
 protected:

  // Shows every visible page below pc in turn; a page without sub-pages is photographed.
  void Visit(ui::PageControl& pc, const std::string& prefix) {
    int index = 0;
    for (ui::TabSheet* page : pc.Pages()) {
      ++index;
      if (!page->TabVisible()) continue;
      pc.SetActivePage(page);
      const std::string name = prefix + std::to_string(index) + "_" + page->Name();
      auto nested = NestedPageControls(page);
      if (nested.empty()) {
        Shoot(name);
        continue;
      }
      for (ui::PageControl* inner : nested) Visit(*inner, name + "-");
    }
  }

  void Shoot(const std::string& name) {
    QApplication::processEvents();
    const std::string size = std::to_string(window_->width()) + "x" + std::to_string(window_->height());
    const fs::path path = fs::path(VOSKEL_BINARY_DIR) / "artifacts" / ("main_window_" + size + "_" + name + ".png");
    ASSERT_TRUE(desktop::GrabWindow(*FormMain, path.string())) << name;
    SCOPED_TRACE(name + " at " + size);
    ExpectReadableLayout(*FormMain);
    ExpectNothingClipped(*FormMain);
    ExpectContentUsesItsRoom(*FormMain);
    ExpectBandsHoldTheirControls(*FormMain);
    if (!maximised_) {
      ExpectColumnHeadersShown(*FormMain);
      defaultColumns_[name] = FlowColumns(window_);
    } else {
      // A wider container never gets fewer columns, nor a wider page fewer in all.
      int now = 0, before = 0;
      for (const auto& [flow, shape] : defaultColumns_[name]) before += shape.columns;
      for (const auto& [flow, shape] : FlowColumns(window_)) {
        now += shape.columns;
        auto was = defaultColumns_[name].find(flow);
        if (was != defaultColumns_[name].end() && shape.width >= was->second.width)
          EXPECT_GE(shape.columns, was->second.columns) << flow;
      }
      EXPECT_GE(now, before) << "columns on the page";
    }
    EXPECT_GT(fs::file_size(path), 1000u) << name;
    shots_.push_back(name);
  }

  QWidget* window_ = nullptr;
  bool maximised_ = false;
  std::map<std::string, std::map<std::string, FlowShape>> defaultColumns_;
  std::vector<std::string> shots_;
};

TEST_F(MainWindowPages, EveryPageIsDrawnAndSaved) {
  fs::create_directories(fs::path(VOSKEL_BINARY_DIR) / "artifacts");
  window_ = desktop::WindowOf(*FormMain);
  ASSERT_EQ(window_->size(), QSize(1280, 690));
  Visit(FormMain->PageControlMain, "");
  // Maximised on a 1600 x 1000 screen.
  maximised_ = true;
  window_->resize(1600, 1000);
  Visit(FormMain->PageControlMain, "");
  // The residue pages of both sets, and the settings pages under them, are among them.
  auto shot = [&](const std::string& part) {
    for (const auto& s : shots_)
      if (s.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(shot("TabSheetResidueSetA"));
  EXPECT_TRUE(shot("TabSheetResidueSetB"));
  EXPECT_TRUE(shot("TabSheetXAdvanced"));
  EXPECT_TRUE(shot("TabExpert"));
  EXPECT_FALSE(shot("TabSheetMSLevel"));  // hidden in the design
}

TEST_F(MainWindowPages, ResidueMassesFitTheWindowWithoutScrolling) {
  FormMain->PageControlMain.SetActivePage(&FormMain->TabSheetModifications);
  FormMain->PageControlModifications.SetActivePage(&FormMain->TabSheetResidues);
  for (ui::TabSheet* page : {&FormMain->TabSheetResidueSetA, &FormMain->TabSheetResidueSetB}) {
    FormMain->PageControlResidueSets.SetActivePage(page);
    QApplication::processEvents();
    auto* scroll = qobject_cast<QScrollArea*>(desktop::WidgetOf(*page));
    ASSERT_NE(scroll, nullptr) << page->Name();
    EXPECT_LE(scroll->widget()->height(), scroll->viewport()->height()) << page->Name() << " scrolls";
    ExpectReadableLayout(*page);
    ExpectNothingClipped(*page);
  }
}

}  // namespace
